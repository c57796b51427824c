// The system clock.
#include "platform/linux/system_clock.h"

#include <chrono>
#include <cstdio>

namespace qvx {

namespace {

// The time shown and the wake-up for the next second come from this one
// clock: time() reads a coarser clock that turns its second a few
// milliseconds later, so a wake-up at the tick would still read the old one.
struct timespec realtime_now() {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts;
}

std::tm local_now() {
    const std::time_t t = realtime_now().tv_sec;
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

std::string date_text(const std::tm& t) {
    char b[32];
    std::snprintf(b, sizeof b, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, (t.tm_year + 1900) % 10000);
    return b;
}

std::string time_text(const std::tm& t) {
    char b[32];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return b;
}

std::string SystemClock::date() { return date_text(local_now()); }
std::string SystemClock::time() { return time_text(local_now()); }

int64_t SystemClock::monotonic_ms() {
    // Read after every order: the coarse clock costs a few nanoseconds, and
    // its tick of a few milliseconds is far finer than any interval it paces.
    struct timespec ts {};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) != 0) clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int SystemClock::ms_to_next_second() {
    // One millisecond past the tick, so the wake-up reads the new second.
    const int left = 1000 - static_cast<int>(realtime_now().tv_nsec / 1000000) + 1;
    return left > 1000 ? 1000 : left;
}

}  // namespace qvx
