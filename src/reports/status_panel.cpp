// Drawing and filling the STATUS panel.
#include "reports/status_panel.h"

#include "reports/statistics_block.h"
#include "screen/console.h"
#include "screen/print.h"

namespace qvx {

namespace {

// Shows running totals on the screen, either at once or when the screen is next synchronised.
// note_run_statistics only copies the figures and marks them pending, so frequent changes cost no
// printing; sync_status_panel prints the last copy and clears the mark. Figures are printed
// without their labels, so draw_status_screen has to come first.
void print_figures(Console& con, const Statistics& s) {
    StatisticsTexts t = statistics_texts(s);
    const int h = con.highlight;
    print_at(con, 11, 67, h, t.subtotal);
    print_at(con, 12, 68, h, t.discounts);
    print_at(con, 13, 68, h, t.taxes);
    print_at(con, 14, 68, h, t.shipping);
    print_at(con, 15, 67, h, t.total);
    print_at(con, 17, 51, h, t.quantity);
    print_at(con, 17, 58, h, t.item_lines);
    print_at(con, 17, 68, h, t.orders);
    print_at(con, 19, 53, h, t.avg_items);
    print_at(con, 19, 68, h, t.avg_revenue);
}

}  // namespace

void draw_status_screen(Console& con) {
    draw_frame(con, 10, 45, 11, 35, kDouble);
    print_at(con, 10, 57, 3, "\xB5 STATUS \xC6");
    // Blanks the inside of the frame, columns 46 to 78, so nothing printed there before shows
    // between the labels.
    for (int row = 11; row <= 19; ++row) print_at(con, row, 46, 3, blanks(33));
    static const struct {
        int row;
        const char* label;
    } labels[] = {
        {11, "SubTOTAL........."}, {12, "DISCOUNTS........ -"}, {13, "TAXES............"},
        {14, "SHIPPING........."}, {15, "*TOTAL..........."},
        {16, "TTL: Items    Lines    Orders"}, {18, "AVG:     Items       Revenues"},
    };
    for (const auto& l : labels) print_at(con, l.row, 48, 3, l.label);
}

void show_run_statistics(Console& con, StatusPanel& panel, const Statistics& run_stats) {
    print_figures(con, run_stats);
    // Figures noted earlier are given up here; otherwise the next sync would print them over
    // these.
    panel.pending = false;
}

void note_run_statistics(StatusPanel& panel, const Statistics& run_stats) {
    panel.shown = run_stats;
    panel.pending = true;
}

void sync_status_panel(Console& con, StatusPanel& panel) {
    if (!panel.pending) return;
    print_figures(con, panel.shown);
    panel.pending = false;
}

}  // namespace qvx
