// Prepaid invoices: every order laid out as 42-line order-form pages, ten
// item entries a page, appended to the seller's order file (and, when all
// sellers run into one directory, to the run's combined order file).
#pragma once
#include <array>
#include <initializer_list>
#include <string_view>

#include "core/text.h"

namespace qvx {

struct App;
struct OrderRecord;
struct SellerHeader;

inline constexpr int kInvoiceLines = 42;

// The page buffer of one order: lines 1 to 42 (lines beyond 42 are never
// written and stay blank, so they are not kept).
class InvoicePage {
public:
    void reset();                                     // every line 79 blanks
    void put(int line, size_t col, std::string_view text);  // overlay write
    void replace(int line, std::string_view text);    // the line takes the text's length
    void replace(int line, size_t lead, std::string_view text);  // lead blanks, then text
    void blank(int line) { lines_[line].assign(79, ' '); }
    const Text& line(int n) const { return lines_[n]; }
    void append_to(Text& out) const;                  // lines 1 to 42, each with CR LF

private:
    std::array<Text, kInvoiceLines + 1> lines_;
};

// "m/d/yy" without leading zeros or blanks.
Text invoice_date_text(int month, int day, int year);
// Parts with trailing blanks removed, joined by one blank and two before the
// last, leading blanks of the whole removed.
Text locality_text(std::initializer_list<std::string_view> parts);

// Builds the header lines of an order's pages.
void build_invoice_header(InvoicePage& page, const OrderRecord& o, const SellerHeader& h,
                          int month, int day, int year);
// Builds page p (0-based) of the order into the buffer; true when it is the last.
bool build_invoice_page(InvoicePage& page, const OrderRecord& o, int p);

// Appends every page of the current order to the order file(s).
void write_invoice(App& app);

}  // namespace qvx
