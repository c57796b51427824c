// Per-order statistics: every extracted order counted into the seller's and
// the run's running totals before any report writer sees it.
#pragma once
#include <string_view>

namespace qvx {

struct OrderRecord;
struct StatusPanel;

// Single-precision counters; money sums are rounded to cents after every
// addition, quantity sums keep their whole part.
struct Statistics {
    float quantity = 0, subtotal = 0, discounts = 0, shipping = 0, taxes = 0;
    float item_lines = 0, comment_lines = 0, orders = 0;
    float card_sales = 0;  // seller statistics only: totals of card orders, not rounded
};

// Adds the order to the seller and run statistics; with the STATUS panel
// (when the STATUS report is selected) it notes the run figures for it.
void count_order(const OrderRecord& o, Statistics& seller, Statistics& run, StatusPanel* status);

}  // namespace qvx
