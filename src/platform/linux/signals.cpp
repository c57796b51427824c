// Signal handling with flags only; the work happens at the next poll.
#include "platform/linux/signals.h"

#include <unistd.h>

namespace qvx::signals {

namespace {

volatile sig_atomic_t g_termination = 0;
volatile sig_atomic_t g_resize = 0;
volatile sig_atomic_t g_suspend = 0;
EmergencyRestore g_restore = nullptr;
bool g_installed = false;

constexpr int kTerminating[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kFatal[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
constexpr int kOther[] = {SIGWINCH, SIGCONT, SIGTSTP};

// The longest a second request waits for the program to finish its final
// write-out and leave by itself.
constexpr unsigned kLastWaitSeconds = 1;
volatile sig_atomic_t g_waiting = 0;

void on_terminate(int sig) {
    if (g_termination != 0) {
        // A second request: the program is saving its output, or did not
        // get to its poll. It has a second to leave by itself; then the
        // alarm ends it with the status of the first request.
        if (!g_waiting) {
            g_waiting = 1;
            alarm(kLastWaitSeconds);
        }
        return;
    }
    g_termination = sig;
}

void on_alarm(int) {
    if (!g_waiting) return;
    if (g_restore) g_restore();
    _exit(128 + g_termination);
}

void on_fatal(int sig) {
    if (g_restore) g_restore();
    signal(sig, SIG_DFL);
    raise(sig);
}

void on_other(int sig) {
    if (sig == SIGTSTP)
        g_suspend = 1;
    else
        g_resize = 1;
}

void set(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

void install() {
    // Fatal signals run their handler on a stack of their own (a stack
    // overflow must still restore the terminal).
    static char alt_stack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = alt_stack;
    ss.ss_size = sizeof alt_stack;
    sigaltstack(&ss, nullptr);
    for (int s : kTerminating) set(s, on_terminate, 0);  // no SA_RESTART: poll() wakes
    set(SIGALRM, on_alarm, SA_RESTART);
    for (int s : kFatal) set(s, on_fatal, SA_ONSTACK | SA_RESETHAND);
    for (int s : kOther) set(s, on_other, SA_RESTART);
    signal(SIGPIPE, SIG_IGN);
    // A file-size limit makes the write fail (EFBIG) like a full disk, for
    // the error handling to report, instead of ending the program.
    signal(SIGXFSZ, SIG_IGN);
    g_installed = true;
}

void reset_to_default() {
    for (int s : kTerminating) signal(s, SIG_DFL);
    signal(SIGALRM, SIG_DFL);
    for (int s : kFatal) signal(s, SIG_DFL);
    for (int s : kOther) signal(s, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    signal(SIGTTOU, SIG_DFL);
    g_installed = false;
}

bool installed() { return g_installed; }

int termination_signal() { return g_termination; }

bool take_resize() {
    if (!g_resize) return false;
    g_resize = 0;
    return true;
}

bool take_suspend() {
    if (!g_suspend) return false;
    g_suspend = 0;
    return true;
}

void set_emergency_restore(EmergencyRestore restore) { g_restore = restore; }

ChildGuard::ChildGuard() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGINT, &ign, &int_);
    sigaction(SIGQUIT, &ign, &quit_);
    sigaction(SIGTSTP, &ign, &tstp_);
    sigaction(SIGTTOU, &ign, &ttou_);
}

ChildGuard::~ChildGuard() {
    sigaction(SIGINT, &int_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
    sigaction(SIGTSTP, &tstp_, nullptr);
    sigaction(SIGTTOU, &ttou_, nullptr);
}

}  // namespace qvx::signals
