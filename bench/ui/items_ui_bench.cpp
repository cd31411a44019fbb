// The todo panel and the notes panel with 10,000 items each: the whole reload
// (query, model, header, the view laid out and painted); and what one key
// stroke costs in a note of 100 KB. The program's main makes the QApplication.
#include "../items_bench_data.h"
#include "ui/items/NotePanel.h"
#include "ui/items/TodoNotesHost.h"
#include "ui/items/TodoPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace tilvaro;
using namespace tilvaro::bench;

namespace {

// Answers the panels with fixed values and ignores what they report back, so the work of a real
// main window stays out of the figures. The database is only referenced and must outlive the host.
class BenchHost : public ui::TodoNotesHost {
public:
    explicit BenchHost(db::Database& db) : db_(db)
    {
        // Set before the panels are made, because they get the host in their constructors and can
        // ask for its settings from then on.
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
    // The index is not checked: it must be from 0 to calendarCount() - 1.
    std::string calendarKey(int i) override { return kCalendars[static_cast<size_t>(i)]; }
    QString calendarName(int i) override { return QStringLiteral("Calendar %1").arg(i); }
    QIcon calendarIcon(int) override { return {}; }
    // Gives -1 for a key that is none of the calendars.
    int calendarIndexOfKey(const std::string& key) override
    {
        for (size_t i = 0; i < kCalendars.size(); ++i)
            if (kCalendars[i] == key)
                return static_cast<int>(i);
        return -1;
    }
    std::vector<std::string> tickedCalendarKeys() override { return kCalendars; }
    int selectedCalendarIndex() override { return 0; }
    // The selected day and the clock in now() agree and never move, so a run does not depend on
    // the day it is made.
    Date selectedDate() override { return {2008, 6, 1}; }
    void setSelectedDate(Date) override {}
    DateTime now() override { return DateTime::fromDate(Date{2008, 6, 1}, 9, 0, 0); }
    void showFuncPanel(ui::PanelKind) override {}
    void setPanelHeader(const QString&, Qt::Alignment) override {}
    void itemsChanged(const ui::ItemChange&) override {}
    void openNoteWindow(const std::string&) override {}
    std::string programFolder() override { return "/nonexistent/"; }

    QWidget window;
    // Both panels are children of the window, which deletes them; these pointers own nothing.
    ui::TodoPanel* todo = nullptr;
    ui::NotePanel* notes = nullptr;

private:
    db::Database& db_;
    Settings settings_;
};

void BM_TodoPanelLoad(benchmark::State& state)
{
    BenchHost host(SharedDb());
    // Only the panel being measured stays visible, so the other one adds no layout or painting.
    host.notes->hide();
    host.window.show();
    // The first show is dealt with here, before the timing starts.
    QApplication::processEvents();
    for (auto _ : state) {
        host.todo->loadTodoList();
        // Layout and painting wait in the event queue, so they count towards the figure only
        // because the queue is run inside the loop.
        QApplication::processEvents();
    }
    state.counters["items"] = host.todo->model().count();
}
BENCHMARK(BM_TodoPanelLoad)->Unit(benchmark::kMillisecond);

void BM_NotePanelLoad(benchmark::State& state)
{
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
    // Declared before the host so that it is destroyed after it, since the host keeps a reference
    // to the database. Having its own database also keeps the edits out of SharedDb().
    std::unique_ptr<db::Database> db;
    std::unique_ptr<BenchHost> host;
    BigNote()
    {
        db = std::make_unique<db::Database>();
        CreateSchema(*db);
        std::mt19937 rng(99);
        std::string text;
        // Stops after the first line that reaches 102,400 bytes, so the text can run over by part
        // of a line.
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

// Delivers the press and the release straight to the widget, without the event queue. sendEvent
// returns when the event is handled and does not take ownership, so both events can live on the
// stack.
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
    // Position 3 lies in the first line; the other case is half the character count, around
    // 51,000. The cursor is a copy, so the move takes effect only with setTextCursor.
    c.setPosition(state.range(0) == 0 ? 3 : ed->document()->characterCount() / 2);
    ed->setTextCursor(c);
    for (auto _ : state) {
        Key(ed, Qt::Key_X, QStringLiteral("x"));
        // Run after each key, so that the two strokes are not merged into one repaint.
        QApplication::processEvents();
        // Takes the character out again, so each round starts with the same text and cursor
        // position.
        Key(ed, Qt::Key_Backspace, QString());
        QApplication::processEvents();
    }
    // Two strokes per round, so the items rate counts single key strokes.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_NoteKeystroke100KB)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Storing the 100 KB note at a save point (compressing it and writing the row).
void BM_NoteSave100KB(benchmark::State& state)
{
    BigNote note;
    QPlainTextEdit* ed = note.host->notes->editor();
    for (auto _ : state) {
        // The character is not taken back, so each save finds a text that differs from the one
        // stored before. The note grows by one character a round: 1,000 rounds add about one
        // percent. The key stroke is part of the time measured, but no events are processed here.
        Key(ed, Qt::Key_X, QStringLiteral("x"));
        note.host->notes->saveCurrentNote();
    }
}
BENCHMARK(BM_NoteSave100KB)->Unit(benchmark::kMillisecond);

} // namespace
