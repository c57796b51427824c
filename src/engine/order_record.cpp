// Entry tests and the day file path.
#include "engine/order_record.h"

#include <cmath>
#include <cstdio>

#include "core/constants.h"
#include "reports/report_numbers.h"

namespace qvx {

// Turns the text of an order record into the numbers and marks used by later steps, and builds a
// day file's path. The items and fields must be filled before read_values runs, as its results are
// not refreshed when the text changes.
std::string_view OrderRecord::entry(int e) const {
    if (e >= 1 && e <= item_lines) return items[e - 1];
    return blank_item_entry();
}

void OrderRecord::read_values() {
    // Stays -1 until the first unused entry; later gaps don't move it. Used, used, unused, used
    // gives 2, and a record without a gap gives item_lines.
    used = -1;
    for (int i = 0; i < item_lines; ++i) {
        quantity[i] = field_number(part(items[i], entry_field::quantity));
        extension[i] = field_number(part(items[i], entry_field::extension));
        const Text& e = items[i];
        uint8_t m = 0;
        if (entry_used(e)) {
            m = kEntryUsed;
            if (is_comment_entry(e, kStatsCommentMarkers, 1)) m |= kStatsComment;
            if (is_comment_entry(e, kStatsCommentMarkers, 2)) m |= kInvoiceComment;
            if (is_comment_entry(e, kPickCommentMarkers, 2)) m |= kPickingComment;
        } else if (used < 0) {
            used = i;
        }
        marks[i] = m;
    }
    if (used < 0) used = item_lines;
    shipping = field_number(field(field::shipping));
    sales_tax = field_number(field(field::sales_tax));
    discount = field_number(field(field::discount));
    total = field_number(field(field::total));
    change = field_number(field(field::change));
    change_amount = money(std::fabs(change), 9, 9);
}

Text day_file_path(std::string_view seller_file, int month, int day, int year) {
    char y[16], d[16];
    std::snprintf(y, sizeof y, "%04d", year);
    std::snprintf(d, sizeof d, "%02d", day);
    size_t dot = seller_file.find('.');
    // Keeps the dot: "SHOP.DAT" for 5 March 1993 gives "1993\SHOP.305". Without a dot the base is
    // empty, leaving "1993\305".
    std::string_view base = dot == std::string_view::npos ? std::string_view() : seller_file.substr(0, dot + 1);
    return Text(y) + "\\" + Text(base) + base36_digit(month) + d;
}

}  // namespace qvx
