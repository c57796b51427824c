// The statistics block that closes a seller's picking file, and the texts of
// running totals that the customer block and the STATUS panel share.
#pragma once
#include <initializer_list>
#include <utility>

#include "core/text.h"
#include "reports/order_statistics.h"

namespace qvx {

class ReportFiles;

// The figures of a set of statistics as printed. Averages are computed from
// the printed quantity and subtotal texts, so they use the values as shown.
struct StatisticsTexts {
    Text quantity;                          // 6
    Text subtotal, total, card, other;      // 10
    Text taxes, discounts, shipping;        // 9
    Text item_lines, comment_lines, orders; // 9
    Text avg_items, avg_lines, avg_revenue; // 9
};
StatisticsTexts statistics_texts(const Statistics& s);

// Subtotal - discounts + shipping + taxes.
Money statistics_total(const Statistics& s);

// 79 blanks with each text placed at its 1-based column, as an overlay write.
Text placed_line(std::initializer_list<std::pair<size_t, Text>> parts);

// The twelve lines of the picking file's closing block.
Text statistics_block_text(const Statistics& s);
// Appends the block for the seller statistics to the picking file.
void write_statistics_block(ReportFiles& files, const Statistics& seller_stats);

}  // namespace qvx
