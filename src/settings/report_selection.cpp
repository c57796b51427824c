// The REPORTS screen: report switches and the order search string.
#include "settings/report_selection.h"

#include "frame/app.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/print.h"
#include "settings/settings_panels.h"

namespace qvx {

namespace {

struct LegendLabel {
    int col;
    const char* text;
};
// F1 to F9, one per report in report order.
constexpr LegendLabel kLegendLabels[kReportCount] = {
    {3, "STAT"}, {12, "LABL"}, {21, "ORDR"}, {30, "PICK"}, {39, "CUST"},
    {48, "TAX"}, {56, "ZIP"},  {64, "SOURC"}, {74, "SALES"},
};

void draw_reports_box(App& app, bool active) {
    draw_frame(app, 10, 0, 11, 44, active ? kDouble : kSingle);
    print_at(app, 10, 16, 3, active ? "\xB5 REPORTS \xC6" : "\xB4 REPORTS \xC3");
}

void draw_legend(App& app) {
    clear_prompt_line(app);
    const Text b6 = blanks(6), b5 = blanks(5);
    print_at(app, 24, 0, 2,
             "F1=" + b6 + "F2=" + b6 + "F3=" + b6 + "F4=" + b6 + "F5=" + b6 + "F6=" + b5 + "F7=" +
                 b5 + "F8=" + blanks(7) + "F9=");
    for (const LegendLabel& l : kLegendLabels) print_at(app, 24, l.col, 112, l.text);
}

// F5: the customer analysis is switched on and its search string edited.
void edit_search_string(App& app) {
    Settings& s = app.settings;
    s.switches[kCustomerReport] = 1;
    if (s.search == blanks(30)) s.search = "*ALL*" + blanks(25);
    show_prompt(app, "Enter Order Search String:");
    s.search = to_upper(edit_field(app, 24, 29, s.search, 30, kFullTextSet, ""));
    if (s.search == blanks(30) || app.keys.last_key == Text(1, kTab))
        s.switches[kCustomerReport] = 0;
}

void act_on_key(App& app, char key) {
    if (key == scan::F5) {
        edit_search_string(app);
        return;
    }
    if (key < scan::F1 || key > scan::F9) return;
    int& sw = app.settings.switches[key - scan::F1];
    sw = sw == 0 ? 1 : 0;
}

// STATUS REPORT stays on while every other report is off.
void keep_one_report(App& app) {
    auto& sw = app.settings.switches;
    for (int r = kLabelsReport; r < kReportCount; ++r)
        if (sw[r] != 0) return;
    sw[kStatusReport] = 1;
}

}  // namespace

void select_reports(App& app) {
    draw_reports_box(app, true);
    for (;;) {
        draw_legend(app);
        wait_key(app);
        if (app.keys.last_key == Text(1, kTab)) break;
        if (!app.keys.last_scan.empty()) act_on_key(app, app.keys.last_scan[0]);
        keep_one_report(app);
        show_report_switches(app);
    }
    draw_reports_box(app, false);
}

}  // namespace qvx
