#pragma once
// Search in the main window: the keyword box's searches, the "View All" lists
// and the day's appointments in the result panel, and what selecting or
// opening a result does. The searching itself is core's (ItemSearch).
#include "ui/mainwindow/SearchPanel.h"
#include "ui/widgets/common/BalloonTip.h"

#include <QObject>
#include <QPointer>

#include <string>

namespace tilvaro::ui {

class BalloonTip;
class MainToolbar;
class MainWindow;
class PanelArea;

class SearchController : public QObject {
    Q_OBJECT
public:
    SearchController(MainWindow& main, MainToolbar& toolbar, PanelArea& panels,
                     const std::string& programFolder);

    /// The current function panel's kind of item with the box's keyword.
    void SearchItems();
    /// "View All Appointments" / "View All Todo-Items": every item of the
    /// ticked calendars.
    void ViewAll();
    /// "View Today Appointments": the selected day's appointments.
    void ShowDayAppointments();
    void CloseSearchPanel();
    /// The balloon titled "Search" pointing at the keyword box for 3 s.
    void ShowSearchHint(const QString& text);
    /// The box shows its hint again when it is empty (deactivation).
    void restoreSearchBox();
    /// The balloon ShowSearchHint opened, while it shows.
    BalloonTip* balloon() const { return balloon_; }

private:
    void showPanel();
    void select(const SearchRow& row);
    void open(const SearchRow& row);
    int calendarIndex(const std::string& key) const;

    MainWindow& main_;
    MainToolbar& toolbar_;
    PanelArea& panels_;
    QPointer<BalloonTip> balloon_;
};

} // namespace tilvaro::ui
