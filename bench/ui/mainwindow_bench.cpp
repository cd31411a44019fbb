// The whole main window over an account of the size people grow into: N
// appointments spread over ten years around today (a tenth of them weekly
// series of twenty weeks, a third with a reminder), 2,000 todo items and
// 2,000 notes, in three calendars, sealed in a data file on disk. Each
// benchmark does what a user does and then lets the event loop run until
// the window has repainted, so a figure is what the user waits for,
// including the data file's seal, write and fsync where the step stores
// something. Arguments: appointments, desktop calendar shown (1) or not (0).
#include "../items_bench_data.h"
#include "core/store/DataFile.h"
#include "core/store/DataStore.h"
#include "core/store/ItemStore.h"
#include "platform/SoundPlayer.h"
#include "support/FakeDesktopNotifications.h"
#include "support/FakeDesktopPinning.h"
#include "ui/items/AppointmentEditor.h"
#include "ui/mainwindow/CalendarList.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/session/AccountSession.h"
#include "ui/widgets/common/MessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

using namespace tilvaro;

namespace {

class NoSound final : public SoundPlayer {
public:
    void play(const std::string&) override {}
    void stop() override {}
    bool hasOutputDevice() const override { return false; }
};

const DateTime kNow = *DateTime::make(2027, 1, 4, 10, 0);

// The account, sealed with cheap key parameters (a save costs the same
// whatever they are; the benchmarks never open the file again).
std::unique_ptr<DataFile> MakeAccount(const std::string& path, int appointments)
{
    auto db = MakeTemplateDatabase();
    std::vector<std::string> cals{db->query("select CalKey from Cals").row(0)["CalKey"].asText()};
    for (int i = 1; i < 3; ++i) {
        cals.push_back(NewKey());
        db->exec("insert into Cals (CalKey, CalName, Color, Show) values (?, ?, ?, 1)",
                 {cals.back(), "Calendar " + std::to_string(i), "$0000FF00"});
    }
    std::mt19937 rng(35);
    std::uniform_int_distribution<int> day(-5 * 365, 5 * 365), hour(7, 20), quarter(0, 3), cal(0, 2);
    SilentMessageSink sink;
    db::Database::Batch batch(*db);
    for (int i = 0; i < appointments; ++i) {
        const DateTime start = DateTime::fromDate(kNow.date())
                                   .addDays(day(rng))
                                   .addSeconds(hour(rng) * 3600 + quarter(rng) * 900);
        const bool series = i % 10 == 0;
        db->exec(
            "insert into Schedules (\"Key\", CalKey, subject, Notes, starttime, endtime, recurrenceType, "
            "recurrenceRang, alarm, AlarmText) values (?,?,?,?,?,?,?,?,?,?)",
            {NewKey(), cals[static_cast<size_t>(cal(rng))],
             "Meeting " + std::to_string(i) + " about the quarterly plan", "Room B-204, bring the report",
             start, start.addSeconds(3600), series ? 2 : 0,
             series ? db::Param(start.addDays(19 * 7).endOfDay()) : db::Param(nullptr), i % 3 == 0, ""});
    }
    for (int i = 0; i < 2000; ++i) {
        TTodoData t;
        t.Key = NewKey();
        t.CalKey = cals[static_cast<size_t>(cal(rng))];
        t.Subject = "Task " + std::to_string(i) + ": send the invoice";
        t.CreationDate = DateTime::fromDate(kNow.date()).addDays(day(rng)).addSeconds(9 * 3600);
        t.CompletionDate = t.CreationDate.addDays(7);
        t.Complete = i % 4 == 0;
        t.Completion = t.Complete ? 100 : 0;
        AppendTodo(*db, t, sink);
    }
    for (int i = 0; i < 2000; ++i) {
        TNoteData n{NewKey(), cals[static_cast<size_t>(cal(rng))], "Note " + std::to_string(i),
                    DateTime::fromDate(kNow.date()).addDays(day(rng)), bench::Words(rng, 80, 650)};
        AppendNote(*db, n, sink);
    }
    batch.commit();
    return DataFile::create(path, "bench", std::move(db), IfExists::Replace, {}, KdfParams{10, 8, 1});
}

// Lets the event loop run until the window has repainted and the work the
// step posted (timers of no delay included) is done.
void Settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// One program folder with the staged skins, one account file, one window.
struct Program {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/tilvaro-bench-XXXXXX")};
    Settings settings;
    std::unique_ptr<ui::MainWindow> window;

