/*
 * Turns SIGTERM and SIGHUP into an ordinary call from the event loop: the signal handler writes a
 * byte into a non-blocking pipe, and a notifier on the read end empties the pipe and runs the
 * caller's handler. Both halves share the pipe's descriptors, so the pipe exists before the
 * signals are hooked.
 */
#include "platform/EndSignals.h"

#include <QObject>

#ifndef _WIN32
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

#ifndef _WIN32
namespace {

int g_pipe[2] = {-1, -1};

extern "C" void NoteEndSignal(int)
{
    // Only what is safe in a signal handler: one write, the error number kept.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void OnEndSignals(QObject* context, std::function<void()> handler)
{
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [handler = std::move(handler)] {
                         char bytes[16];
                         // Reads until nothing is left, so that several signals noted before this
                         // turn run the handler once; the non-blocking read end is what lets the
                         // loop stop.
                         while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
                         }
                         handler();
                     });
    struct sigaction action = {};
    action.sa_handler = NoteEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    // With the context gone nothing would answer: the signals end the program again.
    QObject::connect(context, &QObject::destroyed, [] {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
    });
}
#else
void OnEndSignals(QObject*, std::function<void()>) {}
#endif
