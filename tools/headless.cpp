// A platform without a terminal (see headless.h).
#include "headless.h"

namespace qvx {

int64_t HeadlessClock::monotonic_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string HeadlessKeyboard::poll(int) {
    if (sound_.pending) {  // an alert: the program waits for any key
        sound_.pending = false;
        return "\r";
    }
    if (grid) {
        std::string row = row_text(*grid, 24);
        bool waiting = row.find("Waiting for Access") != std::string::npos ||
                       row.find("Write-Protected") != std::string::npos ||
                       row.find("Error Detected") != std::string::npos;
        if (waiting) {  // nobody can fix what failed: give the step up
            ++errors;
            last_error = row;
            return "\t";
        }
    }
    return "";
}

}  // namespace qvx
