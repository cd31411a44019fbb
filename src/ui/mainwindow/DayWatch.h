#pragma once
// Notices the date changing under a running program: midnight passing, the
// machine waking from sleep on a later day, the clock being set. What shows
// "today" (today's todo list and appointments, the month's today cell) is
// built for one date and would otherwise go on showing yesterday.
#include "core/util/DateTime.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace tilvaro::ui {

class DayWatch : public QObject {
    Q_OBJECT
public:
    /// `clock` gives the local date-time; the watch reads nothing else.
    explicit DayWatch(std::function<DateTime()> clock, QObject* parent = nullptr);

    /// Takes `today` as the date last seen and starts looking.
    void start(Date today);
    void stop();
    /// Compares the clock's date with the one last seen, emits dayChanged
    /// when they differ, and arms the timer for the next look.
    void check();

    Date lastSeen() const { return lastSeen_; }
    /// Milliseconds until the next look: just after the clock's next minute
    /// begins, so midnight is noticed within a second or so of passing.
    int nextInterval() const;
    bool active() const { return timer_.isActive(); }

signals:
    /// The date is no longer the one last seen (later or, when the clock was
    /// set back, earlier).
    void dayChanged(tilvaro::Date today);

private:
    std::function<DateTime()> clock_;
    QTimer timer_;
    Date lastSeen_;
};

} // namespace tilvaro::ui
