#include "ui/app/BackgroundSync.h"

#include "core/sync/Sync.h"
#include "ui/session/AccountSession.h"

#include <QCoreApplication>
#include <QEvent>

namespace tilvaro::ui {

namespace {

bool IsHeldInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

InputHold::InputHold(QObject* parent) : QObject(parent)
{
}

InputHold::~InputHold()
{
    if (held_)
        letGo();
}

void InputHold::hold()
{
    if (held_)
        return;
    held_ = true;
    QCoreApplication::instance()->installEventFilter(this);
}

void InputHold::letGo()
{
    if (!held_)
        return;
    held_ = false;
    QCoreApplication::instance()->removeEventFilter(this);
    // In the order they came, to whoever they were for.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& [receiver, event] : waiting)
        if (receiver)
            QCoreApplication::postEvent(receiver, event.release());
}

bool InputHold::eventFilter(QObject* watched, QEvent* event)
{
    // An event posted by letGo() is not held again: the filter is gone then.
    if (held_ && IsHeldInput(event->type()) && watched->isWidgetType()) {
        waiting_.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
        return true;
    }
    return false;
}

BackgroundSync::BackgroundSync(AccountSession& session, Hooks hooks, std::chrono::milliseconds atLogin,
                               std::chrono::milliseconds afterChange, QObject* parent)
    : QObject(parent), session_(session), hooks_(std::move(hooks)), afterChange_(afterChange), input_(this),
      atLogin_(atLogin)
{
    setObjectName(QStringLiteral("backgroundSync"));
    soon_.setSingleShot(true);
    connect(&soon_, &QTimer::timeout, this, [this] { syncNow(); });
    interval_.setSingleShot(true);
    connect(&interval_, &QTimer::timeout, this, [this] { syncNow(); });
    for (auto signal : {&AccountSession::appointmentsChanged, &AccountSession::todoItemsChanged,
                        &AccountSession::notesChanged})
        connect(&session_, signal, this, &BackgroundSync::changedHere);
    connect(&session_, &AccountSession::calendarsChanged, this, &BackgroundSync::changedHere);
    soon_.start(atLogin);
}

void BackgroundSync::changedHere()
{
    // What the sync itself brought in is no change to send back.
    if (running_)
        return;
    soon_.start(afterChange_);
}

void BackgroundSync::planInterval()
{
    db::Database* db = session_.database();
    const auto account = db ? sync::ReadAccountSettings(*db) : std::nullopt;
    if (!account)
        return;
    interval_.start(std::chrono::minutes(std::max(account->intervalMinutes, 1)));
}

bool BackgroundSync::syncNow()
{
    db::Database* db = session_.database();
    if (running_)
        return false;
    if (heldOff_ || !db) {
        // The dialog syncs, or the file is let go of (a backup) or not yet
        // open: later.
        soon_.start(atLogin_);
        return false;
    }
    std::optional<sync::AccountSettings> account;
    try {
        account = sync::ReadAccountSettings(*db);
    } catch (const std::exception&) {
        account.reset();
    }
    if (!account)
        return false;
    soon_.stop();
    interval_.stop();
    running_ = true;
    if (hooks_.storeTyped)
        hooks_.storeTyped();
    input_.hold();
    sync::SyncSummary summary;
    try {
        const std::unique_ptr<sync::HttpTransport> transport = hooks_.makeTransport();
        sync::SyncOptions options;
        const DateTime now = session_.now();
        options.today = now.date();
        summary = sync::SyncNow(*db, *transport, options, now);
    } catch (const std::exception& e) {
        summary.error = e.what();
    }
    ++syncs_;
    const bool changedHere =
        summary.received || summary.deletedHere || summary.conflicts || summary.calendarsAdded;
    if (changedHere)
        session_.everythingChanged();
    running_ = false;
    input_.letGo();
    if (!summary.ok()) {
        if (!failed_ && hooks_.tellFailure)
            hooks_.tellFailure(QString::fromStdString(sync::SummaryText(summary)).trimmed());
        failed_ = true;
    } else {
        failed_ = false;
    }
    planInterval();
    return true;
}

} // namespace tilvaro::ui
