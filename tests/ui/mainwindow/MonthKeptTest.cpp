// The month grid keeps the cell texts of the months it showed last while the
// data file does not change: switching back to the month panel or stepping
// back to the month before reads nothing again, and any change, told to the
// session or not, is shown.
#include "ui/mainwindow/Fixture.h"
#include "ui/support/ReadCounter.h"

#include <optional>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

class MonthKept : public MainWindowTest {
protected:
    std::string cell(int day) const
    {
        const MonthGridText& t = window->monthText();
        const GridCell at = DayToCell(t.layout(), day);
        return t.cellText(at.col, at.row);
    }
};

} // namespace

TEST_F(MonthKept, ShownMonthsAreReadOnceUntilTheFileChanges)
{
    const std::string cal = db().query("select CalKey from Cals").row(0)["CalKey"].asText();
    addPlan(db(), cal, *DateTime::make(2005, 5, 12, 9, 0), "Dentist");
    addPlan(db(), cal, *DateTime::make(2005, 6, 3, 9, 0), "Tailor");
    start();
    window->ShowFuncPanel(ui::PanelKind::Month);
    ASSERT_NE(cell(12).find("Dentist"), std::string::npos);

    std::optional<ReadCounter> reads(std::in_place, window->database());
    window->ShowFuncPanel(ui::PanelKind::TodoItems);
    const int todoReads = reads->readsOf("todolist");
    window->ShowFuncPanel(ui::PanelKind::Month);
    EXPECT_EQ(reads->readsOf("schedules"), 0) << reads->log();
    EXPECT_GE(todoReads, 1);
    window->MiniCalNextMonth();
    const int afterNext = reads->readsOf("schedules");
    EXPECT_GT(afterNext, 0) << reads->log();
    EXPECT_NE(cell(3).find("Tailor"), std::string::npos);
    window->MiniCalPrevMonth();
    EXPECT_EQ(reads->readsOf("schedules"), afterNext) << reads->log();
    EXPECT_NE(cell(12).find("Dentist"), std::string::npos);

    // A todo item's change leaves the appointments' texts standing.
    AddTodoItem(db(), "{T1}", "Water the plants", *DateTime::make(2005, 5, 9), *DateTime::make(2005, 5, 11));
    window->ShowFuncPanel(ui::PanelKind::TodoItems);
    window->ShowFuncPanel(ui::PanelKind::Month);
    EXPECT_EQ(reads->readsOf("schedules"), afterNext) << reads->log();

    // A write nobody announced still moves the file's change count.
    db().exec("update Schedules set subject='Orthodontist' where subject='Dentist'");
    window->ShowFuncPanel(ui::PanelKind::TodoItems);
    window->ShowFuncPanel(ui::PanelKind::Month);
    const int afterChange = reads->readsOf("schedules");
    EXPECT_GT(afterChange, afterNext) << reads->log();
    EXPECT_NE(cell(12).find("Orthodontist"), std::string::npos);
    // The month after was read at the old count: it is read again too.
    window->MiniCalNextMonth();
    EXPECT_GT(reads->readsOf("schedules"), afterChange) << reads->log();
}

// What the texts are made of besides the file: the options and today.
TEST_F(MonthKept, TheTextsFollowTheOptionsAndANewDay)
{
    const std::string cal = db().query("select CalKey from Cals").row(0)["CalKey"].asText();
    addPlan(db(), cal, *DateTime::make(2005, 5, 12, 9, 30), "Dentist");
    settings.bCalItemWantTime = false;
    start();
    window->ShowFuncPanel(ui::PanelKind::Month);
    EXPECT_EQ(cell(12).find("9:30"), std::string::npos) << cell(12);
    settings.bCalItemWantTime = true;
    window->ShowMonth(Date{2005, 5, 10});
    EXPECT_NE(cell(12).find("9:30"), std::string::npos) << cell(12);
    const std::string before = cell(11);
    now = *DateTime::make(2005, 5, 11, 0, 0, 1);
    window->session().setToday(now.date());
    EXPECT_NE(cell(11), before);
}
