// Laying out and appending the pages of a prepaid invoice.
#include "reports/invoice.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/constants.h"
#include "core/number.h"
#include "frame/app.h"
#include "reports/report_numbers.h"
#include "screen/print.h"

namespace qvx {

namespace {

constexpr std::string_view kColumnHeading =
    "       ITEM          DESCRIPTION             QTY     EACH        EXT  TAX";

// The number text of a small whole number, without its leading blank.
Text plain_number(int n) { return trim_left(number_text(static_cast<float>(n))); }

// The number text of a page number (a whole number of at most 3 digits).
Text page_number_text(int n) { return " " + std::to_string(n); }

}  // namespace

void InvoicePage::reset() {
    for (auto* block : {&head_[0], &foot_[0]}) {
        size_t size = block == &head_[0] ? head_.size() : foot_.size();
        std::memset(block, ' ', size);
        for (size_t at = kWidth; at < size; at += kStride) {
            block[at] = '\r';
            block[at + 1] = '\n';
        }
    }
    for (int n = kFirstItemLine; n <= kLastItemLine; ++n) blank(n);
}

char* InvoicePage::fixed_line(int n) {
    return n < kFirstItemLine ? head_.data() + (n - 1) * kStride : foot_.data() + (n - kLastItemLine - 1) * kStride;
}

std::string_view InvoicePage::line(int n) const {
    if (n >= kFirstItemLine && n <= kLastItemLine)
        return {items_[n - kFirstItemLine].data(), item_len_[n - kFirstItemLine]};
    return {const_cast<InvoicePage*>(this)->fixed_line(n), kWidth};
}

void InvoicePage::put(int line, size_t col, std::string_view text) {
    bool item = line >= kFirstItemLine && line <= kLastItemLine;
    size_t len = item ? item_len_[line - kFirstItemLine] : kWidth;
    if (col < 1 || col > len) return;
    char* p = item ? items_[line - kFirstItemLine].data() : fixed_line(line);
    size_t n = std::min(text.size(), len - (col - 1));
    if (n) std::memcpy(p + col - 1, text.data(), n);
}

void InvoicePage::replace(int line, size_t lead, std::string_view text) {
    auto& l = items_[line - kFirstItemLine];
    lead = std::min(lead, l.size());
    std::memset(l.data(), ' ', lead);
    size_t n = std::min(text.size(), l.size() - lead);
    if (n) std::memcpy(l.data() + lead, text.data(), n);  // an empty text may have no data at all
    item_len_[line - kFirstItemLine] = lead + n;
}

void InvoicePage::append_to(Text& out) const {
    size_t total = head_.size() + foot_.size();
    for (size_t len : item_len_) total += len + 2;
    out.reserve(out.size() + total);
    out.append(head_.data(), head_.size());
    for (size_t k = 0; k < items_.size(); ++k) {
        out.append(items_[k].data(), item_len_[k]);
        out.append("\r\n", 2);
    }
    out.append(foot_.data(), foot_.size());
}

namespace {

std::array<const Text*, 10> seller_fields(const SellerHeader& h) {
    return {&h.name, &h.branch, &h.address, &h.locality1, &h.locality2,
            &h.locality3, &h.code1, &h.code2, &h.reorder_phone, &h.reorder_note};
}

}  // namespace

bool InvoicePage::has_seller_part(const SellerHeader& h, int64_t date) const {
    if (date != seller_date_) return false;
    auto fields = seller_fields(h);
    for (size_t i = 0; i < fields.size(); ++i)
        if (*fields[i] != seller_fields_[i]) return false;
    return true;
}

void InvoicePage::keep_seller_part(const SellerHeader& h, int64_t date) {
    seller_head_ = head_;
    seller_foot_ = foot_;
    auto fields = seller_fields(h);
    for (size_t i = 0; i < fields.size(); ++i) seller_fields_[i] = *fields[i];
    seller_date_ = date;
}

void InvoicePage::start_from_seller_part() {
    head_ = seller_head_;
    foot_ = seller_foot_;
    for (int n = kFirstItemLine; n <= kLastItemLine; ++n) blank(n);
}

const Text& InvoicePage::date_text(int month, int day, int year) {
    int64_t key = (static_cast<int64_t>(year) * 100 + month) * 100 + day;
    if (key != date_key_) {
        date_text_ = invoice_date_text(month, day, year);
        date_key_ = key;
    }
    return date_text_;
}

Text invoice_date_text(int month, int day, int year) {
    Text year_text = mid(number_text(static_cast<float>(year)), 4);
    Text t = plain_number(month) + "/" + plain_number(day) + "/" + year_text;
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    return t;
}

void append_locality(Text& out, std::initializer_list<std::string_view> parts) {
    size_t from = out.size(), i = 0;
    for (std::string_view p : parts) {
        if (i > 0) out += i + 1 == parts.size() ? "  " : " ";
        out += strip_right(p);
        ++i;
    }
    size_t lead = out.find_first_not_of(' ', from);
    out.erase(from, (lead == Text::npos ? out.size() : lead) - from);
}

Text locality_text(std::initializer_list<std::string_view> parts) {
    Text t;
    append_locality(t, parts);
    return t;
}

void build_invoice_header(InvoicePage& page, const OrderRecord& o, const SellerHeader& h,
                          int month, int day, int year) {
    // Texts made of parts are placed part after part, which is the same
    // overlay write as placing them joined.
    auto put_parts = [&](int line, size_t col, std::initializer_list<std::string_view> parts) {
        for (std::string_view p : parts) {
            page.put(line, col, p);
            col += p.size();
        }
    };
    Text& t = page.scratch();
    // The seller's part and the fixed texts; on each line the order's own
    // fields come after them, as they are placed in this order anyway.
    int64_t date = (static_cast<int64_t>(year) * 100 + month) * 100 + day;
    if (page.has_seller_part(h, date)) {
        page.start_from_seller_part();
    } else {
        page.reset();
        page.put(1, 4, h.name);
        page.put(1, 41, "PREPAID INVOICE");
        page.put(1, 61, page.date_text(month, day, year));
        page.put(2, 4, h.branch);
        page.put(3, 4, h.address);
        t.clear();
        append_locality(t, {h.locality1, h.locality2, h.locality3, h.code1, h.code2});
        page.put(4, 4, t);
        put_parts(7, 4, {"To Re-Order, call: ", strip_right(h.reorder_phone), "  ", strip_right(h.reorder_note)});
        page.put(9, 5, "* SHIP TO:");
        page.put(9, 51, "* BILL TO:");
        page.keep_seller_part(h, date);
    }
    page.put(1, 70, o.field(field::number));
    page.put(3, 41, o.field(field::reference));
    page.put(10, 22, o.field(field::ship_phone));
    for (int n = 1; n <= 4; ++n) page.put(10 + n, 4, o.field(field::ship(n)));
    t.clear();
    append_locality(t, {o.field(field::ship(5)), o.field(field::ship(6)), o.field(field::ship_code1),
                        o.field(field::ship_code2)});
    page.put(15, 4, t);
    page.put(10, 68, o.field(field::bill_phone));
    for (int n = 1; n <= 4; ++n) page.put(10 + n, 50, o.field(field::bill(n)));
    t.clear();
    append_locality(t, {o.field(field::bill(5)), o.field(field::bill(6)), o.field(field::bill_code1),
                        o.field(field::bill_code2)});
    page.put(15, 50, t);
    put_parts(17, 8, {strip_right(o.field(field::ship_pay1)), " / ", strip_right(o.field(field::ship_pay2)),
                      " / ", strip_right(o.field(field::ship_pay3)), " / ", o.field(field::payment)});
}

bool build_invoice_page(InvoicePage& page, const OrderRecord& o, int p) {
    page.replace(20, 0, kColumnHeading);
    bool shown = false;
    for (int k = 1; k <= 10; ++k) {
        std::string_view entry = o.entry(std::min(10 * p + k, kMaxItems));
        page.blank(20 + k);
        if (!entry_used(entry)) continue;
        if (is_comment_entry(entry, kStatsCommentMarkers, 2))
            page.replace(20 + k, 3, entry.substr(0, 74));
        else
            page.replace(20 + k, 7, entry.substr(0, 66));
        shown = true;
    }
    if (shown) page.put(37, 15, "PAGE: " + page_number_text(p + 1) + " (cont'd)     ");
    // The page that shows entry 100 is the last, whatever follows it.
    bool last = p + 1 >= kMaxItems / 10 || !entry_used(o.entry(std::min(10 * (p + 1) + 1, kMaxItems)));
    if (!last) return false;
    // Each label and its field: one overlay write of the two joined.
    const struct {
        int line;
        size_t col;
        std::string_view label;
        std::string_view value;
    } totals[] = {
        {32, 51, "SubTotal ", o.field(field::subtotal)},
        {33, 51, "Discount -", o.field(field::discount)},
        {34, 50, "Sales Tax  ", o.field(field::sales_tax)},
        {35, 51, "Shipping  ", o.field(field::shipping)},
        {36, 60, "----------", {}},
        {37, 51, "** TOTAL ", o.field(field::total)},
        {32, 9, "ITEM COUNT:    ", o.field(field::item_count)},
        {34, 10, "CASH PAID: ", o.field(field::cash_paid)},
    };
    for (const auto& t : totals) {
        page.put(t.line, t.col, t.label);
        page.put(t.line, t.col + t.label.size(), t.value);
    }
    bool due = o.change < 0;
    page.put(35, 13, Text(due ? "   DUE:" : "CHANGE:") + " " + pad(o.change_amount, 9));
    Text pages = page_number_text(p + 1);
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
