// Error recovery: report once, retry paced with the clock running, TAB skips.
#include "screen/error_recovery.h"

#include "core/constants.h"
#include "core/number.h"
#include "screen/console.h"
#include "screen/keyboard.h"
#include "screen/print.h"

namespace qvx {

namespace {

void report(Console& con, int error) {
    clear_prompt_line(con);
    print_at(con, 24, 1, 7, pad("(" + number_text(static_cast<float>(error)) + " ) Error Detected...", 78));
    print_at(con, 24, 68, 2, Text(kTabExit) + ".");
    if (error == kPermissionDenied) {
        print_at(con, 24, 1, 7, "Disk is Write-Protected." + Text(kPressAnyKey));
        alert_and_wait(con);
    } else {
        print_at(con, 24, 1, 135, pad("Waiting for Access...", 78));
        print_at(con, 24, 68, 2, Text(kTabExit) + ".");
    }
}

}  // namespace

bool handle_error(Console& con, int error) {
    if (!con.errors.armed) return false;  // not ours to handle: give the step up
    ++con.errors.passes;
    if (con.errors.state == 0) {
        report(con, error);
        con.errors.state = 1;
        con.keys.last_key.clear();
        con.keys.last_scan.clear();
    } else if (con.errors.state == 2) {
        // Retried without a message after a cancel: the run stands still,
        // and row 24 still says that TAB gives the step up.
        print_at(con, 24, 68, 2, Text(kTabExit) + ".");
    }
    Text k = poll_key(con, kRetryPauseMs);
    if (k == "\t") {
        show_prompt(con, "Function Canceled. Data Not Saved." + Text(kPressAnyKey));
        alert_and_wait(con);
        con.errors.state = 2;
        con.platform.fs.close_all();
        return false;
    }
    update_status_line(con);
    return true;
}

void arm_error_handler(Console& con) {
    con.errors.state = 0;
    con.errors.armed = true;
}

void disarm_error_handler(Console& con) { con.errors.armed = false; }

void alert_and_wait(Console& con) {
    con.platform.sound.alert();
    for (;;) {
        if (!poll_key(con, idle_wait_ms(con)).empty()) return;
        update_status_line(con);
    }
}

std::string wait_answer_key(Console& con) {
    Text answer;
    while (answer.empty()) {
        answer = to_upper(poll_key(con, idle_wait_ms(con)));
        update_status_line(con);
    }
    return answer;
}

}  // namespace qvx
