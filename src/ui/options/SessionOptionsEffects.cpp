/*
 * Turns the options dialog's calls into actions on the desktop widgets, the tray, the start entry
 * and the main window's hooks. Each target may be absent, so it is tested on every call, and the
 * queries then answer with a fixed value. The proxy and automatic login work on the shared
 * settings instead, so the dialog has to store its new proxy values before it reports them.
 */
#include "ui/options/SessionOptionsEffects.h"

#include "core/settings/Settings.h"
#include "platform/Services.h"
#include "ui/tray/TrayController.h"
#include "ui/widgets/desktop/DesktopWidgets.h"

#include <QNetworkProxy>

namespace tilvaro::ui {

namespace {

// Calling an empty std::function throws std::bad_function_call, so an unset hook is skipped here.
void run(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

} // namespace

void ApplyProxySettings(const Settings& settings)
{
    // A proxy switched on with an empty address also counts as none. NoProxy is set explicitly so
    // that it replaces a proxy set earlier.
    if (!settings.bProxy || settings.ProxyIP.empty()) {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        return;
    }
    // The cast keeps the low 16 bits, so a port of 65616 would become 80.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(
        QNetworkProxy::HttpProxy, QString::fromStdString(settings.ProxyIP),
        static_cast<quint16>(settings.ProxyPort), QString::fromStdString(settings.ProxyUserName),
        QString::fromStdString(settings.ProxyPwd)));
}

// The widgets and the tray are held in QPointers, which turn null when those objects are
// destroyed. The start entry is a plain pointer and, like the settings, must outlive this object.
SessionOptionsEffects::SessionOptionsEffects(Settings& settings, DesktopWidgets* desktop,
                                             TrayController* tray, platform::AutoStart* autoStart,
                                             OptionsMainHooks hooks)
    : settings_(settings), desktop_(desktop), tray_(tray), autoStart_(autoStart), hooks_(std::move(hooks))
{
}

void SessionOptionsEffects::desktopCalendarLookChanged()
{
    if (desktop_ && desktop_->calendar() && desktop_->calendar()->isVisible())
        desktop_->calendar()->Redraw();
}

void SessionOptionsEffects::desktopClockLookChanged()
{
    if (desktop_ && desktop_->clock() && desktop_->clock()->isVisible())
        desktop_->clock()->RefreshClock();
}

void SessionOptionsEffects::restoreDataFile()
{
    run(hooks_.restoreDataFile);
}

void SessionOptionsEffects::changePassword()
{
    run(hooks_.changePassword);
}

void SessionOptionsEffects::compactDataFile()
{
    run(hooks_.compactDataFile);
}

bool SessionOptionsEffects::hotKeysAvailable() const
{
    return tray_ && tray_->hotKeysAvailable();
}

bool SessionOptionsEffects::hotKeyHeldElsewhere(int value)
{
    return tray_ && tray_->hotKeyHeldElsewhere(value);
}

std::array<bool, 4> SessionOptionsEffects::replaceHotKeys(const std::array<int, 4>& values)
{
    // Without a tray no key is registered, so all four report false.
    if (!tray_)
        return {false, false, false, false};
    return tray_->ReplaceHotKeys(values);
}

void SessionOptionsEffects::trayHintChanged()
{
    if (tray_) {
        tray_->hover(false);
        tray_->refreshSummary();
    }
}

bool SessionOptionsEffects::applyAutoStart(bool on)
{
    // False means failure to the caller, so a session without a start entry reports success.
    return !autoStart_ || autoStart_->setAutoStart(on);
}

void SessionOptionsEffects::autoLoginChanged(bool on)
{
    // Kept only while automatic login is on, as at login.
    settings_.LoginPassWd = on && hooks_.passwordDigest ? hooks_.passwordDigest() : std::string();
}

void SessionOptionsEffects::sidebarShownChanged()
{
    run(hooks_.showOrHideSidebar);
}

void SessionOptionsEffects::sidebarSideChanged()
{
    run(hooks_.placeSidebar);
}

void SessionOptionsEffects::weekNumbersChanged()
{
    run(hooks_.showWeekNumbers);
}

void SessionOptionsEffects::windowFrameChanged()
{
    run(hooks_.refreshSkin);
}

void SessionOptionsEffects::openSync()
{
    run(hooks_.openSync);
}

void SessionOptionsEffects::proxyChanged()
{
    ApplyProxySettings(settings_);
}

void SessionOptionsEffects::desktopWidgetsChanged()
{
    // The clock is refreshed only while visible, but everythingChanged() is called regardless of
    // visibility.
    if (!desktop_)
        return;
    if (desktop_->clock() && desktop_->clock()->isVisible())
        desktop_->clock()->RefreshClock();
    desktop_->everythingChanged();
}

void SessionOptionsEffects::refreshPanels()
{
    run(hooks_.refreshPanels);
}

} // namespace tilvaro::ui
