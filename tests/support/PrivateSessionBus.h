#pragma once
// A D-Bus daemon of the test's own, so that nothing reaches the desktop the
// tests run from, and connections to it. It has a configuration of its own
// with an empty service folder: with the system's session configuration
// (dbus-daemon --session) every service the machine installs is activatable,
// and a notification daemon such as dunst would start and answer in place of
// the tests' own fake.
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tilvaro::test {

class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        const QString services = folder_.filePath(QStringLiteral("services"));
        const QString config = folder_.filePath(QStringLiteral("bus.conf"));
        if (!folder_.isValid() || !QDir().mkpath(services) || !writeConfig(config, services))
            return;
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                       QStringLiteral("--nosyslog"), QStringLiteral("--print-address=1")});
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
    // A session bus as the system's session configuration makes one, minus
    // the service folders: the given one, which stays empty.
    bool writeConfig(const QString& path, const QString& services) const
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        const QString text =
            QStringLiteral(
                "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig>\n"
                "  <type>session</type>\n"
                "  <keep_umask/>\n"
                "  <listen>unix:dir=%1</listen>\n"
                "  <auth>EXTERNAL</auth>\n"
                "  <servicedir>%2</servicedir>\n"
                "  <policy context=\"default\">\n"
                "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                "    <allow eavesdrop=\"true\"/>\n"
                "    <allow own=\"*\"/>\n"
                "  </policy>\n"
                "</busconfig>\n")
                .arg(folder_.path().toHtmlEscaped(), services.toHtmlEscaped());
        return file.write(text.toUtf8()) > 0 && file.flush();
    }

    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

} // namespace tilvaro::test
