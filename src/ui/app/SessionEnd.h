#pragma once
// The ways the desktop session ends the program from outside: the session
// manager's request to save (logout, shutdown) and the signals SIGTERM,
// SIGINT and SIGHUP. Each is turned into an ordinary Qt signal on the
// user-interface thread, so the program ends through its usual exit sequence.
#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace tilvaro::ui {

class SessionEnd : public QObject {
    Q_OBJECT
public:
    /// Installs the signal handlers (once per process) and watches the
    /// session manager.
    explicit SessionEnd(QObject* parent = nullptr);
    ~SessionEnd() override;

signals:
    /// A termination signal arrived (its number).
    void terminationRequested(int signalNumber);
    /// The session manager asks the program to save its data now.
    void saveRequested();

private:
    void readSignals();
    std::unique_ptr<QSocketNotifier> notifier_;
};

/// Ends every modal window that stands, the topmost first, as if each had
/// been cancelled; the loops that run them return.
void EndModalWindows();

} // namespace tilvaro::ui
