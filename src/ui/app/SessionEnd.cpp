#include "ui/app/SessionEnd.h"

#include <QApplication>
#include <QDialog>
#include <QSessionManager>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tilvaro::ui {

namespace {

// The handler only writes the signal's number into a pipe (async-signal-safe);
// the user-interface thread reads it through a socket notifier.
int g_pipe[2] = {-1, -1};

void onSignal(int signo)
{
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(signo);
    (void)!write(g_pipe[1], &b, 1);
    errno = saved;
}

bool installHandlers()
{
    if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaction(s, &sa, nullptr);
    return true;
}

} // namespace

SessionEnd::SessionEnd(QObject* parent) : QObject(parent)
{
    if (installHandlers()) {
        notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &SessionEnd::readSignals);
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Saving must happen inside the request: the session may end the
        // process right after it returns.
        connect(
            app, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { emit saveRequested(); }, Qt::DirectConnection);
    }
}

SessionEnd::~SessionEnd()
{
    // Later signals keep arriving in the pipe and are read by the next
    // watcher, if any; the default action is not restored, so a signal during
    // the final save cannot cut it short.
}

void EndModalWindows()
{
    // A dialog that is done hides at once, so the next one below becomes the
    // active modal window; a modal window that is no dialog is closed.
    QWidget* last = nullptr;
    while (QWidget* w = QApplication::activeModalWidget()) {
        if (w == last)
            break; // it refused to go
        last = w;
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->done(QDialog::Rejected);
        else
            w->close();
    }
}

void SessionEnd::readSignals()
{
    unsigned char b = 0;
    while (read(g_pipe[0], &b, 1) == 1)
        emit terminationRequested(b);
}

} // namespace tilvaro::ui
