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

}  // namespace

bool handle_error(App& app, int error) {
    if (!app.errors.armed) return false;  // not ours to handle: give the step up
    ++app.errors.passes;
    if (app.errors.state == 0) {
        report(app, error);
        app.errors.state = 1;
        app.keys.last_key.clear();
        app.keys.last_scan.clear();
    } else if (app.errors.state == 2) {
        // Retried without a message after a cancel: the run stands still,
        // and row 24 still says that TAB gives the step up.
        print_at(app, 24, 68, 2, Text(kTabExit) + ".");
    }
    Text k = poll_key(app, kRetryPauseMs);
    if (k == "\t") {
        show_prompt(app, "Function Canceled. Data Not Saved." + Text(kPressAnyKey));
        alert_and_wait(app);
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
