// The system clock: local date and time, and a monotonic clock for pacing.
#pragma once
#include <ctime>

#include "platform/clock.h"

namespace qvx {

// MM-DD-YYYY and HH:MM:SS of a broken-down local time.
std::string date_text(const std::tm& t);
std::string time_text(const std::tm& t);

class SystemClock : public Clock {
public:
    std::string date() override;
    std::string time() override;
    int64_t monotonic_ms() override;
    int ms_to_next_second() override;
};

}  // namespace qvx
