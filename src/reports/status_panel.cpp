// Drawing and filling the STATUS panel.
#include "reports/status_panel.h"

#include "frame/app.h"
#include "reports/statistics_block.h"
#include "screen/print.h"

namespace qvx {

namespace {

void print_figures(App& app, const Statistics& s) {
    StatisticsTexts t = statistics_texts(s);
    const int h = app.highlight;
    print_at(app, 11, 67, h, t.subtotal);
    print_at(app, 12, 68, h, t.discounts);
    print_at(app, 13, 68, h, t.taxes);
    print_at(app, 14, 68, h, t.shipping);
    print_at(app, 15, 67, h, t.total);
    print_at(app, 17, 51, h, t.quantity);
    print_at(app, 17, 58, h, t.item_lines);
    print_at(app, 17, 68, h, t.orders);
    print_at(app, 19, 53, h, t.avg_items);
    print_at(app, 19, 68, h, t.avg_revenue);
}

}  // namespace

void draw_status_screen(App& app) {
    draw_frame(app, 10, 45, 11, 35, kDouble);
    print_at(app, 10, 57, 3, "\xB5 STATUS \xC6");
    for (int row = 11; row <= 19; ++row) print_at(app, row, 46, 3, blanks(33));
    static const struct {
        int row;
        const char* label;
    } labels[] = {
        {11, "SubTOTAL........."}, {12, "DISCOUNTS........ -"}, {13, "TAXES............"},
        {14, "SHIPPING........."}, {15, "*TOTAL..........."},
        {16, "TTL: Items    Lines    Orders"}, {18, "AVG:     Items       Revenues"},
    };
    for (const auto& l : labels) print_at(app, l.row, 48, 3, l.label);
}

void show_run_statistics(App& app) {
    print_figures(app, app.run.run_stats);
    app.run.status_pending = false;
}

void note_run_statistics(App& app) {
    app.run.shown_stats = app.run.run_stats;
    app.run.status_pending = true;
}

void sync_status_panel(App& app) {
    if (!app.run.status_pending) return;
    print_figures(app, app.run.shown_stats);
    app.run.status_pending = false;
}

}  // namespace qvx
