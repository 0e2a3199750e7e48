// How ctrans meets signals. SIGPIPE is ignored: a closed pipe is a write error like any other,
// reported once ctrans has finished its own files. SIGINT, SIGTERM, SIGHUP and SIGQUIT remove
// the temporaries of the run and end ctrans by the same signal; while a program started by --run
// runs, they are passed on to it instead.
#pragma once

#include <spawn.h>
#include <sys/types.h>

namespace signals {

void install();
// While `pid` runs (0: none), the four signals go to it.
void forwardto(pid_t pid);
// The last signal passed on since the last forwardto(pid), or 0.
int forwarded();
// Whether SIGPIPE was ignored when ctrans started (a program started by ctrans inherits that).
bool pipeignored();
// Removes the temporaries and ends the process by `sig` as if it had not been caught.
[[noreturn]] void dieby(int sig);
// Sets `attr` so that a program started by ctrans gets SIGPIPE as ctrans got it, and no signal
// blocked.
void resetforchild(posix_spawnattr_t& attr);

}  // namespace signals
