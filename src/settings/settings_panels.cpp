// The current settings written beside the labels of the main screen.
#include "settings/settings_panels.h"

#include "screen/console.h"
#include "screen/print.h"
#include "settings/settings_state.h"

namespace qvx {

namespace {

// Switch markers: two blanks for off, "═►" for on.
constexpr std::string_view kSwitchMarkers = "  \xCD\x10";

}  // namespace

// Each value goes to a fixed row and column. pad fills or cuts the text to the width of its field,
// so a short value also blanks out the tail of a longer one shown before.
void show_settings(Console& con, const Settings& s) {
    const int hi = con.highlight;
    print_at(con, 2, 9, hi, pad(s.logon_code(), 4));
    print_at(con, 2, 21, hi, pad(s.user_name(), 24));
    print_at(con, 5, 17, hi, pad(s.seller_display, 12));
    print_at(con, 5, 40, hi, pad(s.header.name + blanks(38), 38));
    print_at(con, 6, 40, hi, pad(s.header.branch + blanks(38), 38));
    print_at(con, 6, 17, hi, pad(s.output_dir, 12));
    print_at(con, 7, 17, hi, pad(s.starting_date, 10));
    print_at(con, 8, 17, hi, pad(s.ending_date, 10));
    print_at(con, 7, 35, hi, pad(s.start_day_path, 17));
    print_at(con, 8, 35, hi, pad(s.end_day_path, 17));
    print_at(con, 7, 68, hi, pad(s.start_key, 10));
    print_at(con, 8, 68, hi, pad(s.end_key, 10));
    print_at(con, 11, 30, hi, "SCREEN");
    // report_name(r) reads index r - 1, so starting at kStatusReport would ask for index -1; its
    // row 11 shows SCREEN instead. Labels lands on row 12, sales on row 19.
    for (int r = kLabelsReport; r < kReportCount; ++r)
        print_at(con, 11 + r, 30, hi, pad(s.report_name(static_cast<Report>(r)), 12));
}

void show_report_switches(Console& con, const Settings& s) {
    for (int r = 0; r < kReportCount; ++r) {
        // Row 11 + r is the row where show_settings writes the same report's file name.
        const bool on = s.switches[r] == 1;
        print_at(con, 11 + r, 2, con.highlight, kSwitchMarkers.substr(on ? 2 : 0, 2));
    }
}

}  // namespace qvx
