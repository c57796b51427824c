// Prepaid invoices: every order laid out as 42-line order-form pages, ten
// item entries a page, appended to the seller's order file (and, when all
// sellers run into one directory, to the run's combined order file).
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "core/text.h"

namespace qvx {

struct OrderRecord;
class ReportFiles;
struct SellerHeader;

inline constexpr int kInvoiceLines = 42;

// The pages of an order are laid out straight into the order file's buffer:
// lines 1 to 19 and 31 to 42 keep their 79 characters (the lines beyond 42
// are never written), lines 20 to 30 are built whole. What the seller header
// and the date alone fill is built once while both stay the same.
class InvoicePage {
public:
    static constexpr size_t kWidth = 79;

    // Appends every page of the order to out, and each page also to copy
    // when there is one. Both have room for ten pages. header_serial changes
    // whenever the seller header may have changed (each day file's is read).
    void append_order(Text& out, Text* copy, const OrderRecord& o, const SellerHeader& h, uint64_t header_serial,
                      int month, int day, int year);

private:
    static constexpr int kFirstItemLine = 20, kLastItemLine = 30;
    static constexpr size_t kStride = kWidth + 2;
    static constexpr size_t kHeadBytes = (kFirstItemLine - 1) * kStride;                 // lines 1-19
    static constexpr size_t kFootBytes = (kInvoiceLines - kLastItemLine) * kStride;      // lines 31-42
    static constexpr size_t kItemsMax = (kLastItemLine - kFirstItemLine + 1) * (80 + 2);  // lines 20-30

    bool same_seller(const SellerHeader& h) const;
    void build_seller_part(const SellerHeader& h);

    std::array<char, kHeadBytes> seller_head_;  // the seller's texts and the fixed ones
    std::array<char, kHeadBytes> dated_head_;   // and the order date
    std::array<char, kFootBytes> blank_foot_;
    std::array<char, kFootBytes> totals_foot_;  // and the labels of the totals
    std::array<Text, 10> seller_fields_;
    uint64_t header_serial_ = 0;
    int64_t date_ = -1;
    bool ready_ = false;
};

// "m/d/yy" without leading zeros or blanks.
Text invoice_date_text(int month, int day, int year);
// Parts with trailing blanks removed, joined by one blank and two before the
// last, leading blanks of the whole removed.
Text locality_text(std::initializer_list<std::string_view> parts);

// The day an order was taken, as its invoice prints it.
struct OrderDay {
    int month = 0, day = 0, year = 0;
};

// Where an order's invoice pages go: the page layout kept from order to
// order, the seller's order file and, in an all-sellers run, the combined
// order file that gets a copy (-1: no copy).
struct InvoiceOutput {
    InvoicePage& page;
    ReportFiles& files;
    int orders_out;
    int combined_out = -1;
};

// Appends every page of the order to the order file(s); header_serial as
// for InvoicePage::append_order.
void write_invoice(const OrderRecord& o, const SellerHeader& h, uint64_t header_serial, OrderDay day,
                   const InvoiceOutput& to);

}  // namespace qvx
