#pragma once
// DesktopNotifications through the org.freedesktop.Notifications service of
// the session bus (freedesktop.org's notification interface). Calls are
// asynchronous: a slow or hung notification daemon never holds up the
// program, and a bus without the service simply answers with an error.
#include "platform/DesktopNotifications.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <map>

namespace tilvaro {

class DBusNotifications final : public QObject, public DesktopNotifications {
    Q_OBJECT
public:
    /// On the given bus; the session bus by default.
    explicit DBusNotifications(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QString appName = QStringLiteral("Tilvaro"), QObject* parent = nullptr);
    ~DBusNotifications() override;

    Id notify(const std::string& summary, const std::string& body, const std::string& actionLabel,
              std::function<void()> onAction) override;
    void close(Id id) override;

    /// Whether the bus has the service (running or startable on demand).
    bool serviceAvailable() const;

private slots:
    // Slots by signature: the bus delivers its signals only to them.
    void onActionInvoked(uint serverId, const QString& actionKey);
    void onNotificationClosed(uint serverId, uint reason);

private:
    struct Posted {
        uint serverId = 0; // 0 until the service has answered
        bool closeRequested = false;
        std::function<void()> onAction;
    };
    void onNotifyReply(Id id, uint serverId);
    std::map<Id, Posted>::iterator findServerId(uint serverId);

    QDBusConnection bus_;
    QString appName_;
    Id nextId_ = 1;
    std::map<Id, Posted> posted_;
};

} // namespace tilvaro
