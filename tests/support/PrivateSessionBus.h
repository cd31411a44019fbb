#pragma once
// A D-Bus daemon of the test's own (dbus-daemon --session), so that nothing
// reaches the desktop the tests run from, and connections to it.
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tilvaro::test {

class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nosyslog"),
                       QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted(5000))
            return;
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateSessionBus()
    {
        for (const QString& name : names_)
            QDBusConnection::disconnectFromBus(name);
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000))
            daemon_.kill();
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool running() const { return !address_.isEmpty(); }
    QString address() const { return address_; }

    /// A new connection to the bus under a name of its own.
    QDBusConnection connect(const QString& name)
    {
        const QString unique = name + QString::number(reinterpret_cast<quintptr>(this));
        names_ << unique;
        return QDBusConnection::connectToBus(address_, unique);
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

} // namespace tilvaro::test
