#pragma once
// The CalDAV sync while the main window is open: a few seconds after the
// login, every interval the account's sync settings name, and a few seconds
// after a change stored here. Its requests wait in local event loops, so the
// user's keys and clicks meanwhile are held and handed on once the sync has
// committed: nothing typed lands inside the sync's batch (a failed sync rolls
// that back) and nothing typed is lost. Offline or refused, the changes wait
// for the next sync and the user is told once, not at every interval.
#include "core/sync/Http.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QEvent;

namespace tilvaro::ui {

class AccountSession;

/// Holds the program's keyboard and mouse button input while held, and
/// hands it on, in its order, when let go.
class InputHold : public QObject {
    Q_OBJECT
public:
    explicit InputHold(QObject* parent = nullptr);
    ~InputHold() override;
    void hold();
    void letGo();
    bool held() const { return held_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool held_ = false;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> waiting_;
};

class BackgroundSync : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        /// A transport for one sync (the proxy of the settings applies).
        std::function<std::unique_ptr<sync::HttpTransport>()> makeTransport;
        /// Stores what is typed (notes, sticky notes) before the sync.
        std::function<void()> storeTyped;
        /// Says a failed sync (once, until a sync succeeds again).
        std::function<void(const QString& why)> tellFailure;
    };

    BackgroundSync(AccountSession& session, Hooks hooks, std::chrono::milliseconds atLogin,
                   std::chrono::milliseconds afterChange, QObject* parent = nullptr);

    /// One sync now, when the account syncs with a server; false when it
    /// has none (or a sync runs already).
    bool syncNow();
    int syncs() const { return syncs_; }
    /// While the sync dialog syncs itself, none runs here.
    void holdOff(bool on) { heldOff_ = on; }

private:
    void changedHere();
    void planInterval();

    AccountSession& session_;
    Hooks hooks_;
    std::chrono::milliseconds afterChange_;
    QTimer soon_;
    QTimer interval_;
    InputHold input_;
    bool running_ = false;
    bool heldOff_ = false;
    std::chrono::milliseconds atLogin_;
    bool failed_ = false;
    int syncs_ = 0;
};

} // namespace tilvaro::ui
