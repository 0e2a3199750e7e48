// The handlers only make system calls that a handler may make.
#include "cli/signals.h"

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <atomic>

#include "platform/heldtemp.h"

namespace signals {

namespace {

// The handler may read this at any moment while ordinary code stores to it, hence atomic; 0 means
// no child.
std::atomic<pid_t> child{0};
std::atomic<int> lastforwarded{0};
bool pipewasignored = false;  // SIGPIPE as ctrans found it

void onsignal(int sig) {
    if (pid_t pid = child.load(); pid > 0) {
        ::kill(pid, sig);
        lastforwarded.store(sig);
        return;
    }
    dieby(sig);
}

}  // namespace

void install() {
    pipewasignored = ::signal(SIGPIPE, SIG_IGN) == SIG_IGN;
    struct sigaction sa {};
    sa.sa_handler = onsignal;
    sigemptyset(&sa.sa_mask);
    // With these masked, a second ending signal cannot interrupt the handler while it is removing
    // the temporaries.
    for (int sig : platform::kEndingSignals) sigaddset(&sa.sa_mask, sig);
    for (int sig : platform::kEndingSignals) {
        struct sigaction old {};
        // A signal ignored when ctrans started (nohup) stays ignored.
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &sa, nullptr);
    }
}

void forwardto(pid_t pid) {
    // Cleared before the handler can see the new pid, so no signal passed to that child is
    // forgotten; forwardto(0) leaves the value for forwarded() to report.
    if (pid > 0) lastforwarded.store(0);
    child.store(pid);
}

int forwarded() {
    return lastforwarded.load();
}

bool pipeignored() {
    return pipewasignored;
}

void dieby(int sig) {
    platform::removeheldtemps();
    ::signal(sig, SIG_DFL);
    // Inside the handler the signal is masked, so raise() would only leave it pending; unblocking
    // it lets the default action end the process. Were raise() to return, _exit gives 128 + sig,
    // as 143 for SIGTERM (15).
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

void resetforchild(posix_spawnattr_t& attr) {
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so the SIG_IGN from install() must be undone
    // for the child.
    if (!pipewasignored) sigaddset(&defaults, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

}  // namespace signals
