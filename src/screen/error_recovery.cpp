// Error recovery: report once, retry paced with the clock running, TAB skips.
#include "screen/error_recovery.h"

#include "core/constants.h"
#include "core/number.h"
#include "frame/app.h"
#include "screen/keyboard.h"
#include "screen/print.h"

namespace qvx {

namespace {

void report(App& app, int error) {
    clear_prompt_line(app);
    print_at(app, 24, 1, 7, pad("(" + number_text(static_cast<float>(error)) + " ) Error Detected...", 78));
    print_at(app, 24, 68, 2, Text(kTabExit) + ".");
    if (error == kPermissionDenied) {
        print_at(app, 24, 1, 7, "Disk is Write-Protected." + Text(kPressAnyKey));
        alert_and_wait(app);
    } else {
        print_at(app, 24, 1, 135, pad("Waiting for Access...", 78));
        print_at(app, 24, 68, 2, Text(kTabExit) + ".");
    }
}

void keep_message(App& app) {
    ErrorRecovery& r = app.errors;
    for (int c = 0; c < ScreenGrid::kCols; ++c) {
        r.shown_ch[c] = app.screen.char_at(24, c);
        r.shown_attr[c] = app.screen.attr_at(24, c);
    }
    r.shown = true;
}

// A wait of the handler always shows one whole message on row 24: the one
// it drew last, drawn again when the run wrote over it meanwhile.
void show_message(App& app) {
    ErrorRecovery& r = app.errors;
    if (!r.shown) return;
    constexpr int kLast = ScreenGrid::kCols - 1;  // the last cell is never written
    bool same = true;
    for (int c = 0; c < kLast && same; ++c)
        same = app.screen.char_at(24, c) == r.shown_ch[c] && app.screen.attr_at(24, c) == r.shown_attr[c];
    if (same) return;
    for (int c = 0; c < kLast;) {
        int end = c;
        while (end < kLast && r.shown_attr[end] == r.shown_attr[c]) ++end;
        print_at(app, 24, c, r.shown_attr[c],
                 std::string_view(reinterpret_cast<const char*>(r.shown_ch.data()) + c, end - c));
        c = end;
    }
}

}  // namespace

bool handle_error(App& app, int error) {
    if (!app.errors.armed) return false;  // not ours to handle: give the step up
    ++app.errors.passes;
    if (app.errors.state == 0) {
        report(app, error);
        keep_message(app);
        app.errors.state = 1;
        app.keys.last_key.clear();
        app.keys.last_scan.clear();
    } else {
        show_message(app);
        // Retried without a new message after a cancel: the run stands
        // still, and row 24 says that TAB gives the step up.
        if (app.errors.state == 2) {
            print_at(app, 24, 68, 2, Text(kTabExit) + ".");
            keep_message(app);
        }
    }
    Text k = poll_key(app, kRetryPauseMs);
    if (k == "\t") {
        show_prompt(app, "Function Canceled. Data Not Saved." + Text(kPressAnyKey));
        alert_and_wait(app);
        keep_message(app);
        app.errors.state = 2;
        app.platform.fs.close_all();
        return false;
    }
    update_status_line(app);
    return true;
}

void arm_error_handler(App& app) {
    app.errors.state = 0;
    app.errors.armed = true;
}

void disarm_error_handler(App& app) { app.errors.armed = false; }

void alert_and_wait(App& app) {
    app.platform.sound.alert();
    for (;;) {
        if (!poll_key(app, idle_wait_ms(app)).empty()) return;
        update_status_line(app);
    }
}

std::string wait_answer_key(App& app) {
    Text answer;
    while (answer.empty()) {
        answer = to_upper(poll_key(app, idle_wait_ms(app)));
        update_status_line(app);
    }
    return answer;
}

}  // namespace qvx
