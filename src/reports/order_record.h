// The current order record: an order line and its item entries as read from a
// day file, every field at its fixed columns, and the day file's path rule.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "core/constants.h"
#include "core/money.h"
#include "core/text.h"

namespace qvx {

inline constexpr char kItemMarker = '\xDD';  // first character of an item line
inline constexpr std::string_view kCancelMark = "* CANCEL *";

// Fixed layout of a day file.
inline constexpr uint64_t kSellerHeaderOffset = 1050;
inline constexpr uint64_t kOrderAreaOffset = 3644;
inline constexpr uint64_t kOrderLineBytes = 706;  // 704 characters and the line end
inline constexpr uint64_t kItemLineBytes = 91;    // 89 characters and the line end
inline constexpr int kMaxItems = 100;

// A field of the order line: 1-based first column and width.
struct FieldSpan {
    uint16_t col, width;
};

namespace field {
inline constexpr FieldSpan number{1, 10}, reference{15, 12}, bill_reference{27, 10},
    ship_pay1{37, 22}, ship_pay2{59, 22}, ship_code1{261, 10}, ship_code2{271, 10},
    ship_phone{281, 12}, ship_phone2{293, 12}, bill_code1{485, 10}, bill_code2{495, 10},
    bill_phone{505, 12}, bill_phone2{517, 12}, unused1{529, 22}, ship_pay3{551, 22},
    payment{573, 4}, unused2{577, 12}, unused3{589, 22}, bill_extra{611, 22},
    item_count{633, 6}, subtotal{639, 10}, discount{649, 9}, sales_tax{658, 9},
    shipping{667, 9}, total{676, 10}, cash_paid{686, 9}, change{695, 9};
// Ship-to and bill-to lines 1 to 6, 30 characters each.
inline constexpr FieldSpan ship(int n) { return {static_cast<uint16_t>(81 + 30 * (n - 1)), 30}; }
inline constexpr FieldSpan bill(int n) { return {static_cast<uint16_t>(305 + 30 * (n - 1)), 30}; }
}  // namespace field

// Fields of an item entry (columns within the entry).
namespace entry_field {
inline constexpr FieldSpan code{1, 12}, description{15, 22}, quantity{39, 3}, price{44, 8},
    extension{54, 9};
}

// The text at a field's columns; shorter or empty when s is shorter (an
// empty field still points into s, so it can be copied like any other).
inline std::string_view part(std::string_view s, FieldSpan f) {
    size_t from = f.col - 1u;
    if (from >= s.size()) return s.substr(s.size());
    return s.substr(from, f.width);
}

// An entry is used when its item code is not all blanks.
inline bool entry_used(std::string_view entry) {
    for (size_t i = 0; i < 12 && i < entry.size(); ++i)
        if (entry[i] != ' ') return true;
    return false;
}

// What an item slot holds, as the report steps tell it apart.
enum EntryMark : uint8_t {
    kEntryUsed = 1,           // its item code is not all blanks
    kStatsComment = 2,        // a comment line of the statistics (markers from position 1)
    kInvoiceComment = 4,      // a comment line of the invoice (statistics markers from position 2)
    kPickingComment = 8,      // a comment line of the picking report
};

struct OrderRecord {
    Text line;  // the order line as read
    std::array<Text, kMaxItems> items;  // slots 1 to item_lines hold item entries
    int item_lines = 0;
    Text change_amount;  // the change field's absolute value, right-aligned in 9
    // Values read from the fields once per order (every step reads them alike).
    std::array<float, kMaxItems> quantity{};   // of item slots 1 to item_lines
    std::array<Amount, kMaxItems> extension{};  // exactly as stored
    Amount shipping, sales_tax, discount, total, change;
    // The marks of item slots 1 to item_lines, and how many slots from the
    // first on are used (the steps that stop at the first unused entry).
    std::array<uint8_t, kMaxItems> marks{};
    int used = 0;

    std::string_view field(FieldSpan f) const { return part(line, f); }
    // Item entry e (1 to 100); slots the order does not fill hold the blank item entry.
    std::string_view entry(int e) const { return e >= 1 && e <= item_lines ? items[e - 1] : kBlankItemEntry; }
    // The marks of entry e (1 to 100); an entry the order does not fill is unused.
    uint8_t mark(int e) const { return e >= 1 && e <= item_lines ? marks[e - 1] : 0; }
    bool cancelled() const { return field(field::number) == kCancelMark; }
    void clear_items() { item_lines = 0; }
    // Reads the values and marks above and builds the change amount text from the fields.
    void read_values();
};

// The day file of a seller file: year (4 digits) + "\" + the seller file up to
// and including its first dot (nothing without a dot) + base-36 month + 2-digit day.
Text day_file_path(std::string_view seller_file, int month, int day, int year);
void day_file_path(Text* path, std::string_view seller_file, int month, int day, int year);  // in place

}  // namespace qvx
