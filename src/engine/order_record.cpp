// Entry tests and the day file path.
#include "engine/order_record.h"

#include <cstdio>

#include "core/constants.h"

namespace qvx {

bool entry_used(std::string_view entry) { return !is_blank(entry.substr(0, 12)); }

bool is_comment_entry(std::string_view entry, std::string_view markers, size_t min_pos) {
    size_t at = markers.find(entry.substr(0, 2));
    return at != std::string_view::npos && at + 1 >= min_pos;
}

std::string_view OrderRecord::entry(int e) const {
    if (e >= 1 && e <= item_lines) return items[e - 1];
    return blank_item_entry();
}

Text day_file_path(std::string_view seller_file, int month, int day, int year) {
    char y[16], d[16];
    std::snprintf(y, sizeof y, "%04d", year);
    std::snprintf(d, sizeof d, "%02d", day);
    size_t dot = seller_file.find('.');
    std::string_view base = dot == std::string_view::npos ? std::string_view() : seller_file.substr(0, dot + 1);
    return Text(y) + "\\" + Text(base) + base36_digit(month) + d;
}

}  // namespace qvx
