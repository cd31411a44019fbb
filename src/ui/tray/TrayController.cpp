#include "ui/tray/TrayController.h"

#include "core/settings/Settings.h"
#include "core/tray/TraySummary.h"
#include "platform/GlobalHotKeys.h"
#include "ui/tray/TrayDayIcon.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QSystemTrayIcon>

namespace tilvaro::ui {

namespace {

// The icon's own window on trays that embed it (XEmbed): it hears the mouse
// enter and leave, which trays speaking StatusNotifierItem never report.
bool isTrayIconWindow(const QObject* o)
{
    static const QString name = QStringLiteral("QSystemTrayIconSys");
    return o->isWidgetType() &&
           (o->objectName() == name || QLatin1String(o->metaObject()->className()) == name);
}

} // namespace

TrayController::TrayController(Settings& settings, platform::GlobalHotKeys& keys,
                               std::function<void()> trimWorkingSet, TrayHooks hooks, QObject* parent)
    : QObject(parent), settings_(settings), trimWorkingSet_(std::move(trimWorkingSet)),
      hooks_(std::move(hooks)), hotKeys_(keys), balloons_(nullptr)
{
    hotKeys_.OnHotKeyPressed = [this](int value, int id) { hotKeyPressed(value, id); };
    menu_ = std::make_unique<TrayMenu>(
        settings_, [this] { return hotKeys_.available(); }, hooks_.menu);
    // Memory is handed back once after a burst of work, not on a clock: an
    // idle program in the tray does not wake for it.
    tm_men.setSingleShot(true);
    tm_men.setInterval(kTrimDelayMs);
    connect(&tm_men, &QTimer::timeout, this, [this] {
        if (trimWorkingSet_)
            trimWorkingSet_();
    });
    summaryTimer_.setInterval(60 * 1000);
    connect(&summaryTimer_, &QTimer::timeout, this, &TrayController::refreshSummary);
}

TrayController::~TrayController()
{
    // The application object may already be gone when the controller is destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
    if (balloon_)
        balloon_->close();
}

void TrayController::createIcon(int dayOfMonth)
{
    if (icon_)
        return;
    day_ = dayOfMonth;
    icon_ = new QSystemTrayIcon(DayIcon(day_), this);
    icon_->setToolTip(hooks_.title);
    icon_->setContextMenu(menu_.get());
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) &&
            hooks_.menu.showMainWindow)
            hooks_.menu.showMainWindow();
    });
    summaryTimer_.start();
    qApp->installEventFilter(this);
    refreshSummary();
    icon_->show();
}

void TrayController::setDay(int dayOfMonth)
{
    if (dayOfMonth == day_)
        return;
    // The day is remembered even before there is an icon, though createIcon() sets it again from
    // its own argument.
    day_ = dayOfMonth;
    if (icon_)
        icon_->setIcon(DayIcon(day_));
    refreshSummary();
}

