// What one exported order consists of, the same for every form: its place in
// the data, its text fields as stored (trailing blanks are padding, not
// data), its amounts in cents, the state and ZIP code of its ship-to
// locality, and what each item line is to the order's figures.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/money.h"
#include "reports/order_record.h"
#include "ship_to_place.h"

namespace qvx::exporter {

struct OrderPlace {
    std::string_view seller;  // the seller file, "ACME.SLR"
    std::string day;          // "1994-10-03"
    int position = 0;         // among the day file's order records, from 1
};

// The seller's sums so far of the amounts the picking report's statistics
// block adds up, each addition rounded to the cent as there.
struct SellerSums {
    Money subtotal, discount, shipping, sales_tax;
};

// An order's amounts in cents. The discount, sales tax and shipping and the
// item lines' extensions are what each adds to its seller's sum: the amount
// itself whenever it has no more than two decimals (the fields' own form),
// so the export's sums are the statistics block's to the cent at any rate.
struct OrderFigures {
    int64_t item_count = 0;
    int64_t subtotal = 0, discount = 0, sales_tax = 0, shipping = 0, total = 0, cash_paid = 0, change = 0;
    // The sum of the extensions of the item lines the order's figures count
    // (the picking report's SubTOTAL adds these up), and the total the
    // statistics block makes of it: less the discount, plus shipping and tax.
    int64_t item_subtotal = 0;
    int64_t item_total() const { return item_subtotal - discount + shipping + sales_tax; }
    std::array<int64_t, kMaxItems> extension{};  // of the item lines counted, else 0
    ShipToPlace place;
};

// What an item line is: an item the figures count, a comment line, an
// unused entry (blank item code), or an entry after the first unused one,
// which the invoice shows but no figure counts.
enum class LineKind : uint8_t { kItem, kComment, kBlank, kUncounted };
std::string_view kind_name(LineKind kind);

struct TextColumn {
    std::string_view name;
    FieldSpan span;
};
// The text fields of the order line, in their column order after the order number.
extern const std::array<TextColumn, 26> kOrderTextColumns;

// The order's figures, its amounts added to the seller's sums.
OrderFigures order_figures(const OrderRecord& order, SellerSums& sums);
// Item slot i (0-based, below order.item_lines).
LineKind line_kind(const OrderRecord& order, int i);
// A field without its trailing blanks.
std::string_view stored_text(std::string_view field);
// The UTF-8 form of a code page 437 byte (control codes as their PC glyphs).
const std::string& utf8_of(unsigned char c);
void append_utf8(std::string& out, std::string_view cp437);
// "1994-10-03".
std::string iso_day(int year, int month, int day);

}  // namespace qvx::exporter
