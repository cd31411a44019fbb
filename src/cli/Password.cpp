// Reading a password from standard input: a pipe's first line, or a line
// typed at the terminal without echo.
#include "cli/Commands.h"

#include <csignal>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace tilvaro::cli {

namespace {

// The terminal's settings while the echo is off, so that an interrupt
// does not leave the user's shell without echo. Only the signal handler and
// ReadPassword touch it.
termios savedTerminal;
volatile std::sig_atomic_t echoOff = 0;

extern "C" void restoreAndRaise(int sig)
{
    if (echoOff)
        tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

bool InputIsTerminal(const Context& ctx)
{
    return &ctx.in == &std::cin && isatty(STDIN_FILENO);
}

std::string ReadPassword(Context& ctx, const char* prompt)
{
    const bool terminal = InputIsTerminal(ctx);
    if (terminal) {
        // The echo goes off before the prompt shows: what is typed once the
        // prompt is seen must neither show nor be flushed away (a flush after
        // the prompt would drop a quick typist's line and leave us waiting).
        if (tcgetattr(STDIN_FILENO, &savedTerminal) == 0) {
            for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
                std::signal(sig, restoreAndRaise);
            termios quiet = savedTerminal;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            echoOff = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
        ctx.err << prompt << std::flush;
    }
    std::string line;
    std::getline(ctx.in, line);
    if (echoOff) {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
        echoOff = 0;
    }
    if (terminal)
        ctx.err << "\n"; // the Enter the terminal did not echo
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace tilvaro::cli