bool TrayController::trayAvailable() const
{
    return icon_ && icon_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

QString TrayController::summaryText() const
{
    if (!hooks_.summaryLines)
        return QString();
    QStringList lines;
    for (const std::string& line : hooks_.summaryLines())
        lines << QString::fromStdString(line);
    return lines.join(QLatin1Char('\n'));
}

void TrayController::refreshSummary()
{
    if (!icon_)
        return;
    // Trays that report no hover (StatusNotifierItem) still show a tooltip:
    // it carries the summary whenever the balloon would.
    const QString tip = settings_.bShowTrayHintBallon ? summaryText() : QString();
    icon_->setToolTip(tip.isEmpty() ? hooks_.title : tip);
    if (balloon_)
        hover(true);
}

void TrayController::hover(bool entered)
{
    // A balloon deletes itself some time after close(), so the pointer is cleared by hand. This
    // also keeps a repeated enter from stacking two balloons.
    if (balloon_) {
        balloon_->close();
        balloon_ = nullptr;
    }
    if (!entered || !icon_ || !settings_.bShowTrayHintBallon)
        return;
    balloons_.Title = QString::fromLatin1(kTraySummaryTitle);
    balloons_.Text = summaryText().split(QLatin1Char('\n'));
    balloons_.Type = BalloonType::blnInfo;
    balloons_.Duration = 60 * 1000;
    // The bubble opens towards the middle of the screen from the icon.
    const QRect at = icon_->geometry();
    const QScreen* s = QGuiApplication::screenAt(at.center());
    const QRect screen = s ? s->geometry() : QRect(0, 0, 1024, 768);
    // On a 1920 by 1080 screen an icon centred at (1800, 1060) is in the lower right, so the
    // balloon gets blnTop and blnLeft and opens up and to the left.
    const bool upperHalf = at.center().y() < screen.center().y();
    const bool rightHalf = at.center().x() > screen.center().x();
    balloons_.Vertical = upperHalf ? BalloonVert::blnBottom : BalloonVert::blnTop;
    balloons_.Horizontal = rightHalf ? BalloonHoriz::blnLeft : BalloonHoriz::blnRight;
    // In the upper left the arrow points at the middle of the icon's lower edge instead of its
    // corner; the bubble still runs down and to the right.
    if (upperHalf && !rightHalf)
        balloons_.Horizontal = BalloonHoriz::blnMiddle;
    balloon_ = balloons_.ShowAtRect(at);
}

void TrayController::memoryFreed()
{
    tm_men.start();
}

bool TrayController::eventFilter(QObject* watched, QEvent* event)
{
    // Where large frees happen: a window goes (an editor, a dialog, a
    // reminder, the main window to the tray; its widgets and pictures with
    // it), or the user has just made the program work. Menus and tooltips
    // come and go too often to count.
    switch (event->type()) {
    case QEvent::Hide:
        if (watched->isWidgetType()) {
            const auto* w = static_cast<const QWidget*>(watched);
            if (w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                memoryFreed();
        }
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
        if (watched->isWidgetType())
            memoryFreed();
        break;
    default:
        break;
    }
    if (icon_ && isTrayIconWindow(watched)) {
        switch (event->type()) {
        case QEvent::Enter:
            hover(true);
            break;
        case QEvent::Leave:
            hover(false);
            break;
        case QEvent::ToolTip:
            // The balloon shows the same text; one of them is enough.
            if (settings_.bShowTrayHintBallon)
                return true;
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TrayController::RegisterHotKeys()
{
    const int values[4] = {settings_.ShowMainWindowHotKey, settings_.CreateNewNoteHotKey,
                           settings_.AddPlanHotKey, settings_.AddTodoHotKey};
    for (int i = 0; i < 4; ++i) {
        // Each old key is released before its slot is filled, so this can run again after the
        // settings change. The slot order must match the one hotKeyPressed() tests.
        hotKeys_.RemoveHotKey(ids_[i]);
        ids_[i] = hotKeys_.AddHotKey(values[i]);
    }
}

std::array<bool, 4> TrayController::ReplaceHotKeys(const std::array<int, 4>& values)
{
    const std::array<int, 4> current = {settings_.ShowMainWindowHotKey, settings_.CreateNewNoteHotKey,
                                        settings_.AddPlanHotKey, settings_.AddTodoHotKey};
    std::array<bool, 4> change{};
    for (size_t i = 0; i < 4; ++i) {
        // A key that could not be had before is tried again.
        change[i] = values[i] != current[i] || ids_[i] == 0;
        if (change[i]) {
            hotKeys_.RemoveHotKey(ids_[i]);
            ids_[i] = 0;
        }
    }
    std::array<bool, 4> done{};
    for (size_t i = 0; i < 4; ++i) {
        if (change[i])
            ids_[i] = hotKeys_.AddHotKey(values[i]);
        done[i] = ids_[i] != 0 || values[i] == 0;
    }
    return done;
}

void TrayController::hotKeyPressed(int value, int id)
{
    (void)value;
    // An unregistered slot also holds 0, so without this check an id of 0 would match such a slot
    // and run its command.
    if (id == 0)
        return;
    const std::function<void()>* run = nullptr;
    if (id == ids_[0])
        run = &hooks_.toggleMainWindow;
    else if (id == ids_[1])
        run = &hooks_.menu.newNote;
    else if (id == ids_[2])
        run = &hooks_.menu.newAppointment;
    else if (id == ids_[3])
        run = &hooks_.menu.newTodoItem;
    if (run && *run)
        (*run)();
}

void TrayController::shutDown()
{
    tm_men.stop();
    summaryTimer_.stop();
    hover(false);
    if (icon_)
        icon_->hide();
}

} // namespace tilvaro::ui
