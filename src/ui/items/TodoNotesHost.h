#pragma once
// What the todo panel, the todo editor and the notes panel need of the main
// window that hosts them: the data file's connection, the settings, the
// calendar list, the shared selected date, and the one place a stored change
// is told to. The main window implements it; tests use a small stand-in.
#include "core/calendar/ReminderScheduler.h"
#include "core/settings/Settings.h"
#include "core/store/Database.h"
#include "core/store/Records.h"
#include "core/util/DateTime.h"
#include "ui/session/ItemChange.h"
#include "ui/session/PanelKind.h"
#include "ui/widgets/common/QtDates.h"

#include <QDate>
#include <QDateTime>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

namespace tilvaro {
class SoundPlayer;
}

namespace tilvaro::ui {

inline QString Qs(const std::string& s)
{
    return QString::fromStdString(s);
}

using tilvaro::ToReminderItem;

class TodoNotesHost {
public:
    virtual ~TodoNotesHost() = default;

    /// The open data file; null while it is closed or let go of (around a
    /// backup, a restore or a compaction).
    virtual db::Database* database() = 0;
    virtual Settings& settings() = 0;
    /// The main window: owner of message boxes, the editors open centred on it.
    virtual QWidget* hostWindow() = 0;
    /// Whether the main window is showing.
    virtual bool hostShowing() = 0;

    // The calendar list, in its order; the position of a calendar is the
    // index of its icon.
    virtual int calendarCount() = 0;
    virtual std::string calendarKey(int index) = 0;
    virtual QString calendarName(int index) = 0;
    virtual QIcon calendarIcon(int index) = 0;
    /// -1 when no calendar has that key.
    virtual int calendarIndexOfKey(const std::string& key) = 0;
    /// The ticked calendars' keys in list order.
    virtual std::vector<std::string> tickedCalendarKeys() = 0;
    /// The calendar selected in the list; -1 when none.
    virtual int selectedCalendarIndex() = 0;

    /// The selected date shared by the month grid and the panels.
    virtual Date selectedDate() = 0;
    virtual void setSelectedDate(Date date) = 0;
    /// The clock.
    virtual DateTime now() = 0;

    /// Switches the central area to a panel.
    virtual void showFuncPanel(PanelKind kind) = 0;
    /// The head bar above the right-hand panel.
    virtual void setPanelHeader(const QString& text, Qt::Alignment alignment) = 0;
    /// Lays the panels out for the current bNoteFullSize.
    virtual void applyFullSizeLayout() {}

    /// A change is stored: whoever keeps the reminder lists, today's items
    /// and the other views brings them up to date. Called once per change.
    virtual void itemsChanged(const ItemChange& change) = 0;

    /// Opens a note in its own window.
    virtual void openNoteWindow(const std::string& key) = 0;
    /// "Export Todo-Items to HTML Webpage..." and "View All Todo-Items" (the
    /// HTML export and the search panel); their menu items are disabled
    /// while the host has them not.
    virtual bool hasTodoHtmlExport() { return false; }
    virtual void exportTodosToHtml() {}
    virtual bool hasViewAllTodos() { return false; }
    virtual void viewAllTodos() {}

    /// The program folder (ends in '/'), for Res/ and the sounds.
    virtual std::string programFolder() = 0;
    virtual SoundPlayer* soundPlayer() { return nullptr; }
};

} // namespace tilvaro::ui
