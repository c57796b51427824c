// The progress line on standard error: shown once a print has run for a
// second, refreshed a few times a second on a terminal (a line every few
// seconds otherwise), and cleared from the terminal when the print is done.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace qvx::print {

class Progress {
public:
    Progress(std::string name, uint64_t pages);
    void update(uint64_t pages_done);
    void done();

private:
    using Clock = std::chrono::steady_clock;
    std::string name_;
    uint64_t pages_;
    Clock::time_point start_, next_;
    bool tty_;
    bool shown_ = false;
};

}  // namespace qvx::print
