// Laying out and appending the pages of a prepaid invoice.
#include "reports/invoice.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "core/constants.h"
#include "core/number.h"
#include "reports/order_record.h"
#include "reports/report_numbers.h"
#include "reports/report_output.h"
#include "settings/settings_state.h"

namespace qvx {

namespace {

constexpr std::string_view kColumnHeading =
    "       ITEM          DESCRIPTION             QTY     EACH        EXT  TAX";

// The number text of a small whole number, without its leading blank.
Text plain_number(int n) { return trim_left(number_text(static_cast<float>(n))); }

// Fixed lines of a page (79 characters and the line end each) from line
// `first` on, at `at`: the overlay write of the page buffer.
struct FixedLines {
    char* at;
    int first;
    void put(int line, size_t col, std::string_view text) const {
        if (col < 1 || col > InvoicePage::kWidth) return;
        size_t n = std::min(text.size(), InvoicePage::kWidth - (col - 1));
        copy_field(at + static_cast<size_t>(line - first) * (InvoicePage::kWidth + 2) + col - 1, text.data(), n);
    }
};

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

// A text joined from order fields, each stripped of its trailing blanks.
// A part is copied in a fixed size of at least its width, the next part
// overwriting what lies beyond its text; the field must be readable that
// far, as every field is inside a whole order line.
class Joined {
public:
    template <size_t Width>
    void add(std::string_view field, std::string_view join = "") {
        std::memcpy(text_ + size_, join.data(), join.size());  // two characters at most
        size_ += join.size();
        std::memcpy(text_ + size_, field.data(), Width);
        size_ += strip_right(field).size();
    }
    // A part that keeps its trailing blanks.
    template <size_t Width>
    void add_whole(std::string_view field, std::string_view join = "") {
        std::memcpy(text_ + size_, join.data(), join.size());
        size_ += join.size();
        std::memcpy(text_ + size_, field.data(), Width);
        size_ += Width;
    }
    // The text without its leading blanks.
    std::string_view view() const { return strip_left({text_, size_}); }
    std::string_view whole() const { return {text_, size_}; }

private:
    char text_[128];
    size_t size_ = 0;
};

// The locality text of four order fields, at most 30 + 1 + 30 + 1 + 10 + 2 + 10 characters.
struct Locality {
    char text[96];
    size_t size = 0;
    Locality(std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
        const std::string_view parts[] = {strip_right(a), strip_right(b), strip_right(c), strip_right(d)};
        const std::string_view joins[] = {"", " ", " ", "  "};
        for (int i = 0; i < 4; ++i) {
            for (std::string_view s : {joins[i], parts[i].substr(0, 30)}) {
                std::memcpy(text + size, s.data(), s.size());
                size += s.size();
            }
        }
    }
    std::string_view view() const {
        size_t lead = 0;
        while (lead < size && text[lead] == ' ') ++lead;
        return {text + lead, size - lead};
    }
};

// The locality of a whole order line: lines 5 and 6 and the two codes.
template <FieldSpan L5, FieldSpan L6, FieldSpan C1, FieldSpan C2>
Joined whole_locality(const Text& line) {
    static_assert(L5.width == 30 && L6.width == 30 && C1.width == 10 && C2.width == 10);
    auto at = [&](FieldSpan f) { return std::string_view(line.data() + f.col - 1, f.width); };
    Joined j;
    j.add<32>(at(L5));
    j.add<32>(at(L6), " ");
    j.add<16>(at(C1), " ");
    j.add<16>(at(C2), "  ");
    return j;
}

std::array<const Text*, 10> seller_fields(const SellerHeader& h) {
    return {&h.name, &h.branch, &h.address, &h.locality1, &h.locality2,
            &h.locality3, &h.code1, &h.code2, &h.reorder_phone, &h.reorder_note};
}

// The last column of the order line that a field of the invoice reads.
constexpr size_t kLastFieldColumn = field::change.col + field::change.width - 1u;

// A field of the order line whole at its place on a page: every field the
// pages show fits its columns, so a whole order line gives every field its
// full width, and the copy is one of fixed size.
template <FieldSpan F>
void put_whole(char* at, int first, int line, size_t col, const Text& order) {
    std::memcpy(at + static_cast<size_t>(line - first) * (InvoicePage::kWidth + 2) + col - 1, order.data() + F.col - 1,
                F.width);
}

// The last field an over-long copy of a whole line's field may reach.
static_assert(field::ship_pay3.col + 32u <= kLastFieldColumn && field::bill_code2.col + 16u <= kLastFieldColumn);

void put_order_fields(const FixedLines& head, const OrderRecord& o) {
    if (o.line.size() >= kLastFieldColumn) {
        char* at = head.at;
        const Text& l = o.line;
        put_whole<field::number>(at, 1, 1, 70, l);
        put_whole<field::reference>(at, 1, 3, 41, l);
        put_whole<field::ship_phone>(at, 1, 10, 22, l);
        put_whole<field::bill_phone>(at, 1, 10, 68, l);
        put_whole<field::ship(1)>(at, 1, 11, 4, l);
        put_whole<field::bill(1)>(at, 1, 11, 50, l);
        put_whole<field::ship(2)>(at, 1, 12, 4, l);
        put_whole<field::bill(2)>(at, 1, 12, 50, l);
        put_whole<field::ship(3)>(at, 1, 13, 4, l);
        put_whole<field::bill(3)>(at, 1, 13, 50, l);
        put_whole<field::ship(4)>(at, 1, 14, 4, l);
        put_whole<field::bill(4)>(at, 1, 14, 50, l);
        head.put(15, 4, whole_locality<field::ship(5), field::ship(6), field::ship_code1, field::ship_code2>(l).view());
        head.put(15, 50, whole_locality<field::bill(5), field::bill(6), field::bill_code1, field::bill_code2>(l).view());
        auto part = [&](FieldSpan f) { return std::string_view(l.data() + f.col - 1, f.width); };
        Joined pay;
        pay.add<32>(part(field::ship_pay1));
        pay.add<32>(part(field::ship_pay2), " / ");
        pay.add<32>(part(field::ship_pay3), " / ");
        pay.add_whole<field::payment.width>(part(field::payment), " / ");
        head.put(17, 8, pay.whole());
        return;
    }
    head.put(1, 70, o.field(field::number));
    head.put(3, 41, o.field(field::reference));
    head.put(10, 22, o.field(field::ship_phone));
    for (int n = 1; n <= 4; ++n) head.put(10 + n, 4, o.field(field::ship(n)));
    head.put(10, 68, o.field(field::bill_phone));
    for (int n = 1; n <= 4; ++n) head.put(10 + n, 50, o.field(field::bill(n)));
    head.put(15, 4, Locality(o.field(field::ship(5)), o.field(field::ship(6)), o.field(field::ship_code1),
                             o.field(field::ship_code2)).view());
    head.put(15, 50, Locality(o.field(field::bill(5)), o.field(field::bill(6)), o.field(field::bill_code1),
                              o.field(field::bill_code2)).view());
    // Texts made of parts are placed part after part, which is the same
    // overlay write as placing them joined.
    size_t col = 8;
    for (std::string_view p : {strip_right(o.field(field::ship_pay1)), std::string_view(" / "),
                               strip_right(o.field(field::ship_pay2)), std::string_view(" / "),
                               strip_right(o.field(field::ship_pay3)), std::string_view(" / "),
                               o.field(field::payment)}) {
        head.put(17, col, p);
        col += p.size();
    }
}

// Lines 20 to 30 of page p (0-based) over block, which holds kItemsMax
// blanks, so that only the texts and the line ends are written; returns
// their size. shown tells whether an entry is on the page.
size_t put_item_lines(char* block, const OrderRecord& o, int p, bool* shown) {
    static_assert(kColumnHeading.size() <= 80);
    std::memcpy(block, kColumnHeading.data(), kColumnHeading.size());
    char* at = block + kColumnHeading.size();
    std::memcpy(at, "\r\n", 2);
    at += 2;
    *shown = false;
    for (int k = 1; k <= 10; ++k) {
        const int e = 10 * p + k;
        const uint8_t mark = o.mark(e);
        if (!(mark & kEntryUsed)) {
            std::memcpy(at + InvoicePage::kWidth, "\r\n", 2);
            at += InvoicePage::kWidth + 2;
            continue;
        }
        *shown = true;
        const std::string_view entry = o.entry(e);
        const bool comment = mark & kInvoiceComment;
        const size_t lead = comment ? 3 : 7, width = comment ? 74 : 66;
        size_t n = width;
        if (entry.size() < width) {
            n = entry.size();
            copy_field(at + lead, entry.data(), n);
        } else if (comment) {  // a whole entry: a copy of one size each
            std::memcpy(at + 3, entry.data(), 74);
        } else {
            std::memcpy(at + 7, entry.data(), 66);
        }
        std::memcpy(at + lead + n, "\r\n", 2);
        at += lead + n + 2;
    }
    return static_cast<size_t>(at - block);
}

// The page markers of pages 1 to 10: "PAGE: " and the page's number text,
// continued, or of the last page "PAGE: " and its number text
// right-aligned in 4 with the page count.
struct PageMarker {
    char text[32] = {};
    size_t size = 0;
    constexpr void add(std::string_view s) {
        for (char c : s) text[size++] = c;
    }
    constexpr std::string_view view() const { return {text, size}; }
};
constexpr int kMostPages = kMaxItems / 10;
struct PageMarkers {
    PageMarker cont[kMostPages + 1], last[kMostPages + 1];
    constexpr PageMarkers() {
        for (int n = 1; n <= kMostPages; ++n) {
            char digits[3] = {};
            size_t d = 0;
            for (int div = n >= 10 ? 10 : 1; div > 0; div /= 10) digits[d++] = static_cast<char>('0' + n / div % 10);
            const std::string_view number(digits, d);
            cont[n].add("PAGE: ");
            cont[n].add(" ");
            cont[n].add(number);
            cont[n].add(" (cont'd)     ");
            last[n].add("PAGE:  ");
            last[n].add(std::string_view("   ").substr(0, 3 - (d + 1)));
            last[n].add(" ");
            last[n].add(number);
            last[n].add(" of ");
            last[n].add(number);
            last[n].add("     ");
        }
    }
};
constexpr PageMarkers kPageMarkers;
static_assert(kPageMarkers.cont[3].view() == "PAGE:  3 (cont'd)     " && kPageMarkers.last[10].view() == "PAGE:   10 of 10     ");

// The labels of the totals: line, column and text, each followed at once by
// its field. No label meets another label, a field or the page marker, so
// the labels may be placed before the fields or on a foot of their own.
struct TotalLabel {
    int line;
    size_t col;
    std::string_view text;
};
constexpr TotalLabel kTotalLabels[] = {
    {32, 51, "SubTotal "}, {33, 51, "Discount -"}, {34, 50, "Sales Tax  "}, {35, 51, "Shipping  "},
    {36, 60, "----------"}, {37, 51, "** TOTAL "}, {32, 9, "ITEM COUNT:    "}, {34, 10, "CASH PAID: "},
};

void put_total_labels(const FixedLines& foot) {
    for (const TotalLabel& l : kTotalLabels) foot.put(l.line, l.col, l.text);
}

void put_total_values(const FixedLines& foot, const OrderRecord& o);

// The totals of the last page and the change or amount due, on a foot that
// holds the labels already when labelled.
void put_totals(const FixedLines& foot, const OrderRecord& o, bool labelled) {
    if (!labelled) put_total_labels(foot);
    if (o.line.size() >= kLastFieldColumn) {
        // Each value follows its label at once.
        char* at = foot.at;
        const int first = foot.first;
        const Text& l = o.line;
        auto line = [](size_t k) { return kTotalLabels[k].line; };
        auto col = [](size_t k) { return kTotalLabels[k].col + kTotalLabels[k].text.size(); };
        put_whole<field::subtotal>(at, first, line(0), col(0), l);
        put_whole<field::discount>(at, first, line(1), col(1), l);
        put_whole<field::sales_tax>(at, first, line(2), col(2), l);
        put_whole<field::shipping>(at, first, line(3), col(3), l);
        put_whole<field::total>(at, first, line(5), col(5), l);
        put_whole<field::item_count>(at, first, line(6), col(6), l);
        put_whole<field::cash_paid>(at, first, line(7), col(7), l);
    } else {
        put_total_values(foot, o);
    }
    foot.put(35, 13, o.change.units < 0 ? "   DUE: " : "CHANGE: ");
    if (o.change_amount.size() == 9) copy_field(foot.at + (35 - foot.first) * (InvoicePage::kWidth + 2) + 20, o.change_amount.data(), 9);
    else foot.put(35, 21, pad(o.change_amount, 9));
}

void put_total_values(const FixedLines& foot, const OrderRecord& o) {
    const std::string_view values[] = {
        o.field(field::subtotal), o.field(field::discount), o.field(field::sales_tax),
        o.field(field::shipping), {}, o.field(field::total), o.field(field::item_count), o.field(field::cash_paid),
    };
    static_assert(std::size(values) == std::size(kTotalLabels));
    for (size_t k = 0; k < std::size(values); ++k)
        foot.put(kTotalLabels[k].line, kTotalLabels[k].col + kTotalLabels[k].text.size(), values[k]);
}

}  // namespace

bool InvoicePage::same_seller(const SellerHeader& h) const {
    if (!ready_) return false;
    auto fields = seller_fields(h);
    for (size_t i = 0; i < fields.size(); ++i)
        if (*fields[i] != seller_fields_[i]) return false;
    return true;
}

void InvoicePage::build_seller_part(const SellerHeader& h) {
    for (auto* block : {&seller_head_[0], &blank_foot_[0]}) {
        size_t size = block == &seller_head_[0] ? seller_head_.size() : blank_foot_.size();
        std::memset(block, ' ', size);
        for (size_t at = kWidth; at < size; at += kStride) {
            block[at] = '\r';
            block[at + 1] = '\n';
        }
    }
    const FixedLines head{seller_head_.data(), 1};
    head.put(1, 4, h.name);
    head.put(1, 41, "PREPAID INVOICE");
    head.put(2, 4, h.branch);
    head.put(3, 4, h.address);
    Text t;
    append_locality(t, {h.locality1, h.locality2, h.locality3, h.code1, h.code2});
    head.put(4, 4, t);
    size_t col = 4;
    for (std::string_view p : {std::string_view("To Re-Order, call: "), strip_right(h.reorder_phone),
                               std::string_view("  "), strip_right(h.reorder_note)}) {
        head.put(7, col, p);
        col += p.size();
    }
    head.put(9, 5, "* SHIP TO:");
    head.put(9, 51, "* BILL TO:");
    totals_foot_ = blank_foot_;
    put_total_labels(FixedLines{totals_foot_.data(), kLastItemLine + 1});
    auto fields = seller_fields(h);
    for (size_t i = 0; i < fields.size(); ++i) seller_fields_[i] = *fields[i];
    ready_ = true;
}

void InvoicePage::append_order(Text& out, Text* copy, const OrderRecord& o, const SellerHeader& h,
                               uint64_t header_serial, int month, int day, int year) {
    // The seller's part is built again when the header has changed; the date
    // is the last text of line 1, placed on a copy of it.
    if (!ready_ || header_serial != header_serial_) {
        header_serial_ = header_serial;
        if (!same_seller(h)) {
            build_seller_part(h);
            date_ = -1;
        }
    }
    int64_t date = (static_cast<int64_t>(year) * 100 + month) * 100 + day;
    if (date != date_) {
        dated_head_ = seller_head_;
        FixedLines{dated_head_.data(), 1}.put(1, 61, invoice_date_text(month, day, year));
        date_ = date;
    }
    // The buffer's room some orders on is asked for, a page's worth per
    // order: the memory the buffer fills again was last read by the
    // writer's thread, and is mostly far from this one's cache.
    constexpr size_t kPageBytes = kHeadBytes + kItemsMax + kFootBytes, kAhead = 64 << 10;
    if (out.capacity() - out.size() >= kAhead + kPageBytes)
        for (size_t i = 0; i < kPageBytes; i += 64) __builtin_prefetch(out.data() + out.size() + kAhead + i, 1);
    size_t head_at = 0, foot_at = 0;
    for (int p = 0; p < kMaxItems / 10; ++p) {
        // Every page has the order's head; the foot keeps what the page
        // before it left there.
        size_t page_at = out.size();
        if (p == 0) {
            head_at = out.size();
            out.append(dated_head_.data(), kHeadBytes);
            put_order_fields(FixedLines{out.data() + head_at, 1}, o);
        } else {
            out.append(out.data() + head_at, kHeadBytes);
        }
        const size_t items_at = out.size();
        out.append(kItemsMax, ' ');
        bool shown = false;
        out.resize(items_at + put_item_lines(out.data() + items_at, o, p, &shown));
        // The page that shows entry 100 is the last, whatever follows it.
        bool last = p + 1 >= kMaxItems / 10 || !(o.mark(std::min(10 * (p + 1) + 1, kMaxItems)) & kEntryUsed);
        size_t from = p == 0 ? std::string::npos : foot_at;
        foot_at = out.size();
        if (from == std::string::npos)
            out.append(last ? totals_foot_.data() : blank_foot_.data(), kFootBytes);
        else
            out.append(out.data() + from, kFootBytes);
        const FixedLines foot{out.data() + foot_at, kLastItemLine + 1};
        if (shown) foot.put(37, 15, kPageMarkers.cont[p + 1].view());
        if (last) {
            put_totals(foot, o, p == 0);
            foot.put(37, 15, kPageMarkers.last[p + 1].view());
        }
        if (copy) copy->append(out.data() + page_at, out.size() - page_at);
        if (last) break;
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
    append_locality(t, parts);
    return t;
}

void write_invoice(const OrderRecord& o, const SellerHeader& h, uint64_t header_serial, OrderDay day,
                   const InvoiceOutput& to) {
    const bool copy = to.combined_out >= 0;
    Text& out = to.files.data(to.orders_out);
    // Room for the most pages an order has, so that no page moves while it is laid out.
    constexpr size_t kPageMost = 19 * 81 + 11 * 82 + 12 * 81;
    size_t room = kPageMost * (kMaxItems / 10) * (copy ? 2 : 1);
    if (out.capacity() - out.size() < room) out.reserve(out.size() + room);
    Text* combined = copy ? &to.files.data(to.combined_out) : nullptr;
    if (combined && combined != &out && combined->capacity() - combined->size() < room)
        combined->reserve(combined->size() + room);
    to.page.append_order(out, combined, o, h, header_serial, day.month, day.day, day.year);
}

}  // namespace qvx
