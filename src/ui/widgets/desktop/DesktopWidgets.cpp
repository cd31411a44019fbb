#include "ui/widgets/desktop/DesktopWidgets.h"

#include "platform/qt/DesktopPinning.h"

#include <QCoreApplication>

namespace tilvaro::ui {

DesktopWidgets::DesktopWidgets(Settings& settings, std::string programFolder, DeskCalSource source,
                               std::unique_ptr<platform::DesktopPinning> pinning, QObject* parent)
    : QObject(parent), settings_(settings), programFolder_(std::move(programFolder)),
      source_(std::move(source)), pinning_(std::move(pinning))
{
}

DesktopWidgets::~DesktopWidgets()
{
    // The windows refer to the pinning service; they go first.
    delete calendar_.data();
    delete clock_.data();
}

void DesktopWidgets::createAtLogin()
{
    if (settings_.bShowDeskCal && !calendar_) {
        calendar_ = new DeskCalWindow(settings_, programFolder_, *pinning_, source_);
        calendar_->create();
    }
    if (settings_.bShowDeskClock && !clock_) {
        clock_ = newClock();
        clock_->create();
    }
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
    return calendar_ && calendar_->isVisible();
}

void DesktopWidgets::toggleCalendar()
{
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
    if (!calendarShown())
        return;
    calendar_->ReloadTodos();
    calendar_->Redraw();
}

void DesktopWidgets::notesChanged()
{
    if (!calendarShown())
        return;
    calendar_->ReloadNotes();
    calendar_->Redraw();
}

void DesktopWidgets::appointmentsChanged()
{
    if (!calendarShown())
        return;
    calendar_->ReloadAppointments();
    calendar_->Redraw();
}

void DesktopWidgets::everythingChanged()
{
    if (!calendarShown())
        return;
    calendar_->ReloadLists();
    calendar_->Redraw();
}

void DesktopWidgets::dayChanged(const Date& today)
{
    if (!calendarShown())
        return;
    calendar_->SetToday(today);
    calendar_->ReloadLists();
    calendar_->Redraw();
}

void DesktopWidgets::redraw()
{
    if (calendarShown())
        calendar_->Redraw();
}

} // namespace tilvaro::ui
