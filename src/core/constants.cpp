// Tables built once at start-up.
#include "core/constants.h"

namespace qvx {

std::string_view month_name(int m) {
    if (m < 1 || m > 12) return "         ";
    return kMonthNames.substr(9 * (m - 1), 9);
}

char base36_digit(int n) {
    if (n < 0 || n > 35) return '?';
    return n < 10 ? static_cast<char>('0' + n) : static_cast<char>('A' + n - 10);
}

const Text& collation_string() {
    static const Text s = [] {
        Text head = "\xC4" "0123456789." "ABCDEFGHIJKLMNOPQRSTUVWXYZ" "_ ";
        Text r = head;
        for (int c = 0; c < 256; ++c)
            if (head.find(static_cast<char>(c)) == Text::npos) r += static_cast<char>(c);
        return r;
    }();
    return s;
}

int collation_weight(unsigned char c) {
    return static_cast<unsigned char>(collation_string()[c]);
}

const Text& blank_item_entry() {
    static const Text s(kBlankItemEntry);
    return s;
}

const Text& blank_logon_record() {
    static const Text s = "\"" + blanks(4) + "\"  \"" + blanks(24) + "\"  \"" + blanks(10) +
                          "\"  \"" + blanks(10) + "\"  \"" + blanks(8) + "\"";
    return s;
}

}  // namespace qvx
