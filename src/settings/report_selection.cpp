// The REPORTS screen: report switches and the order search string.
#include "settings/report_selection.h"

#include "screen/console.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/print.h"
#include "settings/settings_panels.h"
#include "settings/settings_state.h"

namespace qvx {

namespace {

// The column is where the label text starts, right after its "Fn=" in the line that draw_legend
// prints.
struct LegendLabel {
    int col;
    const char* text;
};
// F1 to F9, one per report in report order.
constexpr LegendLabel kLegendLabels[kReportCount] = {
    {3, "STAT"}, {12, "LABL"}, {21, "ORDR"}, {30, "PICK"}, {39, "CUST"},
    {48, "TAX"}, {56, "ZIP"},  {64, "SOURC"}, {74, "SALES"},
};

void draw_reports_box(Console& con, bool active) {
    draw_frame(con, 10, 0, 11, 44, active ? kDouble : kSingle);
    print_at(con, 10, 16, 3, active ? "\xB5 REPORTS \xC6" : "\xB4 REPORTS \xC3");
}

void draw_legend(Console& con) {
    clear_prompt_line(con);
    const Text b6 = blanks(6), b5 = blanks(5);
    // The gaps must agree with the columns in kLegendLabels: "F1=" fills columns 0 to 2 and six
    // blanks follow, so "F2=" starts at 9 and its label at 12.
    print_at(con, 24, 0, 2,
             "F1=" + b6 + "F2=" + b6 + "F3=" + b6 + "F4=" + b6 + "F5=" + b6 + "F6=" + b5 + "F7=" +
                 b5 + "F8=" + blanks(7) + "F9=");
    for (const LegendLabel& l : kLegendLabels) print_at(con, 24, l.col, 112, l.text);
}

// F5: the customer analysis is switched on and its search string edited.
void edit_search_string(Console& con, Settings& s) {
    s.switches[kCustomerReport] = 1;
    if (s.search == blanks(30)) s.search = "*ALL*" + blanks(25);
    show_prompt(con, "Enter Order Search String:");
    // The edited text is stored before the ending key is looked at, so TAB switches the report off
    // but does not bring the earlier string back.
    s.search = to_upper(edit_field(con, 24, 29, s.search, 30, kFullTextSet, ""));
    if (s.search == blanks(30) || con.keys.last_key == Text(1, kTab))
        s.switches[kCustomerReport] = 0;
}

void act_on_key(Console& con, Settings& s, char key) {
    // F5 lies inside the F1 to F9 range, so it is taken first; otherwise it would merely toggle
    // its switch.
    if (key == scan::F5) {
        edit_search_string(con, s);
        return;
    }
    if (key < scan::F1 || key > scan::F9) return;
    int& sw = s.switches[key - scan::F1];
    sw = sw == 0 ? 1 : 0;
}

// STATUS REPORT stays on while every other report is off.
void keep_one_report(Settings& s) {
    auto& sw = s.switches;
    // Turning F1 off while the others are off is undone here, before the switches are shown.
    for (int r = kLabelsReport; r < kReportCount; ++r)
        if (sw[r] != 0) return;
    sw[kStatusReport] = 1;
}

}  // namespace

void select_reports(Console& con, Settings& s) {
    draw_reports_box(con, true);
    for (;;) {
        // Drawn again each round because the F5 prompt and edit use the same screen line.
        draw_legend(con);
        wait_key(con);
        if (con.keys.last_key == Text(1, kTab)) break;
        if (!con.keys.last_scan.empty()) act_on_key(con, s, con.keys.last_scan[0]);
        keep_one_report(s);
        show_report_switches(con, s);
    }
    draw_reports_box(con, false);
}

}  // namespace qvx
