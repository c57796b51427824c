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

void keep_message(Console& con) {
    ErrorRecovery& r = con.errors;
    for (int c = 0; c < ScreenGrid::kCols; ++c) {
        r.shown_ch[c] = con.screen.char_at(24, c);
        r.shown_attr[c] = con.screen.attr_at(24, c);
    }
    r.shown = true;
}

// A wait of the handler always shows one whole message on row 24: the one
// it drew last, drawn again when the run wrote over it meanwhile.
void show_message(Console& con) {
    ErrorRecovery& r = con.errors;
    if (!r.shown) return;
    constexpr int kLast = ScreenGrid::kCols - 1;  // the last cell is never written
    bool same = true;
    for (int c = 0; c < kLast && same; ++c)
        same = con.screen.char_at(24, c) == r.shown_ch[c] && con.screen.attr_at(24, c) == r.shown_attr[c];
    if (same) return;
    for (int c = 0; c < kLast;) {
        int end = c;
        while (end < kLast && r.shown_attr[end] == r.shown_attr[c]) ++end;
        print_at(con, 24, c, r.shown_attr[c],
                 std::string_view(reinterpret_cast<const char*>(r.shown_ch.data()) + c, end - c));
        c = end;
    }
}

}  // namespace

bool handle_error(Console& con, int error) {
    if (!con.errors.armed) return false;  // not ours to handle: give the step up
    ++con.errors.passes;
    if (con.errors.state == 0) {
        report(con, error);
        keep_message(con);
        con.errors.state = 1;
        con.keys.last_key.clear();
        con.keys.last_scan.clear();
    } else {
        show_message(con);
        // Retried without a new message after a cancel: the run stands
        // still, and row 24 says that TAB gives the step up.
        if (con.errors.state == 2) {
            print_at(con, 24, 68, 2, Text(kTabExit) + ".");
            keep_message(con);
        }
    }
    Text k = poll_key(con, kRetryPauseMs);
    if (k == "\t") {
        show_prompt(con, "Function Canceled. Data Not Saved." + Text(kPressAnyKey));
        alert_and_wait(con);
        keep_message(con);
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
