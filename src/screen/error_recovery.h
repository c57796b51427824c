// The one guarded path for every file operation: on failure the user is told
// on row 24, the operation is retried (paced, with the clock running) until it
// succeeds, or TAB closes all files and skips it.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace qvx {

struct Console;

struct ErrorRecovery {
    int state = 0;       // 0 none reported, 1 reported and retrying, 2 cancelled
    bool armed = false;  // off only while leaving the program or in a shell
    int passes = 0;      // passes through the handler so far: every one waits for a key
    // Row 24 as the handler last left it (its message), put back whole when
    // a later wait finds something else drawn over it.
    std::array<uint8_t, 80> shown_ch{}, shown_attr{};
    bool shown = false;
};

// The pause between two attempts of a failing operation, waiting for TAB.
inline constexpr int kRetryPauseMs = 100;

// One pass of the handler for a failure with the given error number. Returns
// true to retry the operation, false when the user cancelled it with TAB.
bool handle_error(Console& con, int error);

// Runs op (returning 0 or an error number) until it succeeds; false when the
// user gave it up with TAB (all files are then closed).
template <class Op>
bool guarded(Console& con, Op&& op) {
    for (;;) {
        int e = op();
        if (e == 0) return true;
        if (!handle_error(con, e)) return false;
    }
}

// A look-up (of a name, a directory's entries) for which finding nothing is
// an answer: any other failure goes through the handler. Its last result,
// which after a cancel is the error given up on.
template <class Op>
int guarded_lookup(Console& con, Op&& op) {
    int e = 0;
    guarded(con, [&] {
        e = op();
        return is_missing(e) ? 0 : e;
    });
    return e;
}

// Sets the error state to 0 and arms the handler (the menu bar does this).
void arm_error_handler(Console& con);
void disarm_error_handler(Console& con);

// Plays the alert and waits for any key with the clock running.
void alert_and_wait(Console& con);
// Waits for a key and returns it upper-cased (two characters for an extended key).
std::string wait_answer_key(Console& con);

}  // namespace qvx
