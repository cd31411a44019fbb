#include "ui/widgets/desktop/DesktopWidgets.h"

#include "platform/qt/DesktopPinning.h"
#include "ui/widgets/common/AfterFirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace tilvaro::ui {

DesktopWidgets::DesktopWidgets(Settings& settings, std::string programFolder, DeskCalSource source,
                               std::unique_ptr<platform::DesktopPinning> pinning, QObject* parent)
    : QObject(parent), settings_(settings), programFolder_(std::move(programFolder)),
      source_(std::move(source)), pinning_(std::move(pinning))
{
}

// QPointer owns nothing, so the windows are deleted by hand, in the body, while pinning_ still
// lives. Deleting a null pointer does nothing, so a widget already closed needs no test.
DesktopWidgets::~DesktopWidgets()
{
    // The windows refer to the pinning service; they go first.
    delete calendar_.data();
    delete clock_.data();
}

void DesktopWidgets::createAtLogin()
{
    pendingCalendar_ = settings_.bShowDeskCal && !calendar_;
    pendingClock_ = settings_.bShowDeskClock && !clock_;
    if (!pendingCalendar_ && !pendingClock_)
        return;
    // Their lists, skins and pictures would only hold back the main window's
    // first picture: they follow it, one frame later.
    if (auto* main = qobject_cast<QWidget*>(parent())) {
        AfterFirstPaint(*main, [self = QPointer<DesktopWidgets>(this)] {
            if (self)
                self->createPending();
        });
    } else {
        QTimer::singleShot(0, this, [this] { createPending(); });
    }
}

void DesktopWidgets::createPending()
{
    if (std::exchange(pendingCalendar_, false) && settings_.bShowDeskCal && !calendar_) {
        calendar_ = new DeskCalWindow(settings_, programFolder_, *pinning_, source_);
        calendar_->create();
    }
    if (std::exchange(pendingClock_, false) && settings_.bShowDeskClock && !clock_) {
        clock_ = newClock();
        clock_->create();
    }
}

DeskCalWindow* DesktopWidgets::calendar()
{
    createPending();
    // Whoever looks sees the lists as they are now.
    reloadOwed();
    return calendar_;
}

DeskClockWindow* DesktopWidgets::clock()
{
    createPending();
    return clock_;
}

DeskClockWindow* DesktopWidgets::newClock()
{
    auto* clock =
        new DeskClockWindow(settings_, programFolder_, *pinning_, source_.clock, platform::MakeMinuteAlarm());
    connect(clock, &DeskClockWindow::propertiesRequested, this, &DesktopWidgets::clockPropertiesRequested);
    return clock;
}

bool DesktopWidgets::calendarShown() const
{
    // Not made yet: it reads everything when it is.
    return calendar_ && calendar_->isVisible();
}

void DesktopWidgets::toggleCalendar()
{
    createPending();
    if (settings_.bShowDeskCal) {
        // As the widget's own "Close"; a flag set by the options dialog
        // without a window is only cleared.
        if (calendar_)
            calendar_->closeByUser();
        else
            settings_.bShowDeskCal = false;
        return;
    }
    if (!calendar_) {
        calendar_ = new DeskCalWindow(settings_, programFolder_, *pinning_, source_);
        calendar_->create();
    }
}

void DesktopWidgets::toggleClock()
{
    createPending();
    if (settings_.bShowDeskClock) {
        if (clock_)
            clock_->closeByUser();
        else
            settings_.bShowDeskClock = false;
        return;
    }
    if (!clock_) {
        clock_ = newClock();
        clock_->create();
    }
}

QString DesktopWidgets::clockToggleText() const
{
    return settings_.bShowDeskClock ? QStringLiteral("Hide Desktop Clock")
                                    : QStringLiteral("Show Desktop Clock");
}

QString DesktopWidgets::calendarToggleText() const
{
    return settings_.bShowDeskCal ? QStringLiteral("Hide Desktop Calendar")
                                  : QStringLiteral("Show Desktop Calendar");
}

void DesktopWidgets::closeAll()
{
    // Never made: nothing to close, the shown flags stay.
    pendingCalendar_ = pendingClock_ = false;
    for (DesktopWidget* w :
         {static_cast<DesktopWidget*>(calendar_.data()), static_cast<DesktopWidget*>(clock_.data())}) {
        if (w) {
            w->closeWithFade();
            QCoreApplication::sendPostedEvents(w, QEvent::DeferredDelete);
        }
    }
}

void DesktopWidgets::todosChanged()
{
    owe(Todos);
}

void DesktopWidgets::notesChanged()
{
    owe(Notes);
}

void DesktopWidgets::appointmentsChanged()
{
    owe(Appointments);
}

void DesktopWidgets::everythingChanged()
{
    owe(Everything);
}

void DesktopWidgets::owe(unsigned lists)
{
    if (!calendarShown())
        return;
    owed_ |= lists;
    // The calendar follows the main window's picture of the change, once
    // for all the changes made until then.
    if (!std::exchange(reloadQueued_, true))
        QMetaObject::invokeMethod(this, &DesktopWidgets::reloadOwed, Qt::QueuedConnection);
}

void DesktopWidgets::reloadOwed()
{
    reloadQueued_ = false;
    const unsigned lists = std::exchange(owed_, 0u);
    if (!lists || !calendarShown())
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    if (lists & Everything) {
        calendar_->ReloadLists();
    } else {
        if (lists & Todos)
            calendar_->ReloadTodos();
        if (lists & Notes)
            calendar_->ReloadNotes();
        if (lists & Appointments)
            calendar_->ReloadAppointments();
    }
    calendar_->Redraw();
}

void DesktopWidgets::dayChanged(const Date& today)
{
    if (!calendarShown())
        return;
    calendar_->SetToday(today);
    // Every list is read now, whatever changes were waiting.
    owed_ = 0;
    calendar_->ReloadLists();
    calendar_->Redraw();
}

void DesktopWidgets::redraw()
{
    if (calendarShown())
        calendar_->Redraw();
}

} // namespace tilvaro::ui
