// The function-key main loop.
#include "frame/main_loop.h"

#include "engine/start_run.h"
#include "frame/file_viewer.h"
#include "frame/leaving.h"
#include "screen/keyboard.h"
#include "screen/menu_bar.h"
#include "settings/dates_screen.h"
#include "settings/report_selection.h"
#include "settings/seller.h"

namespace qvx {

namespace {

// In the order the keys are compared; F4 (DEFINE) is bound to nothing.
constexpr MainKeyBinding kBindings[] = {
    {scan::F1, edit_dates},   {scan::F2, choose_seller},        {scan::F3, select_reports},
    {scan::F5, run_start},    {scan::F6, view_file},            {scan::F7, quit_to_main_program},
    {scan::F8, dos_or_exit},
};

}  // namespace

void main_loop(App& app) { run_main_loop(app, kBindings); }

void run_main_loop(App& app, std::span<const MainKeyBinding> bindings) {
    for (;;) {
        update_status_line(app);
        // Blocks until a key or the next clock second, so waiting costs nothing.
        Text key = poll_key(app, idle_wait_ms(app));
        if (key.size() != 2) {
            app.keys.last_key = key;
            continue;
        }
        app.keys.last_scan = key.substr(1);
        for (const MainKeyBinding& b : bindings) {
            if (app.keys.last_scan.size() == 1 && app.keys.last_scan[0] == b.scan) {
                b.run(app);
                app.keys.last_key.clear();
                app.keys.last_scan.clear();
            }
        }
        draw_menu_bar(app);
    }
}

}  // namespace qvx
