#pragma once
// The mini calendar under the calendar list: a head bar with the previous
// month, today and next month buttons, the month's title and the calendar.
// It signals the date the user chooses; the main window decides what follows.
#include "core/util/DateTime.h"
#include "ui/mainwindow/MainSkinLayout.h"

#include <QWidget>

#include <optional>

class QCalendarWidget;
class QLabel;

namespace tilvaro::ui {

class HeadBar;
class ImageButton;

class MiniCalendarPanel : public QWidget {
    Q_OBJECT
public:
    explicit MiniCalendarPanel(QWidget* parent = nullptr);

    /// Selects a date and shows its month; a new selection is signalled as
    /// a choice (the month buttons and "Go to Date..." choose this way).
    void setDate(const Date& date);
    /// Selects a date without signalling dateChosen().
    void syncDate(const Date& date);
    Date selectedDate() const;
    /// The first of the month `months` away from the selected date's month.
    Date monthAway(int months) const;
    void markToday(const Date& today);
    void setWeekNumbers(bool on);
    /// Each day's lunar date (and lunar year) as its tooltip.
    void setLunarTips(bool on);
    /// The tooltip of a day of the shown page; empty when none.
    QString dayToolTip(const Date& date) const;
    /// What a screen reader reads of a day: its date in words, its lunar
    /// date when the tooltips show it, and "today" on today.
    QString spokenDay(const Date& date) const;
    /// The date a cell of the calendar's table shows; none for a header.
    std::optional<Date> dateOfCell(int row, int column) const;

    void applyLayout(const MainSkinLayout& layout);
    void setHeadBarPicture(const QPixmap& picture);
    void loadButtonPictures(const QString& skinFolder);
    /// Keeps the today and next month buttons at the head bar's middle and end.
    void placeButtons();

signals:
    /// The selection changed other than through syncDate().
    void dateChosen(const Date& date);
    void previousMonthRequested();
    void todayRequested();
    void nextMonthRequested();
    void menuRequested(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateHeader();
    void onSelectionChanged();

    HeadBar* headBar_;
    ImageButton* up_;
    ImageButton* today_;
    ImageButton* down_;
    QLabel* title_;
    // Null until made: the calendar asks for its cells' texts while it is
    // being made.
    QCalendarWidget* calendar_ = nullptr;
    Date todayDate_{};
    bool syncing_ = false;
    bool lunarTips_ = false;
};

} // namespace tilvaro::ui
