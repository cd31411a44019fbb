/*
 * Posts desktop notifications over D-Bus and routes clicks back to the caller's callback. notify
 * hands out a local id at once and keeps an entry under it in posted_; the reply to the
 * asynchronous call later adds the server's own id, and the server's signals are matched through
 * that. An entry goes away on an error reply, on close or when the server reports the notification
 * closed. The map has no lock, so calls belong on the thread this object lives in.
 */
#include "platform/qt/DBusNotifications.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace tilvaro {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The action a server runs when the notification itself is clicked.
const QString kDefaultAction = QStringLiteral("default");

} // namespace

DBusNotifications::DBusNotifications(QDBusConnection bus, QString appName, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), appName_(std::move(appName))
{
    if (!bus_.isConnected())
        return;
    bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(onActionInvoked(uint, QString)));
    bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(onNotificationClosed(uint, uint)));
}

DBusNotifications::~DBusNotifications()
{
    if (!bus_.isConnected())
        return;
    bus_.disconnect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(onActionInvoked(uint, QString)));
    bus_.disconnect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(onNotificationClosed(uint, uint)));
}

bool DBusNotifications::serviceAvailable() const
{
    if (!bus_.isConnected() || !bus_.interface())
        return false;
    // A running service is the quick answer. One that is not running still counts if the bus can
    // start it on demand, which the Notify call would then do.
    if (bus_.interface()->isServiceRegistered(kService).value())
        return true;
    const QDBusReply<QStringList> activatable = bus_.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kService);
}

DesktopNotifications::Id DBusNotifications::notify(const std::string& summary, const std::string& body,
                                                   const std::string& actionLabel,
                                                   std::function<void()> onAction)
{
    // 0 means that nothing was posted; real ids start at 1, so the two cannot be confused.
    if (!serviceAvailable())
        return 0;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QStringList actions{kDefaultAction, QString::fromStdString(actionLabel)};
    // Order and types make up the D-Bus signature: 0u has to be unsigned and replaces no earlier
    // notification, the empty string is no icon, and -1 leaves the display time to the server.
    call << appName_ << 0u << QString() << QString::fromStdString(summary) << QString::fromStdString(body)
         << actions << QVariantMap{} << -1;
    const Id id = nextId_++;
    posted_[id].onAction = std::move(onAction);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, id](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        // After a failed call no signal can ever name this entry, so it would stay in the map for
        // good.
        if (reply.isError()) {
            posted_.erase(id);
            return;
        }
        onNotifyReply(id, reply.value());
    });
    return id;
}

void DBusNotifications::onNotifyReply(Id id, uint serverId)
{
    const auto it = posted_.find(id);
    if (it == posted_.end())
        return;
    it->second.serverId = serverId;
    // If close(3) came before the reply and the reply says 57, the entry goes and the server is
    // asked to close 57.
    if (it->second.closeRequested) {
        // Withdrawn before the service had said which one it was.
        posted_.erase(it);
        bus_.asyncCall(
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"))
            << serverId);
    }
}

void DBusNotifications::close(Id id)
{
    const auto it = posted_.find(id);
    if (it == posted_.end())
        return;
    // The server can only close what it has numbered. The entry stays, marked, for onNotifyReply
    // to finish the job; erasing it here would leave the notification on screen.
    if (it->second.serverId == 0) {
        it->second.closeRequested = true;
        it->second.onAction = nullptr;
        return;
    }
    // Copied out first, because erasing the entry invalidates the iterator.
    const uint serverId = it->second.serverId;
    posted_.erase(it);
    bus_.asyncCall(
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"))
        << serverId);
}

std::map<DesktopNotifications::Id, DBusNotifications::Posted>::iterator
DBusNotifications::findServerId(uint serverId)
{
    // Entries still waiting for their reply all hold 0, so a signal carrying 0 must match none of
    // them.
    for (auto it = posted_.begin(); it != posted_.end(); ++it)
        if (it->second.serverId == serverId && serverId != 0)
            return it;
    return posted_.end();
}

void DBusNotifications::onActionInvoked(uint serverId, const QString& actionKey)
{
    (void)actionKey; // the only action there is
    // An id that is not in the map, such as another program's notification, is ignored. The entry
    // stays after a click until something closes it.
    const auto it = findServerId(serverId);
    if (it == posted_.end() || !it->second.onAction)
        return;
    // A copy: the action may close the notification and so erase the entry.
    const std::function<void()> action = it->second.onAction;
    action();
}

void DBusNotifications::onNotificationClosed(uint serverId, uint reason)
{
    (void)reason;
    const auto it = findServerId(serverId);
    if (it != posted_.end())
        posted_.erase(it);
}

} // namespace tilvaro
