// Progress line.
#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace qvx::print {

// Prints a status line that update() rewrites, paced by a steady clock: next_ holds the earliest
// time for another, first set one second after construction, so a short print shows nothing.
Progress::Progress(std::string name, uint64_t pages)
    : name_(std::move(name)), pages_(pages), start_(Clock::now()),
      next_(start_ + std::chrono::seconds(1)), tty_(::isatty(STDERR_FILENO) == 1) {}

void Progress::update(uint64_t done) {
    const auto now = Clock::now();
    if (now < next_) return;
    next_ = now + (tty_ ? std::chrono::milliseconds(200) : std::chrono::milliseconds(5000));
    // Because next_ starts at start_ plus one second, seconds is at least 1 here and the rate
    // below cannot divide by zero.
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // Rounds down: 2 of 3 pages give 66.
    const int percent = pages_ ? static_cast<int>(done * 100 / pages_) : 100;
    std::fprintf(stderr, "%sqvxprint: %s: page %llu of %llu (%d%%, %.0f pages/s)%s",
                 tty_ ? "\r" : "", name_.c_str(), static_cast<unsigned long long>(done),
                 static_cast<unsigned long long>(pages_), percent, done / seconds,
                 tty_ ? "\033[K" : "\n");
    std::fflush(stderr);
    shown_ = true;
}

// On a terminal the line is cleared, so the final message stands alone.
void Progress::done() {
    if (shown_ && tty_) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
    shown_ = false;
}

}  // namespace qvx::print
