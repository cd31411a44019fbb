// The todo list and the notes list with 10,000 items each: the query alone
// and the panel's whole reload (query, model, header, the view laid out and
// painted); and what one key stroke costs in a note of 100 KB.
#include "core/items/NoteQueries.h"
#include "core/items/TodoQueries.h"
#include "core/store/Schema.h"

#include <benchmark/benchmark.h>

#ifdef TILVARO_BENCH_UI
#include "ui/items/NotePanel.h"
#include "ui/items/TodoNotesHost.h"
#include "ui/items/TodoPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#endif

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace tilvaro;

namespace {

constexpr int kItems = 10000;
const std::vector<std::string> kCalendars = {"{AAAAAAAA-0000-0000-0000-000000000001}",
                                             "{BBBBBBBB-0000-0000-0000-000000000002}",
                                             "{CCCCCCCC-0000-0000-0000-000000000003}"};

std::string Words(std::mt19937& rng, int minWords, int maxWords)
{
    static const char* const words[] = {"meeting", "call", "the",     "project", "budget",  "review",
                                        "with",    "Anna", "bring",   "notes",   "milk",    "report",
                                        "draft",   "send", "invoice", "check",   "flights", "hotel",
                                        "June",    "room", "renew",   "car",     "garden",  "paint"};
    std::uniform_int_distribution<int> count(minWords, maxWords);
    std::uniform_int_distribution<size_t> word(0, std::size(words) - 1);
    std::string s;
    for (int i = count(rng); i > 0; --i) {
        s += words[word(rng)];
        if (i > 1)
            s += ' ';
    }
    return s;
}

// 10,000 todo items and 10,000 notes over three calendars and a year, all of
// them listed, beside 1,000 deleted ones of each that the lists skip.
std::unique_ptr<db::Database> ItemsDb()
{
    auto db = std::make_unique<db::Database>();
    CreateSchema(*db);
    std::mt19937 rng(4711);
    std::uniform_int_distribution<int> day(0, 364), span(0, 14), pct(0, 100), prio(0, 4), cal(0, 2);
    const DateTime year = *DateTime::make(2008, 1, 1);
    SilentMessageSink sink;
    db::Database::Batch batch(*db);
    for (int i = 0; i < kItems + kItems / 10; ++i) {
        TTodoData t;
        t.Key = NewKey();
        t.CalKey = kCalendars[static_cast<size_t>(cal(rng))];
        t.Subject = Words(rng, 2, 6);
        t.Notes = Words(rng, 0, 20);
        t.CreationDate = year.addDays(day(rng)).addSeconds(9 * 3600);
        t.CompletionDate = t.CreationDate.addDays(span(rng)).startOfDay();
        t.Completion = pct(rng);
        t.Complete = t.Completion == 100;
        t.Priority = prio(rng);
        InsertTodoItem(*db, t, sink);

        TNoteData n{NewKey(), kCalendars[static_cast<size_t>(cal(rng))], Words(rng, 1, 5),
                    year.addDays(day(rng)).addSeconds(i % 86400), Words(rng, 20, 200)};
        InsertNote(*db, n, sink);
    }
    db->exec("update todolist set delflag=1 where rowid % 11 = 0");
    db->exec("update notes set delflag=1 where rowid % 11 = 0");
    batch.commit();
    return db;
}

db::Database& SharedDb()
{
    static std::unique_ptr<db::Database> db = ItemsDb();
    return *db;
}

void BM_TodoListQuery(benchmark::State& state)
{
    db::Database& db = SharedDb();
    TodoFilter f;
    f.onlyCurrentDate = false;
    f.sortType = static_cast<int>(state.range(0));
    size_t n = 0;
    for (auto _ : state) {
        auto items = LoadTodoItems(db, kCalendars, f, {});
        n = items.size();
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = static_cast<double>(n);
}
BENCHMARK(BM_TodoListQuery)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_NotesListQuery(benchmark::State& state)
{
    db::Database& db = SharedDb();
    size_t n = 0;
    for (auto _ : state) {
        auto notes = LoadNoteItems(db, kCalendars, true, {});
        n = notes.size();
        benchmark::DoNotOptimize(notes.data());
    }
    state.counters["notes"] = static_cast<double>(n);
}
BENCHMARK(BM_NotesListQuery)->Unit(benchmark::kMillisecond);

#ifdef TILVARO_BENCH_UI

QApplication& App()
{
    static int argc = 1;
    static char name[] = "tilvaro_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

class BenchHost : public ui::TodoNotesHost {
public:
    explicit BenchHost(db::Database& db) : db_(db)
    {
        settings_.bOnlycurrentdateTodo = false;
        window.resize(800, 600);
        auto* layout = new QVBoxLayout(&window);
        todo = new ui::TodoPanel(*this, &window);
        notes = new ui::NotePanel(*this, &window);
        todo->setNotePanel(notes);
        layout->addWidget(todo);
        layout->addWidget(notes);
    }
    db::Database* database() override { return &db_; }
    Settings& settings() override { return settings_; }
    QWidget* hostWindow() override { return &window; }
    bool hostShowing() override { return true; }
    int calendarCount() override { return static_cast<int>(kCalendars.size()); }
    std::string calendarKey(int i) override { return kCalendars[static_cast<size_t>(i)]; }
    QString calendarName(int i) override { return QStringLiteral("Calendar %1").arg(i); }
    QIcon calendarIcon(int) override { return {}; }
    int calendarIndexOfKey(const std::string& key) override
    {
        for (size_t i = 0; i < kCalendars.size(); ++i)
            if (kCalendars[i] == key)
                return static_cast<int>(i);
        return -1;
    }
    std::vector<std::string> tickedCalendarKeys() override { return kCalendars; }
    int selectedCalendarIndex() override { return 0; }
    Date selectedDate() override { return {2008, 6, 1}; }
    void setSelectedDate(Date) override {}
    void showFuncPanel(int) override {}
    void setPanelHeader(const QString&, Qt::Alignment) override {}
    void addTodoReminder(const TTodoData&) override {}
    void updateTodoReminder(const TTodoData&) override {}
    void dropTodoReminder(const std::string&) override {}
    void buildTodoReminders() override {}
    void openNoteWindow(const std::string&) override {}
    std::string programFolder() override { return "/nonexistent/"; }

    QWidget window;
    ui::TodoPanel* todo = nullptr;
    ui::NotePanel* notes = nullptr;

private:
    db::Database& db_;
    Settings settings_;
};

void BM_TodoPanelLoad(benchmark::State& state)
{
    App();
    BenchHost host(SharedDb());
    host.notes->hide();
    host.window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        host.todo->loadTodoList();
        QApplication::processEvents();
    }
    state.counters["items"] = host.todo->model().count();
}
BENCHMARK(BM_TodoPanelLoad)->Unit(benchmark::kMillisecond);

void BM_NotePanelLoad(benchmark::State& state)
{
    App();
    BenchHost host(SharedDb());
    host.todo->hide();
    host.notes->applySettings();
    host.window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        host.notes->loadNotesList();
        QApplication::processEvents();
    }
    state.counters["notes"] = host.notes->model().count();
}
BENCHMARK(BM_NotePanelLoad)->Unit(benchmark::kMillisecond);

// A note of 100 KB (about 1,700 lines) open in the panel.
struct BigNote {
    std::unique_ptr<db::Database> db;
    std::unique_ptr<BenchHost> host;
    BigNote()
    {
        App();
        db = std::make_unique<db::Database>();
        CreateSchema(*db);
        std::mt19937 rng(99);
        std::string text;
        while (text.size() < 100 * 1024)
            text += Words(rng, 4, 12) + "\n";
        SilentMessageSink sink;
        InsertNote(*db, TNoteData{NewKey(), kCalendars[0], "big", *DateTime::make(2008, 6, 1), text}, sink);
        host = std::make_unique<BenchHost>(*db);
        host->todo->hide();
        host->notes->applySettings();
        host->window.show();
        host->notes->loadNotesList();
        QApplication::processEvents();
    }
};

void Key(QWidget* w, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// One character typed and taken back, with the caption kept up to date and
// the editor repainted: state.range(0) 0 types on the first line (the
// caption changes), 1 in the middle of the text.
void BM_NoteKeystroke100KB(benchmark::State& state)
{
    BigNote note;
    QPlainTextEdit* ed = note.host->notes->editor();
    ed->setFocus();
    QTextCursor c = ed->textCursor();
    c.setPosition(state.range(0) == 0 ? 3 : ed->document()->characterCount() / 2);
    ed->setTextCursor(c);
    for (auto _ : state) {
        Key(ed, Qt::Key_X, QStringLiteral("x"));
        QApplication::processEvents();
        Key(ed, Qt::Key_Backspace, QString());
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_NoteKeystroke100KB)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Storing the 100 KB note at a save point (compressing it and writing the row).
void BM_NoteSave100KB(benchmark::State& state)
{
    BigNote note;
    QPlainTextEdit* ed = note.host->notes->editor();
    for (auto _ : state) {
        Key(ed, Qt::Key_X, QStringLiteral("x"));
        note.host->notes->saveCurrentNote();
    }
}
BENCHMARK(BM_NoteSave100KB)->Unit(benchmark::kMillisecond);

#endif

} // namespace
