/*
 * Once registerOn() has run, calls to the object path arrive in handleMessage(), which records
 * them and replies. Tests play the user's part with invokeAction() and expire(), which send
 * signals through emitSignal() on the connection kept by registerOn(), so that has to come first.
 */
#pragma once
// A stand-in for the desktop's notification daemon: the
// org.freedesktop.Notifications service on a bus, recording what it is sent
// and sending the signals a daemon sends when the user acts.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace tilvaro::test {

class FakeNotificationServer final : public QDBusVirtualObject {
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";

    struct Notification {
        uint id = 0;
        QString appName, summary, body;
        QStringList actions;
    };

    /// Takes the service name on the connection; false when it could not.
    bool registerOn(QDBusConnection bus)
    {
        bus_ = bus;
        // The object goes up before the name, so a client that sees the service finds it
        // answering; if the object fails, the name is not taken.
        return bus_.registerVirtualObject(QString::fromLatin1(kPath), this) &&
               bus_.registerService(QString::fromLatin1(kService));
    }
    void unregister()
    {
        bus_.unregisterService(QString::fromLatin1(kService));
        bus_.unregisterObject(QString::fromLatin1(kPath));
    }

    /// The user picked an action of notification id.
    void invokeAction(uint id, const QString& action)
    {
        // The id is not looked up in notifications, so a test can also send an action for a
        // foreign or closed one.
        emitSignal(QStringLiteral("ActionInvoked"), {QVariant::fromValue(id), action});
    }
    /// The daemon closed it (expired, dismissed by the user).
    void expire(uint id) { emitSignal(QStringLiteral("NotificationClosed"), {QVariant::fromValue(id), 1u}); }

    QString introspect(const QString& path) const override
    {
        (void)path;
        // This only describes the interface; handleMessage() does its own matching, so a change to
        // a method has to be made in both places.
        return QStringLiteral(
            "<interface name=\"org.freedesktop.Notifications\">"
            "<method name=\"Notify\"><arg type=\"s\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/>"
            "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/><arg type=\"s\" "
            "direction=\"in\"/>"
            "<arg type=\"as\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/>"
            "<arg type=\"i\" direction=\"in\"/><arg type=\"u\" direction=\"out\"/></method>"
            "<method name=\"CloseNotification\"><arg type=\"u\" direction=\"in\"/></method>"
            "<signal name=\"ActionInvoked\"><arg type=\"u\"/><arg type=\"s\"/></signal>"
            "<signal name=\"NotificationClosed\"><arg type=\"u\"/><arg type=\"u\"/></signal>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QList<QVariant> args = message.arguments();
        // The signature spells out the eight arguments: s, u, s, s, s, as, a{sv}, i. Summary, body
        // and actions are therefore at 3, 4 and 5.
        if (message.member() == QLatin1String("Notify") && args.size() == 8 &&
            message.signature() == QLatin1String("susssasa{sv}i")) {
            Notification n;
            n.id = nextId_++;
            n.appName = args[0].toString();
            n.summary = args[3].toString();
            n.body = args[4].toString();
            n.actions = args[5].toStringList();
            notifications.push_back(n);
            connection.send(message.createReply(QVariant::fromValue(n.id)));
            return true;
        }
        if (message.member() == QLatin1String("CloseNotification") && args.size() == 1) {
            closed.push_back(args[0].toUInt());
            connection.send(message.createReply());
            // In the notification specification reason 3 means closed by a CloseNotification call,
            // while the 1 sent by expire() means expired.
            emitSignal(QStringLiteral("NotificationClosed"), {args[0], 3u});
            return true;
        }
        // Returning false makes Qt answer the caller with an error, which is also what a Notify
        // with the wrong signature gets.
        return false;
    }

    std::vector<Notification> notifications;
    // Ids from CloseNotification calls, in order; expire() adds nothing here.
    std::vector<uint> closed;

private:
    void emitSignal(const QString& name, const QList<QVariant>& args)
    {
        // The service name is passed as the interface, since the two are spelled the same.
        QDBusMessage signal =
            QDBusMessage::createSignal(QString::fromLatin1(kPath), QString::fromLatin1(kService), name);
        signal.setArguments(args);
        bus_.send(signal);
    }

    QDBusConnection bus_{QString()};
    // The first notification gets 41 and each later one the next number, even if the call asked to
    // replace an earlier one.
    uint nextId_ = 41;
};

} // namespace tilvaro::test