    Program(int appointments, bool deskCal)
    {
        namespace fs = std::filesystem;
        const fs::path folder = dir.path().toStdString();
        for (const char* part : {"mainskins", "PluginSkins", "Res", "icon"})
            fs::create_directory_symlink(fs::path(TILVARO_STAGE_DIR) / part, folder / part);
        fs::create_directories(folder / "Data");
        ui::MessageBox::setUnattended(true);
        settings.bShowMainformOfterStart = true;
        settings.bShowDeskCal = deskCal;
        settings.bShowDeskClock = false;
        ui::MainWindowContext ctx;
        ctx.programFolder = folder.string() + "/";
        ctx.settings = &settings;
        ctx.connection = MakeAccount((folder / "Data" / "bench.qvdat").string(), appointments);
        ctx.clock = [] { return kNow; };
        ctx.soundPlayer = std::make_shared<NoSound>();
        ctx.makeReminderPlayer = [] { return std::make_unique<NoSound>(); };
        ctx.withTrayIcon = false;
        ctx.pinning = std::make_unique<testing::FakeDesktopPinning>();
        ctx.notifications = std::make_shared<test::FakeDesktopNotifications>();
        window = std::make_unique<ui::MainWindow>(std::move(ctx));
        if (!window->start())
            std::abort();
        window->show();
        window->ShowFuncPanel(ui::PanelKind::Month);
        Settle();
    }
};

// One at a time: a window of another size or mode is made anew.
std::unique_ptr<Program> made;

Program& ProgramOf(const benchmark::State& state)
{
    static std::pair<int64_t, int64_t> args{-1, -1};
    if (args != std::pair{state.range(0), state.range(1)}) {
        made.reset();
        made = std::make_unique<Program>(static_cast<int>(state.range(0)), state.range(1) != 0);
        args = {state.range(0), state.range(1)};
    }
    return *made;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int64_t n : {10000, 100000})
        for (int64_t cal : {0, 1})
            b->Args({n, cal});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The editor's OK on a changed subject, to the window repainted.
void BM_MainSaveEditedAppointment(benchmark::State& state)
{
    Program& p = ProgramOf(state);
    const std::string key =
        p.window->database()
            .query("select \"Key\" from Schedules where recurrenceType=0 and starttime>=? order by starttime "
                   "limit 1",
                   {kNow})
            .row(0)["Key"]
            .asText();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.window->EditAppointment(key);
        Settle();
        const auto editors = p.window->openEditors();
        if (editors.size() != 1) {
            state.SkipWithError(
                ("no editor: " + ui::MessageBox::shownTexts().join(QStringLiteral(" | ")).toStdString())
                    .c_str());
            break;
        }
        editors.front()->SubjectEdit->setText(QStringLiteral("Meeting %1").arg(++n));
        state.ResumeTiming();
        editors.front()->bt_ok->click();
        Settle();
    }
    state.counters["fileMB"] =
        static_cast<double>(std::filesystem::file_size(p.window->connection()->path())) / 1e6;
}
BENCHMARK(BM_MainSaveEditedAppointment)->Apply(Sizes);

// A click on a calendar's tick in the calendar list, off and on again, to
// the main window repainted (ToFrame: its posted repaint delivered; the save
// and the desktop calendar that follow it not timed) or to everything done,
// the change saved.
void BM_MainTickCalendar(benchmark::State& state, bool toFrame)
{
    Program& p = ProgramOf(state);
    ui::CalendarList* list = p.window->calendarList();
    for (auto _ : state) {
        QListWidgetItem* item = list->item(1);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        if (toFrame) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            state.PauseTiming();
            Settle();
            state.ResumeTiming();
        } else {
            Settle();
        }
    }
    if (list->item(1)->checkState() != Qt::Checked) {
        list->item(1)->setCheckState(Qt::Checked);
        Settle();
    }
}
BENCHMARK_CAPTURE(BM_MainTickCalendar, ToFrame, true)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_MainTickCalendar, Saved, false)->Apply(Sizes);

// Page Down and Page Up in turn: the month after, then back.
void BM_MainNextMonth(benchmark::State& state)
{
    Program& p = ProgramOf(state);
    bool forward = true;
    for (auto _ : state) {
        if (forward)
            p.window->MiniCalNextMonth();
        else
            p.window->MiniCalPrevMonth();
        forward = !forward;
        Settle();
    }
}
BENCHMARK(BM_MainNextMonth)->Apply(Sizes);

// From the todo panel to the month panel.
void BM_MainSwitchToMonthPanel(benchmark::State& state)
{
    Program& p = ProgramOf(state);
    for (auto _ : state) {
        state.PauseTiming();
        p.window->ShowFuncPanel(ui::PanelKind::TodoItems);
        Settle();
        state.ResumeTiming();
        p.window->ShowFuncPanel(ui::PanelKind::Month);
        Settle();
    }
}
BENCHMARK(BM_MainSwitchToMonthPanel)->Apply(Sizes);

} // namespace

namespace tilvaro::bench {

void ReleaseMainWindow()
{
    made.reset();
}

} // namespace tilvaro::bench
