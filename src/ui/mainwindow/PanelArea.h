#pragma once
// The central area of the main window: the month panel (caption over the
// month grid) and, beside it or filling the area, the right-hand panel with
// its head bar, where the todo and notes panels and their tool bars are put.
// It shows what it is told; which panel is current is the main window's.
#include "core/store/Database.h"
#include "core/util/DateTime.h"
#include "ui/session/PanelKind.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace tilvaro {
struct Settings;
}

namespace tilvaro::ui {

class AgendaView;
class HeadBar;
class MonthGridView;
class WeekView;
class SearchPanel;
class SkinSplitter;

class PanelArea : public QWidget {
    Q_OBJECT
public:
    explicit PanelArea(QWidget* parent = nullptr);

    MonthGridView* grid() const { return grid_; }
    WeekView* weekView() const { return week_; }
    AgendaView* agendaView() const { return agenda_; }

    /// The appointments panel shows the month (0, the default), the week (1)
    /// or the agenda (2); switched by its buttons or Ctrl+1, Ctrl+2, Ctrl+3.
    int appointmentView() const;
    void setAppointmentView(int view);
    /// Called when the view is switched, so that the owner shows the
    /// selected date again (which calls showAppointments).
    void setRefresh(std::function<void()> refresh) { refresh_ = std::move(refresh); }
    /// Fills the week or agenda view, when one is shown, for the selected
    /// date from the visible calendars (colours by key).
    void showAppointments(db::Database& db, Date selected, const std::vector<std::string>& visibleCalKeys,
                          const std::map<std::string, QColor>& colors);
    void setMonthCaption(const QString& text);
    void setPanelHeader(const QString& text, Qt::Alignment alignment = Qt::AlignCenter);
    /// The head bar's text for the todo or notes panel: the date shown or
    /// "[All]", as the panel's filter says.
    void showItemCaption(PanelKind kind, const Settings& settings, Date selected);

    /// The places the todo and notes panels and their tool bars are put into.
    QWidget* todoSlot() const { return todoSlot_; }
    QWidget* notesSlot() const { return notesSlot_; }
    QWidget* todoToolbarSlot() const { return todoToolbar_; }
    QWidget* notesToolbarSlot() const { return notesToolbar_; }

    /// The search result panel at the bottom, with its splitter above it.
    SearchPanel* searchPanel() const { return search_; }
    SkinSplitter* searchSplitter() const { return searchSplitter_; }
    bool searchShown() const;
    void showSearchPanel();
    void hideSearchPanel();

    bool monthShown() const;
    bool todoShown() const;
    bool notesShown() const;
    /// The right-hand panel shows the todo list or the notes.
    bool itemPanelShown() const;

    /// Only the month panel.
    void showMonthPanel();
    /// The todo (2) or notes (3) panel with its tool bar, the other one hidden.
    void showItemPanel(PanelKind kind);
    /// The right-hand panel fills the area (the month panel hidden) or stands
    /// 160 pixels wide beside the month.
    void setFullSize(bool full);
    void setPictures(const QPixmap& verticalSplitter, const QPixmap& horizontalSplitter,
                     const QPixmap& headBar);

signals:
    /// A left press on the month caption or on the right-hand head bar.
    void sidebarToggleRequested();
    /// A double click on an appointment of the week or agenda view.
    void openAppointment(const std::string& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* centre_;
    QWidget* monthPanel_;
    QLabel* caption_;
    MonthGridView* grid_;
    QStackedWidget* views_;
    WeekView* week_;
    AgendaView* agenda_;
    QToolButton* viewButtons_[3];
    std::function<void()> refresh_;
    SkinSplitter* rightSplitter_;
    QWidget* right_;
    HeadBar* rightHeadBar_;
    QWidget* todoToolbar_;
    QWidget* notesToolbar_;
    QWidget* todoSlot_;
    QWidget* notesSlot_;
    SkinSplitter* searchSplitter_;
    SearchPanel* search_;
    int dragStartSize_ = 0;
    int searchStartHeight_ = 0;
};

} // namespace tilvaro::ui
