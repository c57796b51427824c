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

// Each key's screen, handed the parts of the app it works on.
void dates_key(App& app) { edit_dates(app.console, app.settings); }
void seller_key(App& app) { choose_seller(app.console, app.settings, app.picker); }
void reports_key(App& app) { select_reports(app.console, app.settings); }
void start_key(App& app) { run_start(app.console, app.settings, app.picker, app.run); }

// In the order the keys are compared; F4 (DEFINE) is bound to nothing.
constexpr MainKeyBinding kBindings[] = {
    {scan::F1, dates_key},    {scan::F2, seller_key},           {scan::F3, reports_key},
    {scan::F5, start_key},    {scan::F6, view_file},            {scan::F7, quit_to_main_program},
    {scan::F8, dos_or_exit},
};

}  // namespace

void main_loop(App& app) { run_main_loop(app, kBindings); }

void run_main_loop(App& app, std::span<const MainKeyBinding> bindings) {
    Console& con = app.console;
    for (;;) {
        update_status_line(con);
        // Blocks until a key or the next clock second, so waiting costs nothing.
        Text key = poll_key(con, idle_wait_ms(con));
        if (key.size() != 2) {
            con.keys.last_key = key;
            continue;
        }
        con.keys.last_scan = key.substr(1);
        for (const MainKeyBinding& b : bindings) {
            if (con.keys.last_scan.size() == 1 && con.keys.last_scan[0] == b.scan) {
                b.run(app);
                con.keys.last_key.clear();
                con.keys.last_scan.clear();
            }
        }
        draw_menu_bar(con);
    }
}

}  // namespace qvx
