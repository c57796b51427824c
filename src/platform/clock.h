// Clock service: system date and time in the forms the program shows.
#pragma once
#include <cstdint>
#include <string>

namespace qvx {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::string date() = 0;        // MM-DD-YYYY
    virtual std::string time() = 0;        // HH:MM:SS, 24-hour
    virtual int64_t monotonic_ms() = 0;    // for pacing and screen refresh
    // Milliseconds until the clock's seconds next change (1 to 1000).
    virtual int ms_to_next_second() = 0;
};

}  // namespace qvx
