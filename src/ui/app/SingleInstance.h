#pragma once
// One running copy per program folder. The first copy holds a lock and
// listens on a local socket of the user's; a later start finds the lock held,
// asks the running copy through the socket to bring its window to the front,
// and ends. The lock is an flock, which the system drops with the process, so
// a copy that was killed leaves nothing that stops the next start; its
// socket file is replaced. Copies on different program folders (TILVARO_HOME)
// are different installations and run side by side.
#include <QObject>
#include <QString>

#include <memory>
#include <string>

class QLocalServer;

namespace tilvaro::ui {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,      // this copy holds the lock
        Other,      // another copy holds it
        Unavailable // no usable runtime folder: the copy runs unguarded
    };

    /// Tries the lock of the program folder in the runtime folder (normally
    /// $XDG_RUNTIME_DIR, see RuntimeFolder). Needs no Qt application object.
    SingleInstance(const std::string& programFolder, const std::string& runtimeFolder);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Role role() const { return role_; }
    /// The socket's path: runtime folder + "tilvaro-" + a digest of the
    /// program folder.
    const std::string& socketPath() const { return socketPath_; }

    /// Another copy: asks it to bring its window to the front and waits up
    /// to timeoutMs for its answer. Needs no Qt application object.
    bool askRunningCopyToRaise(int timeoutMs) const;

    /// What the listening copy allows a connection. A request is one short
    /// line sent at once, so anything longer, slower or more numerous is not
    /// a later start of the program and is dropped: no process of the user's
    /// can grow the running copy's memory or use up its file descriptors.
    struct Limits {
        int maxRequestBytes = 256; // without a line break: dropped
        int idleMs = 2000;         // without a whole request by then: dropped
        int maxConnections = 16;   // open at once; more are closed at once
    };
    /// The first copy: listens on the socket (mode 0600), replacing a stale
    /// one. Each request emits raiseRequested and is answered.
    bool listen();

    /// Lets go of the lock and the socket, so that a copy started now (a
    /// restart) becomes the first one itself.
    void release();

    /// $XDG_RUNTIME_DIR when it is a folder of the user's that others cannot
    /// enter; otherwise nothing (empty).
    static std::string RuntimeFolder();

signals:
    void raiseRequested();

private:
    void onNewConnection();

    std::string socketPath_;
    std::string lockPath_;
    int lockFd_ = -1;
    Role role_ = Role::Unavailable;
    QLocalServer* server_ = nullptr;
    const Limits limits_{};
    int openConnections_ = 0;
};

} // namespace tilvaro::ui
