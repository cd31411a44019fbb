#include "ui/app/SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tilvaro::ui {

namespace {

constexpr char kRequest[] = "raise\n";
constexpr char kAnswer[] = "ok\n";

// The same folder however it is spelled (a relative TILVARO_HOME, a link).
std::string FolderDigest(const std::string& programFolder)
{
    std::string canonical = programFolder;
    if (char* real = ::realpath(programFolder.c_str(), nullptr)) {
        canonical = real;
        std::free(real);
    }
    const QByteArray d =
        QCryptographicHash::hash(QByteArray::fromStdString(canonical), QCryptographicHash::Sha256);
    return d.toHex().left(16).toStdString();
}

// A folder only the user can enter: owned by the user, no access for others.
bool PrivateFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The one request of a later copy: connect, send, wait for the answer.
bool AskOnce(const std::string& path, int timeoutMs)
{
    sockaddr_un addr{};
    if (path.size() >= sizeof addr.sun_path)
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    bool ok =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
        ::send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kRequest - 1);
    if (ok) {
        char buf[sizeof kAnswer] = {};
        size_t got = 0;
        pollfd p{fd, POLLIN, 0};
        while (got < sizeof kAnswer - 1 && ::poll(&p, 1, timeoutMs) == 1) {
            const ssize_t n = ::recv(fd, buf + got, sizeof kAnswer - 1 - got, 0);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        ok = got == sizeof kAnswer - 1 && std::memcmp(buf, kAnswer, got) == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace

std::string SingleInstance::RuntimeFolder()
{
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    const std::string path = dir ? dir : "";
    return PrivateFolder(path) ? path : std::string();
}

SingleInstance::SingleInstance(const std::string& programFolder, const std::string& runtimeFolder)
{
    if (runtimeFolder.empty())
        return;
    std::string base = runtimeFolder;
    if (base.back() != '/')
        base += '/';
    base += "tilvaro-" + FolderDigest(programFolder);
    socketPath_ = base + ".sock";
    lockPath_ = base + ".lock";
    // Close-on-exec: a restarted copy must not inherit (and keep) the lock.
    lockFd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0)
        return;
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
        role_ = Role::First;
        return;
    }
    role_ = errno == EWOULDBLOCK ? Role::Other : Role::Unavailable;
    ::close(lockFd_);
    lockFd_ = -1;
}

SingleInstance::~SingleInstance()
{
    release();
}

bool SingleInstance::askRunningCopyToRaise(int timeoutMs) const
{
    if (role_ != Role::Other)
        return false;
    // The running copy may have taken the lock a moment ago and not be
    // listening yet: try again until the time is up.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (AskOnce(socketPath_, static_cast<int>(std::max<long long>(left.count(), 1))))
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool SingleInstance::listen()
{
    if (role_ != Role::First)
        return false;
    if (server_)
        return server_->isListening();
    // Only a copy holding the lock gets here, so a socket file that exists
    // is a dead copy's.
    QLocalServer::removeServer(QString::fromStdString(socketPath_));
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(QString::fromStdString(socketPath_)))
        return false;
    ::chmod(socketPath_.c_str(), 0600);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
        ++openConnections_;
        connect(peer, &QObject::destroyed, this, [this] { --openConnections_; });
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        const auto drop = [peer] {
            peer->abort();
            peer->deleteLater();
        };
        // Only the user's own processes may ask (the folder is the user's
        // alone, and the peer's credentials say the same).
        ucred cred{};
        socklen_t len = sizeof cred;
        if (openConnections_ > limits_.maxConnections ||
            ::getsockopt(static_cast<int>(peer->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) !=
                0 ||
            cred.uid != ::getuid()) {
            drop();
            continue;
        }
        // Qt reads no more than this from the socket, whatever is sent.
        peer->setReadBufferSize(limits_.maxRequestBytes);
        auto* idle = new QTimer(peer);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, peer, drop);
        idle->start(limits_.idleMs);
        const auto answer = [this, peer, drop] {
            if (!peer->canReadLine()) {
                if (peer->bytesAvailable() >= limits_.maxRequestBytes)
                    drop();
                return;
            }
            if (peer->readLine(limits_.maxRequestBytes).trimmed() == "raise") {
                emit raiseRequested();
                peer->write(kAnswer, sizeof kAnswer - 1);
                peer->flush();
            }
            peer->disconnectFromServer();
        };
        connect(peer, &QLocalSocket::readyRead, this, answer);
        answer(); // the request may have come with the connection
    }
}

void SingleInstance::release()
{
    if (server_) {
        server_->close();
        delete server_;
        server_ = nullptr;
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
    if (role_ == Role::First)
        role_ = Role::Unavailable;
}

} // namespace tilvaro::ui
