// Start-up: every global to its start value, the first screen, then the main loop.
#include "frame/start_up.h"

#include "core/constants.h"
#include "core/number.h"
#include "frame/logo_panels.h"
#include "frame/main_loop.h"
#include "frame/main_screen.h"
#include "screen/menu_bar.h"
#include "screen/print.h"
#include "settings/session_file.h"

namespace qvx {

Text current_year_text(std::string_view date) {
    Text year(date.size() >= 4 ? date.substr(date.size() - 4) : date);
    return read_number(year) < 1993 ? Text("1993") : year;
}

void set_start_values(App& app) {
    Settings& s = app.settings;
    s.switches = {0, 0, 1, 1, 1, 0, 0, 0, 0};
    s.output_dir = "OUTPUT.DIR";
    s.designated_output_dir = s.output_dir;
    app.current_year = current_year_text(app.console.platform.clock.date());
    s.starting_date = app.console.platform.clock.date();
    s.ending_date = s.starting_date;
    s.search = "*ALL*" + blanks(25);
    collation_string();  // built once, here
    s.logon_record = blank_logon_record();
    s.default_logon_record = s.logon_record;
}

void take_display_and_keyboard(Console& con) {
    con.highlight = con.platform.display.monochrome() ? 15 : 6;
    Keyboard& kb = con.platform.keyboard;
    con.keys.saved_flags = kb.shift_state();
    // Caps Lock and Insert off; Num Lock and Scroll Lock as they were.
    kb.set_shift_state(con.keys.saved_flags & 63);
}

void draw_first_screen(App& app) {
    draw_logo_and_logon(app);
    for (int r = 4; r <= 20; ++r) print_at(app.console, r, 0, 3, blanks(80));
    draw_main_screen(app.console);
    draw_menu_bar(app.console);  // from here on, failures go to the error handler
}

void start_up(App& app) {
    set_start_values(app);
    take_display_and_keyboard(app.console);
    draw_first_screen(app);
    read_session_file(app.console, app.settings, app.picker);
    app.console.errors.armed = true;  // armed again, whatever the session file left
    main_loop(app);
}

}  // namespace qvx
