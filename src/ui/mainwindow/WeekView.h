#pragma once
// The appointments of one week as seven day columns, Sunday first (as the month grid): all-day
// entries in a band on top, timed ones placed by their hours (an entry
// without an end takes half an hour; one that goes on past midnight ends at
// the bottom of its day). Entries that overlap share their column side by
// side. A double click on an entry asks for it to be opened.
#include "core/store/Records.h"
#include "core/util/DateTime.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

namespace tilvaro::ui {

class WeekView : public QWidget {
    Q_OBJECT
public:
    explicit WeekView(QWidget* parent = nullptr);

    /// The week (Monday to Sunday) that holds `anyDay`, with the
    /// occurrences to show (others are left out) and the colours of their
    /// calendars by key.
    void setWeek(Date anyDay, std::vector<TPlanData> occurrences, std::map<std::string, QColor> colors);
    Date firstDay() const { return first_; }

    struct Placed {
        std::string key;
        QString text; // "9:00-10:30 Subject", the all-day ones the subject alone
        int column = 0;
        bool allDay = false;
        QRectF rect; // in the widget, as last laid out
    };
    const std::vector<Placed>& placed() const { return placed_; }

signals:
    void openRequested(const std::string& key);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void layoutEntries();
    QRectF dayArea(int column) const;

    Date first_;
    std::vector<TPlanData> items_;
    std::map<std::string, QColor> colors_;
    std::vector<Placed> placed_;
    int allDayRows_ = 0;
};

} // namespace tilvaro::ui
