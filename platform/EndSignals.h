#pragma once

#include <functional>

class QObject;

// Calls `handler` on the window's thread when the program is asked to end from outside: SIGTERM
// (the desktop ending the program, `kill`) and SIGHUP (its terminal gone). The signal itself only
// writes a byte into a pipe of the program's own; a notifier on the pipe's other end runs the
// handler among the window's events, where anything may be done. Once per process, for the life
// of `context`; nothing on a system without these signals.
void OnEndSignals(QObject* context, std::function<void()> handler);
