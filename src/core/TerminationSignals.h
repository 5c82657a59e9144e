#pragma once
// SIGTERM and SIGINT (a system shutdown, a service stop, Ctrl+C) end a program as its own exit
// does, never as a crash: the signal handler only writes the signal's number to a socket pair,
// and a notifier on the UI thread reads it and calls the program's exit procedure from the event
// loop. Once that procedure has begun, a second signal ends the process the system's way.
//
// UI thread only, once per process, after the application object exists.

#include <functional>

namespace brivon {

// `exitProcedure` runs on the UI thread for the first SIGTERM or SIGINT. False when the signals
// could not be taken (the reason goes to the standard error).
bool EndOnTerminationSignals(std::function<void()> exitProcedure);

}  // namespace brivon
