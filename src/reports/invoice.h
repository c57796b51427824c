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

struct App;
struct OrderRecord;
struct SellerHeader;

inline constexpr int kInvoiceLines = 42;

// The page buffer of one order: lines 1 to 42 (lines beyond 42 are never
// written and stay blank, so they are not kept). Lines 20 to 30 are replaced
// whole; the others keep their 79 characters and are kept with their line
// ends, so that a page is written out in a few copies.
class InvoicePage {
public:
    static constexpr size_t kWidth = 79;

    void reset();                                           // every line 79 blanks
    void put(int line, size_t col, std::string_view text);  // overlay write
    void replace(int line, size_t lead, std::string_view text);  // lines 20-30: lead blanks, text
    void blank(int line) { replace(line, kWidth, {}); }
    std::string_view line(int n) const;
    void append_to(Text& out) const;  // lines 1 to 42, each with CR LF

    // The order date text, kept while the date stays the same.
    const Text& date_text(int month, int day, int year);
    Text& scratch() { return scratch_; }  // working text, reused from order to order

    // The lines that the seller header and the date alone fill are built
    // once while both stay the same; every order starts from a copy.
    bool has_seller_part(const SellerHeader& h, int64_t date) const;
    void keep_seller_part(const SellerHeader& h, int64_t date);
    void start_from_seller_part();

private:
    static constexpr int kFirstItemLine = 20, kLastItemLine = 30;
    static constexpr size_t kStride = kWidth + 2;
    char* fixed_line(int n);
    std::array<char, (kFirstItemLine - 1) * kStride> head_;               // lines 1-19
    std::array<char, (kInvoiceLines - kLastItemLine) * kStride> foot_;    // lines 31-42
    std::array<std::array<char, 80>, kLastItemLine - kFirstItemLine + 1> items_;
    std::array<size_t, kLastItemLine - kFirstItemLine + 1> item_len_{};
    int64_t date_key_ = -1;
    Text date_text_, scratch_;
    std::array<char, (kFirstItemLine - 1) * kStride> seller_head_;
    std::array<char, (kInvoiceLines - kLastItemLine) * kStride> seller_foot_;
    std::array<Text, 10> seller_fields_;
    int64_t seller_date_ = -1;
};

// "m/d/yy" without leading zeros or blanks.
Text invoice_date_text(int month, int day, int year);
// Parts with trailing blanks removed, joined by one blank and two before the
// last, leading blanks of the whole removed.
Text locality_text(std::initializer_list<std::string_view> parts);
void append_locality(Text& out, std::initializer_list<std::string_view> parts);

// Builds the header lines of an order's pages.
void build_invoice_header(InvoicePage& page, const OrderRecord& o, const SellerHeader& h,
                          int month, int day, int year);
// Builds page p (0-based) of the order into the buffer; true when it is the last.
bool build_invoice_page(InvoicePage& page, const OrderRecord& o, int p);

// Appends every page of the current order to the order file(s).
void write_invoice(App& app);

}  // namespace qvx
