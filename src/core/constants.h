// Fixed texts, character sets and tables that the whole program shares.
#pragma once
#include <string_view>

#include "core/text.h"

namespace qvx {

inline constexpr std::string_view kPressAnyKey = " Press <any key> to continue.";
inline constexpr std::string_view kTabExit = "[TAB]=Exit";
inline constexpr std::string_view kEndMarker = "<< END >>";

inline constexpr std::string_view kDigitSet = "0123456789";
inline constexpr std::string_view kLowerSet = "abcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view kUpperSet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// upper + lower + "_."
inline constexpr std::string_view kNameSet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_.";
// name set + digit set
inline constexpr std::string_view kFileNameSet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_.0123456789";
// digit set + name set + " !@#$%^&*()-+=\[]:;'<,>?/"
inline constexpr std::string_view kFullTextSet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_. !@#$%^&*()-+=\\[]:;'<,>?/";

// Twelve month names, each right-aligned in 9 characters.
inline constexpr std::string_view kMonthNames =
    "  January February    March    April      May     June     July"
    "   AugustSeptember  October November December";

// Name of month m (1 to 12), 9 characters.
std::string_view month_name(int m);

// Base-36 digit of n (0 to 35): "0"-"9", then "A"-"Z". Out of range gives "?".
char base36_digit(int n);

// 256 characters: 196, "0123456789.", A-Z, "_", blank, then every other code
// in ascending order. A character of code c weighs as the code of the
// character at position c: "." first, digits, capitals, then the blank.
const Text& collation_string();
int collation_weight(unsigned char c);

// 40 blanks, "0", 6 blanks, "0.00", 7 blanks, "0.00", 2 blanks, "N",
// 5 blanks, "0.00", 5 blanks, "0.00" (83 characters); a constant, so that the
// report steps reading an order's empty slots pay nothing for it.
inline constexpr std::string_view kBlankItemEntry =
    "                                        0      0.00       0.00  N     0.00     0.00";
const Text& blank_item_entry();  // the same as a Text

// Logon record with every field blank (74 characters).
const Text& blank_logon_record();

// Item entry markers: an entry whose first two characters occur in the marker
// text is a comment line. The writers differ in the text and in whether a
// match at the first position counts.
inline constexpr std::string_view kStatsCommentMarkers = "\xC5< [ ";  // "┼< [ "
inline constexpr std::string_view kPickCommentMarkers = "\xB3[ < ";   // "│[ < "

}  // namespace qvx
