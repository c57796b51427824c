// The DATES screen: the date range of the next run.
#include "settings/dates_screen.h"

#include <algorithm>

#include "frame/app.h"
#include "screen/dates.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/print.h"
#include "settings/output_naming.h"
#include "settings/seller.h"

namespace qvx {

namespace {

// How an edit ended: TAB, Enter, or the scan character of a cursor key.
enum class Ending { Tab, Enter, PgUp, PgDn, Up, Down, Other };

Ending edit_ending(const App& app) {
    if (app.keys.last_key == Text(1, kTab)) return Ending::Tab;
    if (app.keys.last_scan.empty()) return Ending::Enter;
    switch (app.keys.last_scan[0]) {
        case scan::PgUp: return Ending::PgUp;
        case scan::PgDn: return Ending::PgDn;
        case scan::Up: return Ending::Up;
        case scan::Down: return Ending::Down;
        default: return Ending::Other;  // Ctrl+PgUp, Ctrl+PgDn
    }
}

// Edits one date field and stores the checked text when the edit counts.
Ending edit_date_field(App& app, int field) {
    Settings& s = app.settings;
    Text& date = field == 1 ? s.starting_date : s.ending_date;
    if (field == 1) {
        show_prompt(app, "Edit Starting Date (format MM-DD-YYYY)");
    } else {
        print_at(app, 24, 1, 7, "Edit Ending Date (format MM-DD-YYYY)  ");
    }
    const Text typed = edit_field(app, 6 + field, 17, date, 10, kDigitSet, "-");
    const Ending how = edit_ending(app);
    if (typed == date || how == Ending::Tab) return how;
    // The check may move the other date even when this entry is then dropped.
    const Text checked = check_date(typed, field, app.settings.starting_date, app.settings.ending_date);
    if (!checked.empty() && how != Ending::Other) date = checked;
    return how;
}

void show_date_range(App& app) {
    const Settings& s = app.settings;
    const int hi = app.highlight;
    build_output_names(app);
    print_at(app, 7, 17, hi, s.starting_date);
    print_at(app, 8, 17, hi, s.ending_date);
    print_at(app, 7, 35, hi, pad(s.start_day_path, 17));
    print_at(app, 8, 35, hi, pad(s.end_day_path, 17));
    print_at(app, 7, 68, hi, s.start_key);
    print_at(app, 8, 68, hi, s.end_key);
}

// The field after an edit that ended with `how`; 0 leaves the screen.
int next_field(int n, Ending how) {
    if (how == Ending::PgUp) n = 0;
    if (how == Ending::PgDn) n = 1;
    if (how == Ending::Up) n -= 2;
    if (how != Ending::Tab) n = std::min(n + 1, 3);
    if (n < 1) n = 2;
    if (n == 3) return how == Ending::Down ? 1 : 0;
    return how == Ending::Tab ? 0 : n;
}

}  // namespace

void edit_dates(App& app) {
    draw_seller_data_box(app, true);
    int field = 1;
    while (field != 0) {
        const Ending how = edit_date_field(app, field);
        show_date_range(app);
        field = next_field(field, how);
    }
    draw_seller_data_box(app, false);
}

}  // namespace qvx
