// A platform without a terminal (see headless.h).
#include "headless.h"

#include "platform/linux/signals.h"

namespace qvx {

int HeadlessProcess::termination_requested() { return signals::termination_signal(); }

int64_t HeadlessClock::monotonic_ms() { return system_.monotonic_ms(); }

std::string HeadlessKeyboard::poll(int timeout_ms) {
    if (sound_.pending) {  // an alert: the program waits for any key
        sound_.pending = false;
        return "\r";
    }
    // A waiting poll with a failure on hand is the retry loop of the error
    // handling (after a first cancel it retries without a message): nobody
    // can mend what failed, so the step is given up.
    if (timeout_ms > 0 && grid) {
        std::string row = row_text(*grid, 24);
        bool shown = row.find("Waiting for Access") != std::string::npos ||
                     row.find("Write-Protected") != std::string::npos;
        if (shown || (errors_state && *errors_state != 0)) {
            ++errors;
            if (shown && first_error.empty()) first_error = row;
            return "\t";
        }
    }
    return "";
}

}  // namespace qvx
