// The DATES screen: the date range of the next run.
#include "settings/dates_screen.h"

#include <algorithm>

#include "screen/console.h"
#include "screen/dates.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/print.h"
#include "settings/output_naming.h"
#include "settings/seller.h"
#include "settings/settings_state.h"

namespace qvx {

namespace {

// How an edit ended: TAB, Enter, or the scan character of a cursor key.
enum class Ending { Tab, Enter, PgUp, PgDn, Up, Down, Other };

Ending edit_ending(const Console& con) {
    if (con.keys.last_key == Text(1, kTab)) return Ending::Tab;
    if (con.keys.last_scan.empty()) return Ending::Enter;
    switch (con.keys.last_scan[0]) {
        case scan::PgUp: return Ending::PgUp;
        case scan::PgDn: return Ending::PgDn;
        case scan::Up: return Ending::Up;
        case scan::Down: return Ending::Down;
        default: return Ending::Other;  // Ctrl+PgUp, Ctrl+PgDn
    }
}

// Edits one date field and stores the checked text when the edit counts.
Ending edit_date_field(Console& con, Settings& s, int field) {
    Text& date = field == 1 ? s.starting_date : s.ending_date;
    if (field == 1) {
        show_prompt(con, "Edit Starting Date (format MM-DD-YYYY)");
    } else {
        print_at(con, 24, 1, 7, "Edit Ending Date (format MM-DD-YYYY)  ");
    }
    const Text typed = edit_field(con, 6 + field, 17, date, 10, kDigitSet, "-");
    const Ending how = edit_ending(con);
    if (typed == date || how == Ending::Tab) return how;
    // The check may move the other date even when this entry is then dropped.
    const Text checked = check_date(typed, field, s.starting_date, s.ending_date);
    if (!checked.empty() && how != Ending::Other) date = checked;
    return how;
}

void show_date_range(Console& con, Settings& s) {
    const int hi = con.highlight;
    build_output_names(s);
    print_at(con, 7, 17, hi, s.starting_date);
    print_at(con, 8, 17, hi, s.ending_date);
    print_at(con, 7, 35, hi, pad(s.start_day_path, 17));
    print_at(con, 8, 35, hi, pad(s.end_day_path, 17));
    print_at(con, 7, 68, hi, s.start_key);
    print_at(con, 8, 68, hi, s.end_key);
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

void edit_dates(Console& con, Settings& s) {
    draw_seller_data_box(con, true);
    int field = 1;
    while (field != 0) {
        const Ending how = edit_date_field(con, s, field);
        show_date_range(con, s);
        field = next_field(field, how);
    }
    draw_seller_data_box(con, false);
}

}  // namespace qvx
