// Counting one order into the seller and run statistics.
#include "reports/order_statistics.h"

#include "core/constants.h"
#include "core/number.h"
#include "reports/order_record.h"
#include "reports/report_numbers.h"
#include "reports/status_panel.h"

namespace qvx {

void count_order(const OrderRecord& o, Statistics& s, Statistics& r, StatusPanel* status) {
    const float shipping = o.shipping, tax = o.sales_tax, discount = o.discount;
    money_sum(s.shipping, shipping);
    money_sum(r.shipping, shipping);
    money_sum(s.taxes, tax);
    money_sum(r.taxes, tax);
    money_sum(s.discounts, discount);
    money_sum(r.discounts, discount);
    s.orders += 1;
    r.orders += 1;
    if (o.field(field::payment) != "    ") s.card_sales += o.total;
    for (int e = 1; e <= o.used; ++e) {
        if (o.marks[e - 1] & kStatsComment) {
            s.comment_lines += 1;
            r.comment_lines += 1;
            continue;
        }
        s.item_lines += 1;
        r.item_lines += 1;
        float q = o.quantity[e - 1], x = o.extension[e - 1];
        quantity_sum(s.quantity, q);
        quantity_sum(r.quantity, q);
        money_sum(s.subtotal, x);
        money_sum(r.subtotal, x);
    }
    // The panel is refreshed after every used entry; what it shows after the
    // last one is the order's final figures.
    if (o.used > 0 && status) note_run_statistics(*status, r);
}

}  // namespace qvx
