/*
 * Turns SIGTERM and SIGINT into an ordinary call on the event loop. The handler writes one byte to
 * a non-blocking socket pair, the notifier wakes on the other end, and its slot drains the bytes,
 * disarms both signals and runs the exit procedure. The pair must exist before the handlers are
 * installed, since the handler writes to it.
 */
#include "core/TerminationSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace brivon {

namespace {

int g_pipe[2] = {-1, -1};

constexpr int kSignals[] = {SIGTERM, SIGINT};

extern "C" void onTerminationSignal(int signal) {
    // Only async-signal-safe calls here; errno belongs to the code the signal interrupted.
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

bool EndOnTerminationSignals(std::function<void()> exitProcedure) {
    // The pair doubles as the "already set up" mark; a repeated call does not keep its procedure.
    if (g_pipe[0] >= 0) return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        std::fprintf(stderr, "The termination signals cannot be taken: %s\n", std::strerror(errno));
        return false;
    }
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, exitProcedure = std::move(exitProcedure)] {
                         char bytes[16];
                         // Non-blocking, so the loop ends once the socket is empty instead of
                         // hanging the UI thread: 20 waiting bytes are read as 16 and 4, for a
                         // single exit.
                         while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
                         }
                         // The exit runs once; it may turn the event loop, where a second
                         // signal must not start it again.
                         notifier->setEnabled(false);
                         for (const int s : kSignals) std::signal(s, SIG_DFL);
                         exitProcedure();
                     });
    struct sigaction action {};
    action.sa_handler = &onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals) {
        if (::sigaction(s, &action, nullptr) != 0) {
            std::fprintf(stderr, "The termination signals cannot be taken: %s\n",
                         std::strerror(errno));
            return false;
        }
    }
    return true;
}

}  // namespace brivon
