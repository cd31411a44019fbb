// A change is on screen first and on disk right after: the session saves once
// the event loop has repainted, and the changes made before that share the
// save. A save that fails then is told, and the views go back to what the
// file holds.
#include "core/store/StoreTestSupport.h"
#include "ui/mainwindow/Fixture.h"

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

class DeferredSave : public MainWindowTest {
protected:
    // Whether each calendar shows, as the file on disk says, in list order.
    std::vector<bool> shownOnDisk()
    {
        auto opened = DataFile::open(folder.path() + "Data/test.qvdat", "test");
        std::vector<bool> out;
        const auto rows = opened->database().query("select Show from Cals order by CalKey");
        for (size_t i = 0; i < rows.rowCount(); ++i)
            out.push_back(rows.row(i)["Show"].asBool());
        return out;
    }
};

} // namespace

TEST_F(DeferredSave, ABurstOfTicksIsShownAtOnceAndStoredByOneSaveAfterTheRepaint)
{
    addCalendars(file->database(), {{"Home", "$00FF0000"}, {"Work", "$0000FF00"}});
    start();
    ui::CalendarList* list = window->calendarList();
    ASSERT_EQ(list->count(), 3);
    list->item(1)->setCheckState(Qt::Unchecked);
    list->item(2)->setCheckState(Qt::Unchecked);
    // Both changes are in memory and wait for one save.
    EXPECT_EQ(window->session().visibleKeys().size(), 1u);
    EXPECT_TRUE(window->connection()->savePending());
    EXPECT_EQ(shownOnDisk(), (std::vector<bool>{true, true, true}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->connection()->savePending());
    EXPECT_EQ(shownOnDisk(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(messages(), QStringList());
}

TEST_F(DeferredSave, AFailedSaveIsToldAndTheViewsShowWhatTheFileHolds)
{
    addCalendars(file->database(), {{"Home", "$00FF0000"}});
    start();
    ui::CalendarList* list = window->calendarList();
    ASSERT_EQ(list->count(), 2);
    {
        const FileSizeLimit limit(512);
        list->item(1)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(window->session().visibleKeys().size(), 1u);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().contains(QStringLiteral("not stored")))
        << messages().front().toStdString();
    EXPECT_EQ(shownOnDisk(), (std::vector<bool>{true, true}));
    // The list and the session follow the file again.
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(window->session().visibleKeys().size(), 2u);
    EXPECT_FALSE(window->connection()->savePending());
    ui::MessageBox::reset();
    ui::MessageBox::setUnattended(true);
}

// The file handed to a backup or restore holds every change made before.
TEST_F(DeferredSave, LettingGoOfTheFileStoresWhatWaits)
{
    addCalendars(file->database(), {{"Home", "$00FF0000"}});
    start();
    window->calendarList()->item(1)->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(window->letGoOfDataFile());
    EXPECT_EQ(shownOnDisk(), (std::vector<bool>{true, false}));
    ASSERT_TRUE(window->takeDataFileBack());
}

namespace {

// What the session had read when the window's first picture was painted.
class FirstPaintReads : public QObject {
public:
    FirstPaintReads(ui::MainWindow& window) : window_(window) { window.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Paint && !atPaint) {
            const auto& r = window_.session().reads();
            atPaint = r.todayAppointments + r.todoReminders + r.todayTodos;
        }
        return false;
    }
    std::optional<int> atPaint;

private:
    ui::MainWindow& window_;
};

} // namespace

// The first picture needs none of today's lists: they are read once, after
// it, and the reminder timer looks at them once they are there.
TEST_F(DeferredSave, TodaysListsAreReadOnceAfterTheFirstPicture)
{
    addPlan(file->database(), file->database().query("select CalKey from Cals").row(0)["CalKey"].asText(),
            now.addSeconds(-60), "Due a minute ago", true);
    std::unique_ptr<FirstPaintReads> watch;
    beforeStart = [&](ui::MainWindow& w) { watch = std::make_unique<FirstPaintReads>(w); };
    start();
    ASSERT_TRUE(watch->atPaint.has_value());
    EXPECT_EQ(*watch->atPaint, 0);
    const auto& r = window->session().reads();
    EXPECT_EQ(r.todayAppointments, 1);
    EXPECT_EQ(r.todoReminders, 1);
    EXPECT_EQ(r.todayTodos, 1);
    EXPECT_EQ(window->session().reminders().TodayAppointments.size(), 1u);
    watch.reset();
}
