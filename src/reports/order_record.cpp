// Entry tests and the day file path.
#include "reports/order_record.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "core/constants.h"
#include "reports/report_numbers.h"

namespace qvx {

namespace {

// The 1-based position in markers where the entry's first two characters
// first occur, 0 when they do not: a comment line is one whose position is at
// least a report's limit.
int marker_position(std::string_view entry, std::string_view markers) {
    // Most entries begin with a character that no marker pair begins with.
    if (!entry.empty() && markers.find(entry[0]) == std::string_view::npos) return 0;
    if (entry.size() < 2) {
        size_t at = markers.find(entry.substr(0, 2));
        return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
    }
    for (size_t i = 0; i + 1 < markers.size(); ++i)
        if (markers[i] == entry[0] && markers[i + 1] == entry[1]) return static_cast<int>(i) + 1;
    return 0;
}

// The characters a marker pair of either kind begins with.
constexpr std::array<bool, 256> kMarkerStarts = [] {
    std::array<bool, 256> starts{};
    for (std::string_view markers : {kStatsCommentMarkers, kPickCommentMarkers})
        for (char c : markers) starts[static_cast<unsigned char>(c)] = true;
    return starts;
}();

// The quantity of an item entry. Whole entries hold it as blanks before
// one to three digits, read here; any other text, and a short entry, as
// field_number reads it.
float entry_quantity(const Text& e) {
    constexpr FieldSpan q = entry_field::quantity;
    static_assert(q.width == 3);
    if (e.size() >= q.col - 1u + q.width) {
        const char* p = e.data() + q.col - 1;
        auto digit = [](char c) { return static_cast<unsigned>(c - '0'); };
        const unsigned a = digit(p[0]), b = digit(p[1]), c = digit(p[2]);
        if (c <= 9 && b <= 9 && a <= 9) return static_cast<float>(a * 100 + b * 10 + c);
        if (c <= 9 && b <= 9 && p[0] == ' ') return static_cast<float>(b * 10 + c);
        if (c <= 9 && p[1] == ' ' && p[0] == ' ') return static_cast<float>(c);
    }
    return field_number(part(e, q));
}

}  // namespace

void OrderRecord::read_values() {
    used = -1;
    for (int i = 0; i < item_lines; ++i) {
        quantity[i] = entry_quantity(items[i]);
        constexpr FieldSpan x = entry_field::extension;
        extension[i] = items[i].size() >= x.col - 1u + x.width ? read_stored_amount<x.width>(items[i].data() + x.col - 1)
                                                              : read_amount_field(part(items[i], x));
        const Text& e = items[i];
        uint8_t m = 0;
        if (entry_used(e)) {
            // A used entry is never empty; most begin with no marker's character.
            const bool marked = kMarkerStarts[static_cast<unsigned char>(e[0])];
            int stats = marked ? marker_position(e, kStatsCommentMarkers) : 0;
            int pick = marked ? marker_position(e, kPickCommentMarkers) : 0;
            m = kEntryUsed;
            if (stats >= 1) m |= kStatsComment;
            if (stats >= 2) m |= kInvoiceComment;
            if (pick >= 2) m |= kPickingComment;
        } else if (used < 0) {
            used = i;
        }
        marks[i] = m;
    }
    if (used < 0) used = item_lines;
    if (line.size() >= field::change.col - 1u + field::change.width) {  // the order line whole: every field at its width
        auto at = [&](FieldSpan f) { return line.data() + f.col - 1; };
        shipping = read_stored_amount<field::shipping.width>(at(field::shipping));
        sales_tax = read_stored_amount<field::sales_tax.width>(at(field::sales_tax));
        discount = read_stored_amount<field::discount.width>(at(field::discount));
        total = read_stored_amount<field::total.width>(at(field::total));
        change = read_stored_amount<field::change.width>(at(field::change));
    } else {
        shipping = read_amount_field(field(field::shipping));
        sales_tax = read_amount_field(field(field::sales_tax));
        discount = read_amount_field(field(field::discount));
        total = read_amount_field(field(field::total));
        change = read_amount_field(field(field::change));
    }
    Amount size = change;
    if (size.units < 0) size.units = -size.units;
    change_amount.resize(9);  // written in place: the text keeps its room from order to order
    put_money_field(change_amount.data(), to_money(size), 9, 9);
}

Text day_file_path(std::string_view seller_file, int month, int day, int year) {
    Text path;
    day_file_path(&path, seller_file, month, day, year);
    return path;
}

void day_file_path(Text* path, std::string_view seller_file, int month, int day, int year) {
    char y[16], d[16];
    if (year >= 0 && year <= 9999 && day >= 0 && day <= 99) {  // every day of a run: no formatting
        for (int i = 3, v = year; i >= 0; --i, v /= 10) y[i] = static_cast<char>('0' + v % 10);
        y[4] = 0;
        d[0] = static_cast<char>('0' + day / 10);
        d[1] = static_cast<char>('0' + day % 10);
        d[2] = 0;
    } else {
        std::snprintf(y, sizeof y, "%04d", year);
        std::snprintf(d, sizeof d, "%02d", day);
    }
    size_t dot = seller_file.find('.');
    std::string_view base = dot == std::string_view::npos ? std::string_view() : seller_file.substr(0, dot + 1);
    path->assign(y);
    *path += '\\';
    *path += base;
    *path += base36_digit(month);
    *path += d;
}

}  // namespace qvx
