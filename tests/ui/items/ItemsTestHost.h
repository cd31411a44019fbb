#pragma once
// A main window stand-in for the todo and notes panels: a data file's tables
// in memory (or an open data file), two calendars, the shared selected date, a
// fixed clock, the real reminder scheduler, and a record of what the panels
// asked of it.
#include "core/calendar/ReminderScheduler.h"
#include "core/store/Database.h"
#include "core/store/Schema.h"
#include "ui/items/NotePanel.h"
#include "ui/items/TodoNotesHost.h"
#include "ui/items/TodoPanel.h"
#include "ui/widgets/common/MessageBox.h"

#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace tilvaro::test {

inline DateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    // The parts must form a real date and time, because the result of make is dereferenced without
    // a test.
    return *DateTime::make(y, m, d, h, n, s);
}

inline const std::string kCalWork = "{AAAAAAAA-0000-0000-0000-000000000001}";
inline const std::string kCalHome = "{BBBBBBBB-0000-0000-0000-000000000002}";

class TestHost : public ui::TodoNotesHost {
public:
    struct Calendar {
        std::string key;
        QString name;
        bool ticked = true;
    };

    // A database passed in stays owned by the caller, must outlive the host and must already have
    // its tables; only the host's own database gets the schema here.
    explicit TestHost(db::Database* external = nullptr)
    {
        if (external) {
            db_ = external;
        } else {
            own_ = std::make_unique<db::Database>();
            CreateSchema(*own_);
            db_ = own_.get();
        }
        // Filled before the panels are built, since they receive this host and may ask it for
        // calendars from then on.
        calendars = {{kCalWork, QStringLiteral("Work"), true}, {kCalHome, QStringLiteral("Home"), true}};
        window.resize(640, 480);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        todo = new ui::TodoPanel(*this, &window);
        notes = new ui::NotePanel(*this, &window);
        todo->setNotePanel(notes);
        QObject::connect(notes, &ui::NotePanel::fullSizeRequested, todo, &ui::TodoPanel::toggleFullSize);
        layout->addWidget(todo);
        layout->addWidget(notes);
        notes->hide();
        notes->applySettings();
        ui::MessageBox::reset();
        ui::MessageBox::setUnattended(true);
    }

    ~TestHost() override
    {
        // The panels hold a reference to this host, so they go while its database and settings
        // still exist. Left to their parent they would die last, as window is the first member
        // declared and so the last destroyed. Deleting a child also detaches it from its parent,
        // so window does not delete it twice.
        delete todo;
        delete notes;
        ui::MessageBox::reset();
        ui::MessageBox::setUnattended(false);
    }

    /// Shows the window with the given panel in it, as ShowFuncPanel would.
    void show(int panel)
    {
        settings_.currentShowingFuncPanel = panel;
        todo->setVisible(panel == 2);
        notes->setVisible(panel == 3);
        window.show();
        if (panel == 2)
            todo->showPanel();
        else
            notes->loadNotesList();
    }

    db::Database& db() { return *db_; }

    // TodoNotesHost
    db::Database* database() override { return db_; }
    Settings& settings() override { return settings_; }
    QWidget* hostWindow() override { return &window; }
    bool hostShowing() override { return showing; }
    int calendarCount() override { return static_cast<int>(calendars.size()); }
    // An index of -1, as selectedCalendar starts with, turns into a huge size_t, so at() throws
    // std::out_of_range.
    std::string calendarKey(int i) override { return calendars.at(static_cast<size_t>(i)).key; }
    QString calendarName(int i) override { return calendars.at(static_cast<size_t>(i)).name; }
    QIcon calendarIcon(int) override { return {}; }
    int calendarIndexOfKey(const std::string& key) override
    {
        for (size_t i = 0; i < calendars.size(); ++i)
            if (calendars[i].key == key)
                return static_cast<int>(i);
        return -1;
    }
    std::vector<std::string> tickedCalendarKeys() override
    {
        std::vector<std::string> keys;
        for (const Calendar& c : calendars)
            if (c.ticked)
                keys.push_back(c.key);
        return keys;
    }
    int selectedCalendarIndex() override { return selectedCalendar; }
    Date selectedDate() override { return selected; }
    void setSelectedDate(Date d) override { selected = d; }
    DateTime now() override { return clock; }
    void showFuncPanel(ui::PanelKind kind) override
    {
        funcPanels.push_back(ui::StoredNumber(kind));
        show(ui::StoredNumber(kind));
    }
    void setPanelHeader(const QString& text, Qt::Alignment alignment) override
    {
        header = text;
        headerAlignment = alignment;
    }
    // What the account session does with a told change, on this host's own
    // lists: the todo reminders, today's items, and a count of what the
    // desktop calendar would read again.
    void itemsChanged(const ui::ItemChange& change) override
    {
        // Recorded before the early returns, so a test sees changes of every kind, even those that
        // reload nothing.
        changes.push_back(change);
        if (change.kind == ui::ItemKind::Note) {
            ++deskNoteReloads;
            return;
        }
        if (change.kind != ui::ItemKind::TodoItem)
            return;
        // A change of many items rebuilds the reminders; otherwise only the one named by its key
        // is brought up to date.
        if (change.what == ui::ItemChange::What::Many)
            buildTodoReminders();
        else
            KeepTodoReminder(scheduler, *db_, change.key, tickedCalendarKeys());
        today = LoadTodayTodoItems(*db_, tickedCalendarKeys(), TodoFilterOf(settings_), clock);
        ++todayReloads;
        ++deskTodoReloads;
    }
    // The constructor does not call this, so rows already in the database have no reminders until
    // a test does or a change of many items arrives.
    void buildTodoReminders() { scheduler.BuildTodoReminders(*db_, tickedCalendarKeys()); }
    void openNoteWindow(const std::string& key) override { openedNotes.push_back(key); }
    std::string programFolder() override { return "/nonexistent-program-folder/"; }

    QWidget window;
    ui::TodoPanel* todo = nullptr;
    ui::NotePanel* notes = nullptr;
    std::vector<Calendar> calendars;
    int selectedCalendar = -1;
    Date selected{2008, 5, 1};
    DateTime clock = At(2008, 5, 1, 10, 30);
    bool showing = true;
    QString header;
    Qt::Alignment headerAlignment;
    std::vector<int> funcPanels;
    ReminderScheduler scheduler;
    std::vector<TTodoData> today;
    int todayReloads = 0;
    int deskTodoReloads = 0;
    int deskNoteReloads = 0;
    std::vector<std::string> openedNotes;
    std::vector<ui::ItemChange> changes;

private:
    Settings settings_;
    std::unique_ptr<db::Database> own_;
    db::Database* db_ = nullptr;
};

} // namespace tilvaro::test
