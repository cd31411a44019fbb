#pragma once
// The desktop calendar: the month of its own selected date as day pictures,
// the date as text, and a panel with the todo items, the coming days'
// appointments and the notes, all composed into one picture on the desktop.
#include "core/desktop/DeskCalLists.h"
#include "core/store/Database.h"
#include "ui/widgets/desktop/DeskCalComposer.h"
#include "ui/widgets/desktop/DesktopCalendarActions.h"
#include "ui/widgets/desktop/DesktopWidget.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tilvaro::ui {

/// Where the calendar's lists come from: the main window's connection (null
/// while it is closed), its ticked calendars, and the clock; and the main
/// window that takes the calendar's actions (none: they do nothing).
struct DeskCalSource {
    std::function<db::Database*()> database;
    std::function<std::vector<std::string>()> visibleCalendars;
    std::function<DateTime()> clock;
    DesktopCalendarActions* actions = nullptr;
};

class DeskCalWindow : public DesktopWidget {
    Q_OBJECT
public:
    DeskCalWindow(Settings& settings, std::string programFolder, platform::DesktopPinning& pinning,
                  DeskCalSource source);

    /// Creation: dates from the clock, position, lists, skin, the first
    /// picture with alpha 1 and the fade-in, then mouse-through and mode.
    void create();

    /// Composes the picture for the selected date and presents it once the
    /// fade-in has finished.
    void Redraw();
    /// Makes the date the selected date and composes; does not present.
    void Compose(const Date& date);
    /// Today and the selected date become the date (the change of day).
    void SetToday(const Date& date);
    Date SelectedDate() const { return view_.selected; }
    Date today() const { return view_.today; }

    void SavePlacement();
    void LoadPlacement(int width, int height);
    /// The selected date becomes today's, the skin is read again, the
    /// placement is written and read back, and the picture redrawn.
    void RefreshSkin();

    void ReloadTodos();
    void ReloadNotes();
    void ReloadAppointments();
    void ReloadLists();

    const desk::DeskCalLists& lists() const { return lists_; }
    const DeskCalHitAreas& areas() const { return areas_; }
    const DeskCalSkinPictures& skin() const { return skin_; }
    const DeskCalView& view() const { return view_; }
    /// The skin folder base (the program folder's PluginSkins/Cal/).
    std::string skinsFolder() const;
    /// The popup menu as a right click at `at` (window coordinates) opens it:
    /// the items that fit the list section under the point, marked from the
    /// settings.
    QMenu* makeMenu(QWidget* parent, QPoint at);
    /// The window counts as active (tests; the window system decides otherwise).
    void setActiveForTest(bool on);
    /// Pictures composed and presented so far (tests: a redraw that changes
    /// nothing composes and presents nothing).
    int compositions() const { return compositions_; }
    int presentations() const { return presentations_; }

    // What a screen reader reads and does (DeskCalAccessible): the texts the
    // picture shows, and the clicks' actions.
    /// A day of the shown month as its date in words, then its lunar date
    /// (when lunar days are shown) and "today" on today; empty when the month
    /// has no such day.
    QString dayName(int day) const;
    /// The caption of a list, as the skin draws it.
    QString listCaption(int list) const;
    /// The rows of a list the picture shows (0 while the list is hidden).
    int shownRows(int list) const;
    QString rowText(int list, int row) const;
    /// The selected row of a list; -1 when none.
    int selectedRow(int list) const { return selectedRowOf(list); }
    /// A click on a day, and a double-click on it (the configured new item).
    void selectDay(int day);
    void dayDoubleClicked(int day);
    /// A double-click on a row (its item opens) and on a list's caption.
    void openRow(int list, int row);
    void newItemIn(int list) { newItem(list); }

protected:
    bool onActiveArea(QPoint at) const override;
    void saveState() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void loadSkin();
    desk::ListFilter filter() const;
    int buttonAt(QPoint at) const;
    /// The release of a pressed button, wherever the pointer is.
    void buttonAction(int button);
    /// Composes for the selected date and presents at once, fade-in or not.
    void redrawNow();
    /// Presents the composed picture unless it is on the screen already.
    void present();
    /// What a composition shows changed beyond the view (lists, skin).
    void changed() { stale_ = true; }
    /// The selected row of a list when it still lies inside it; -1 otherwise.
    int selectedRowOf(int list) const;
    void newItem(int list);
    void openItem(int list, int row);
    void deleteSelected(int list);
    /// The selected date with the clock's time of day.
    DateTime selectedWithTimeOfDay() const;
    void addFilterMenu(QMenu* menu);
    void addSortMenu(QMenu* menu);
    void todoSettingsChanged();

    DeskCalSource source_;
    desk::DeskCalLists lists_;
    DeskCalSkinPictures skin_;
    DeskCalView view_;
    DeskCalHitAreas areas_;
    /// The date the lists were last loaded whole for; none before that or
    /// after a failed load.
    std::optional<Date> listsDate_;
    QImage composed_;
    // The view of the composed picture; none when it must be composed anew.
    std::optional<DeskCalView> composedView_;
    bool stale_ = true;
    // Each list's version: a composition draws again only the lists read
    // again since the last one.
    std::array<unsigned, 3> listVersions_{1, 1, 1};
    // The picture on the screen: its composition's number and its alpha.
    int presentedComposition_ = -1;
    int presentedAlpha_ = -1;
    int compositions_ = 0;
    int presentations_ = 0;
    bool activeOverride_ = false;
    bool activeOverrideSet_ = false;
};

} // namespace tilvaro::ui
