// Signal handling: async-signal-safe flags the program acts on at its next
// poll, and a last-resort terminal restore for fatal signals.
#pragma once
#include <csignal>

namespace qvx::signals {

// Installs the handlers: SIGINT, SIGTERM, SIGHUP request termination (a
// second request gives the program a second to finish, then ends it with
// 128 + the first one's number);
// SIGWINCH and SIGCONT ask for a redraw; SIGTSTP asks for a suspend;
// SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT restore and re-raise;
// SIGPIPE and SIGXFSZ are ignored (the failing call reports them).
void install();
// Puts every handled signal back to its default (before exec, in a child).
void reset_to_default();
// True while the handlers of install() are in place.
bool installed();

// The first terminating signal that arrived, or 0.
int termination_signal();
// True once per SIGWINCH/SIGCONT (the flag is cleared by reading it).
bool take_resize();
bool take_suspend();

// Bytes to write and a tty state to set when a fatal signal or a second
// termination request arrives before the program could restore the terminal.
// restore() is called from the handler and must be async-signal-safe.
using EmergencyRestore = void (*)();
void set_emergency_restore(EmergencyRestore restore);

// While a child (the shell) owns the terminal, the keyboard signals are ignored
// here as system() does; the guard puts the handlers back.
class ChildGuard {
public:
    ChildGuard();
    ~ChildGuard();
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;

private:
    struct sigaction int_{}, quit_{}, tstp_{}, ttou_{};
};

}  // namespace qvx::signals
