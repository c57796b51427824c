// The signals are blocked while the thread is made: it starts with all of
// them blocked, and the caller's mask comes back.
#include "platform/worker.h"

#include <signal.h>

namespace qvx {

std::thread start_worker(std::function<void()> body) {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    struct Restore {
        sigset_t* mask;
        ~Restore() { pthread_sigmask(SIG_SETMASK, mask, nullptr); }
    } restore{&old};
    return std::thread(std::move(body));
}

}  // namespace qvx
