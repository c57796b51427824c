// Per-order statistics: every extracted order counted into the seller's and
// the run's running totals before any report writer sees it.
#pragma once
#include <string_view>

#include "core/money.h"

namespace qvx {

struct OrderRecord;
struct StatusPanel;

// Money sums are exact, in cents, rounded after every addition; quantity
// sums (which keep their whole part) and counts are single precision.
struct Statistics {
    Money subtotal, discounts, shipping, taxes;
    float quantity = 0, item_lines = 0, comment_lines = 0, orders = 0;
    ExactSum card_sales;  // seller statistics only: totals of card orders, not rounded
};

// Adds the order to the seller and run statistics; with the STATUS panel
// (when the STATUS report is selected) it notes the run figures for it.
void count_order(const OrderRecord& o, Statistics& seller, Statistics& run, StatusPanel* status);

}  // namespace qvx
