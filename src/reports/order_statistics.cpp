// Counting one order into the seller and run statistics.
#include "reports/order_statistics.h"

#include "core/constants.h"
#include "core/number.h"
#include "reports/order_record.h"
#include "reports/report_numbers.h"
#include "reports/status_panel.h"

namespace qvx {

void count_order(const OrderRecord& o, Statistics& s, Statistics& r, StatusPanel* status) {
    add_money(s.shipping, o.shipping);
    add_money(r.shipping, o.shipping);
    add_money(s.taxes, o.sales_tax);
    add_money(r.taxes, o.sales_tax);
    add_money(s.discounts, o.discount);
    add_money(r.discounts, o.discount);
    s.orders += 1;
    r.orders += 1;
    if (o.field(field::payment) != "    ") s.card_sales.add(o.total);
    for (int e = 1; e <= o.used; ++e) {
        if (o.marks[e - 1] & kStatsComment) {
            s.comment_lines += 1;
            r.comment_lines += 1;
            continue;
        }
        s.item_lines += 1;
        r.item_lines += 1;
        float q = o.quantity[e - 1];
        quantity_sum(s.quantity, q);
        quantity_sum(r.quantity, q);
        add_money(s.subtotal, o.extension[e - 1]);
        add_money(r.subtotal, o.extension[e - 1]);
    }
    // The panel is refreshed after every used entry; what it shows after the
    // last one is the order's final figures.
    if (o.used > 0 && status) note_run_statistics(*status, r);
}

}  // namespace qvx
