// Counting one order into the seller and run statistics.
#include "reports/order_statistics.h"

#include "core/app.h"
#include "core/constants.h"
#include "core/number.h"
#include "engine/status_panel.h"
#include "reports/report_numbers.h"
#include "screen/print.h"

namespace qvx {

void count_order(App& app) {
    print_at(app, 24, 66, app.highlight, "STATUS CHECK");
    const OrderRecord& o = app.run.order;
    Statistics& s = app.run.seller_stats;
    Statistics& r = app.run.run_stats;
    float shipping = field_number(o.field(field::shipping));
    float tax = field_number(o.field(field::sales_tax));
    float discount = field_number(o.field(field::discount));
    add_money(s.shipping, shipping);
    add_money(r.shipping, shipping);
    add_money(s.taxes, tax);
    add_money(r.taxes, tax);
    add_money(s.discounts, discount);
    add_money(r.discounts, discount);
    s.orders += 1;
    r.orders += 1;
    if (o.field(field::payment) != "    ") s.card_sales += field_number(o.field(field::total));
    bool counted = false;
    for (int e = 1; e <= kMaxItems; ++e) {
        std::string_view entry = o.entry(e);
        if (!entry_used(entry)) break;
        counted = true;
        if (is_comment_entry(entry, kStatsCommentMarkers, 1)) {
            s.comment_lines += 1;
            r.comment_lines += 1;
            continue;
        }
        s.item_lines += 1;
        r.item_lines += 1;
        float q = field_number(part(entry, entry_field::quantity));
        float x = field_number(part(entry, entry_field::extension));
        add_quantity(s.quantity, q);
        add_quantity(r.quantity, q);
        add_money(s.subtotal, x);
        add_money(r.subtotal, x);
    }
    // The panel is refreshed after every used entry; what it shows after the
    // last one is the order's final figures.
    if (counted && app.settings.selected(kStatusReport)) note_run_statistics(app);
}

}  // namespace qvx
