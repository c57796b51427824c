// The parts of an exported order.
#include "export_rows.h"

#include <cstring>

#include "money.h"
#include "platform/linux/cp437.h"

namespace qvx::exporter {

// Works out the texts and amounts that an output writes for one order. The column table drives
// both the header and the rows of the orders file, so a name and its field cannot drift apart.
// line_kind decides which item lines count, and order_figures relies on it while adding the order
// to the caller's running seller sums. Those sums carry over from order to order, so an order goes
// through order_figures once, with the sums of its own seller.
const std::array<TextColumn, 26> kOrderTextColumns = {{
    {"reference", field::reference},
    {"bill_reference", field::bill_reference},
    {"ship_to_1", field::ship(1)},
    {"ship_to_2", field::ship(2)},
    {"ship_to_3", field::ship(3)},
    {"ship_to_4", field::ship(4)},
    {"ship_to_5", field::ship(5)},
    {"ship_to_6", field::ship(6)},
    {"ship_to_code_1", field::ship_code1},
    {"ship_to_code_2", field::ship_code2},
    {"ship_to_phone", field::ship_phone},
    {"ship_to_phone_2", field::ship_phone2},
    {"bill_to_1", field::bill(1)},
    {"bill_to_2", field::bill(2)},
    {"bill_to_3", field::bill(3)},
    {"bill_to_4", field::bill(4)},
    {"bill_to_5", field::bill(5)},
    {"bill_to_6", field::bill(6)},
    {"bill_to_code_1", field::bill_code1},
    {"bill_to_code_2", field::bill_code2},
    {"bill_to_phone", field::bill_phone},
    {"bill_to_phone_2", field::bill_phone2},
    {"ship_pay_1", field::ship_pay1},
    {"ship_pay_2", field::ship_pay2},
    {"ship_pay_3", field::ship_pay3},
    {"payment", field::payment},
}};

std::string_view kind_name(LineKind kind) {
    switch (kind) {
    case LineKind::kItem: return "item";
    case LineKind::kComment: return "comment";
    case LineKind::kBlank: return "blank";
    case LineKind::kUncounted: return "uncounted";
    }
    return "item";
}

namespace {

// Multiplying by this repeats a byte value in all eight bytes: times 32 it gives a word of eight
// blanks.
constexpr uint64_t kEachByte = 0x0101010101010101;

uint64_t word_at(const char* p) {
    uint64_t w;
    // Copied with memcpy because p may have any alignment; eight bytes must be readable there.
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Whether each of the eight bytes is a printable ASCII character (32-126).
bool plain_ascii(uint64_t w) {
    // The top bit of a byte marks a hit: 31 - 32 wraps to 255 and sets it, 32 - 32 does not. A
    // borrow into the next byte comes only from a byte that is itself a hit, so the answer for the
    // whole word stays right.
    const uint64_t below_32 = (w - kEachByte * 32) & ~w;
    // 127 + 1 sets the top bit, and w itself brings in the bytes from 128 up.
    const uint64_t above_126 = (w + kEachByte * 1) | w;
    return ((below_32 | above_126) & kEachByte * 0x80) == 0;
}

}  // namespace

// The result is a view into s and lives no longer than it. A field of 30 holding ACME shrinks from
// 30 to 22, 14 and 6 by words, then to 4 by single blanks; an all-blank field gives an empty view.
std::string_view stored_text(std::string_view s) {
    // Fields are padded to their width: the blanks go eight at a time.
    size_t n = s.size();
    while (n >= 8 && word_at(s.data() + n - 8) == kEachByte * ' ') n -= 8;
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

const std::string& utf8_of(unsigned char c) {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (int i = 0; i < 256; ++i)
            t[i] = i >= 32 && i < 127 ? std::string(1, char(i)) : utf8(cp437_glyph(uint8_t(i)));
        return t;
    }();
    return table[c];
}

void append_utf8(std::string& out, std::string_view s) {
    // Runs of plain ASCII are copied whole.
    size_t from = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        while (i + 8 <= s.size() && plain_ascii(word_at(s.data() + i))) i += 8;
        // The skip by eights can land exactly on the end, where s[i] must not be read.
        if (i == s.size()) break;
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 32 && c < 127) continue;
        // from is the start of the run not yet copied; between two neighbouring special bytes the
        // run is empty.
        out.append(s.substr(from, i - from));
        out += utf8_of(c);
        from = i + 1;
    }
    out.append(s.substr(from));
}

std::string iso_day(int year, int month, int day) {
    // YYYY-MM-DD, each part with its leading zeros: the year has the four
    // digits the range's dates give it.
    auto digits = [](char* p, int v, int n) {
        for (int k = n - 1; k >= 0; --k, v /= 10) p[k] = static_cast<char>('0' + v % 10);
    };
    // Starts as ten dashes; the digits leave positions 4 and 7 alone, which become the separators.
    std::string t(10, '-');
    digits(t.data(), year, 4);
    digits(t.data() + 5, month, 2);
    digits(t.data() + 8, day, 2);
    return t;
}

// The order of the tests matters. With entries used, used, blank, used, the third is kBlank and
// the fourth kUncounted, even if the fourth is a comment.
LineKind line_kind(const OrderRecord& o, int i) {
    const uint8_t m = o.marks[i];
    if (!(m & kEntryUsed)) return LineKind::kBlank;
    if (i >= o.used) return LineKind::kUncounted;  // the figures stop at the first unused entry
    return m & kStatsComment ? LineKind::kComment : LineKind::kItem;
}

namespace {

// What x adds to the sum s, the sum rounded to the cent after the addition.
int64_t added(Money& s, Amount x) {
    // Taking the difference of the rounded sums makes the parts of a seller's orders add up to the
    // seller's sum exactly.
    const Money before = s;
    add_money(s, x);
    return (s - before).cents;
}

}  // namespace

OrderFigures order_figures(const OrderRecord& o, SellerSums& sums) {
    OrderFigures f;
    f.item_count = field_whole(o.field(field::item_count));
    f.subtotal = field_cents(o.field(field::subtotal));
    f.total = to_money(o.total).cents;
    f.cash_paid = field_cents(o.field(field::cash_paid));
    f.change = to_money(o.change).cents;
    f.discount = added(sums.discount, o.discount);
    f.sales_tax = added(sums.sales_tax, o.sales_tax);
    f.shipping = added(sums.shipping, o.shipping);
    for (int i = 0; i < o.item_lines; ++i) {
        // Lines passed over keep the extension of 0 they were initialized with.
        if (line_kind(o, i) != LineKind::kItem) continue;
        f.extension[i] = added(sums.subtotal, o.extension[i]);
        f.item_subtotal += f.extension[i];
    }
    f.place = ship_to_place(o.field(field::ship(5)), o.field(field::ship(6)), o.field(field::ship_code1),
                            o.field(field::ship_code2));
    return f;
}

}  // namespace qvx::exporter
