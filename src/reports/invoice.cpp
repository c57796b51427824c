// Laying out and appending the pages of a prepaid invoice.
#include "reports/invoice.h"

#include <algorithm>

#include "core/app.h"
#include "core/constants.h"
#include "core/number.h"
#include "reports/report_numbers.h"
#include "screen/print.h"

namespace qvx {

namespace {

constexpr std::string_view kColumnHeading =
    "       ITEM          DESCRIPTION             QTY     EACH        EXT  TAX";

// The number text of a small whole number, without its leading blank.
Text plain_number(int n) { return trim_left(number_text(static_cast<float>(n))); }

}  // namespace

void InvoicePage::reset() {
    for (int n = 1; n <= kInvoiceLines; ++n) blank(n);
}

void InvoicePage::put(int line, size_t col, std::string_view text) { overlay(lines_[line], col, text); }

void InvoicePage::replace(int line, std::string_view text) { lines_[line].assign(text); }

void InvoicePage::replace(int line, size_t lead, std::string_view text) {
    lines_[line].assign(lead, ' ');
    lines_[line] += text;
}

void InvoicePage::append_to(Text& out) const {
    for (int n = 1; n <= kInvoiceLines; ++n) {
        out += lines_[n];
        out += "\r\n";
    }
}

Text invoice_date_text(int month, int day, int year) {
    Text year_text = mid(number_text(static_cast<float>(year)), 4);
    Text t = plain_number(month) + "/" + plain_number(day) + "/" + year_text;
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    return t;
}

Text locality_text(std::initializer_list<std::string_view> parts) {
    Text t;
    size_t i = 0;
    for (std::string_view p : parts) {
        if (i > 0) t += i + 1 == parts.size() ? "  " : " ";
        t += trim_right(p);
        ++i;
    }
    return trim_left(t);
}

void build_invoice_header(InvoicePage& page, const OrderRecord& o, const SellerHeader& h,
                          int month, int day, int year) {
    page.reset();
    page.put(1, 4, h.name);
    page.put(1, 41, "PREPAID INVOICE");
    page.put(1, 61, invoice_date_text(month, day, year));
    page.put(1, 70, o.field(field::number));
    page.put(2, 4, h.branch);
    page.put(3, 4, h.address);
    page.put(3, 41, o.field(field::reference));
    page.put(4, 4, locality_text({h.locality1, h.locality2, h.locality3, h.code1, h.code2}));
    page.put(7, 4, "To Re-Order, call: " + trim_right(h.reorder_phone) + "  " + trim_right(h.reorder_note));
    page.put(9, 5, "* SHIP TO:");
    page.put(10, 22, o.field(field::ship_phone));
    for (int n = 1; n <= 4; ++n) page.put(10 + n, 4, o.field(field::ship(n)));
    page.put(15, 4, locality_text({o.field(field::ship(5)), o.field(field::ship(6)),
                                   o.field(field::ship_code1), o.field(field::ship_code2)}));
    page.put(9, 51, "* BILL TO:");
    page.put(10, 68, o.field(field::bill_phone));
    for (int n = 1; n <= 4; ++n) page.put(10 + n, 50, o.field(field::bill(n)));
    page.put(15, 50, locality_text({o.field(field::bill(5)), o.field(field::bill(6)),
                                    o.field(field::bill_code1), o.field(field::bill_code2)}));
    page.put(17, 8, trim_right(o.field(field::ship_pay1)) + " / " + trim_right(o.field(field::ship_pay2)) +
                        " / " + trim_right(o.field(field::ship_pay3)) + " / " +
                        Text(o.field(field::payment)));
}

bool build_invoice_page(InvoicePage& page, const OrderRecord& o, int p) {
    page.replace(20, kColumnHeading);
    for (int k = 1; k <= 10; ++k) {
        std::string_view entry = o.entry(std::min(10 * p + k, kMaxItems));
        page.blank(20 + k);
        if (!entry_used(entry)) continue;
        if (is_comment_entry(entry, kStatsCommentMarkers, 2))
            page.replace(20 + k, 3, entry.substr(0, 74));
        else
            page.replace(20 + k, 7, entry.substr(0, 66));
        page.put(37, 15, "PAGE: " + number_text(static_cast<float>(p + 1)) + " (cont'd)     ");
    }
    // The page that shows entry 100 is the last, whatever follows it.
    bool last = p + 1 >= kMaxItems / 10 || !entry_used(o.entry(std::min(10 * (p + 1) + 1, kMaxItems)));
    if (!last) return false;
    page.put(32, 51, "SubTotal " + Text(o.field(field::subtotal)));
    page.put(33, 51, "Discount -" + Text(o.field(field::discount)));
    page.put(34, 50, "Sales Tax  " + Text(o.field(field::sales_tax)));
    page.put(35, 51, "Shipping  " + Text(o.field(field::shipping)));
    page.put(36, 60, Text(10, '-'));
    page.put(37, 51, "** TOTAL " + Text(o.field(field::total)));
    page.put(32, 9, "ITEM COUNT:    " + Text(o.field(field::item_count)));
    page.put(34, 10, "CASH PAID: " + Text(o.field(field::cash_paid)));
    bool due = field_number(o.field(field::change)) < 0;
    page.put(35, 13, Text(due ? "   DUE:" : "CHANGE:") + " " + pad(o.change_amount, 9));
    Text pages = number_text(static_cast<float>(p + 1));
    page.put(37, 15, "PAGE:  " + right_align(pages, 3) + " of " + trim_left(pages) + "     ");
    return true;
}

void write_invoice(App& app) {
    RunState& run = app.run;
    const OrderRecord& o = run.order;
    print_at(app, 24, 66, app.highlight, pad(app.settings.report_name(kOrdersReport), 12));
    build_invoice_header(run.invoice_page, o, app.settings.header, run.month, run.day, run.year);
    // The combined copy needs a combined file, which per-seller directories have not.
    bool copy = app.settings.all_sellers_display() && run.combined_out >= 0;
    for (int p = 0;; ++p) {
        bool last = build_invoice_page(run.invoice_page, o, p);
        run.invoice_page.append_to(run.files.data(run.orders_out));
        if (copy) {
            print_at(app, 24, 66, app.highlight, pad(run.combined_name, 12));
            run.invoice_page.append_to(run.files.data(run.combined_out));
        }
        if (last) break;
    }
}

}  // namespace qvx
