// Fuzz target: reading numbers from text, the number text, the money masks
// and the sums, with the report writers' fast forms held to the shared rules,
// and exact money: amounts read digit for digit, sums and their fields.
//   the input is the text of a field; its first eight bytes are also taken
//   as two raw single-precision values
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/money.h"
#include "core/number.h"
#include "fuzz_support.h"
#include "reports/report_numbers.h"

using namespace qvx;

namespace {

// Equal, the sign of a zero included.
bool same(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

void check_forms(float v) {
    for (std::string_view mask : {kMask4, kMask5, kMask6, kMask7}) {
        Text t = format_mask(v, mask);
        if (t.size() < mask.size() || (t.size() > mask.size() && t[0] != '%'))
            fuzz::fail("a mask result that is neither the mask's width nor marked too wide");
        money_text(v, mask, 12);
    }
    number_text(v);
    quantity_text(v);
    // Amounts reach the writers from fields of at most ten characters and
    // from sums of them: always finite.
    if (!std::isfinite(v)) return;
    if (money(v, 10, 10) != money_text(v, kMask7, 10)) fuzz::fail("money(10) differs from its mask");
    if (money(v, 9, 9) != money_text(v, kMask6, 9)) fuzz::fail("money(9) differs from its mask");
    if (quantity_field(v, 6) != fit_field(quantity_text(v), 6)) fuzz::fail("quantity_field differs");
    float whole = std::floor(v);
    if (count_field(whole, 9) != fit_field(number_text(whole), 9)) fuzz::fail("count_field differs");
}

void check_sums(float a, float b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return;
    float q1 = a, q2 = a;
    quantity_sum(q1, b);
    add_quantity(q2, b);
    if (!same(q1, q2)) fuzz::fail("quantity_sum differs from add_quantity");
}

// A field shows its figure whole or holds only overflow marks.
void check_field(const Text& t, size_t n) {
    if (t.size() != n) fuzz::fail("a field of the wrong width");
    size_t marks = static_cast<size_t>(std::count(t.begin(), t.end(), '%'));
    if (marks == n) return;
    if (marks > 1 || (marks == 1 && t.find_first_not_of(' ') != t.find('%')))
        fuzz::fail("a field holding digits and overflow marks");
}

// The inline reading of the fields of an order read whole, held to the
// general one at the widths it is used at.
template <size_t n>
void check_stored(std::string_view text) {
    if (text.size() < n) return;
    Amount fast = read_stored_amount<n>(text.data()), general = read_amount(text.substr(0, n));
    if (fast.units != general.units || fast.scale != general.scale) fuzz::fail("a stored field reads apart from its text");
}

void check_money(std::string_view text, float raw) {
    check_stored<9>(text);
    check_stored<10>(text);
    Amount a = read_amount_field(text);
    Money m = to_money(a);
    // The shown text reads back as the cents, whenever it fits.
    for (size_t w : {7u, 8u, 9u, 10u}) {
        Text t = money_field(m, w, w);
        check_field(t, w);
        if (t[0] != '%' && to_money(read_amount(t)) != m) fuzz::fail("a money field reads back as another sum");
    }
    // Sums are exact: adding and taking away the same whole cents is no change.
    Money s = m;
    add_money(s, read_amount(Text(mask_text(cents(123456789), 10))));
    add_money(s, read_amount("-1234567.89"));
    if (s != m && m.cents < 9000000000000000000) fuzz::fail("a sum of whole cents is not exact");
    ExactSum e;
    e.add(a);
    if (e.rounded() != m) fuzz::fail("an exact sum of one amount rounds apart from it");
    if (std::isfinite(raw)) {
        check_field(money(raw, 9, 9), 9);
        check_field(quantity_field(raw, 6), 6);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const float read = read_field(text);
    if (!same(field_number(text), read)) fuzz::fail("field_number differs from read_field");
    read_number(text);
    check_forms(read);
    float raw[2] = {0, 0};
    std::memcpy(raw, data, std::min<size_t>(size, sizeof raw));
    check_forms(raw[0]);
    check_forms(raw[1]);
    check_sums(read, raw[0]);
    check_sums(raw[0], raw[1]);
    check_money(text, raw[0]);
    return 0;
}
