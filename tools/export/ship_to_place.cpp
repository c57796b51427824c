// State and ZIP code of the ship-to locality.
#include "ship_to_place.h"

#include <vector>

namespace qvx::exporter {

namespace {

// Works out a state and a ZIP code from free-form address fields by trying the likeliest field
// first and falling back to single words. state_of and zip_of each answer with an empty string for
// "not this one", which lets ship_to_place chain the candidates until one fits. The words are
// views into the caller's text; only the two results are copies.
bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// "MN" or "mn," as the state "MN"; empty for anything else.
std::string state_of(std::string_view word) {
    while (!word.empty() && word.back() == ',') word.remove_suffix(1);
    // Any two letters pass; no list of states is consulted.
    if (word.size() != 2 || !letter(word[0]) || !letter(word[1])) return {};
    std::string s(word);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string zip_of(std::string_view text) {
    text = trim(text);
    if (text.size() < 5) return {};
    for (size_t i = 0; i < 5; ++i)
        if (!digit(text[i])) return {};
    // The sixth character decides: "55401-1234" gives 55401, while "554012" is a longer number and
    // gives nothing.
    if (text.size() > 5 && text[5] != ' ' && text[5] != '-') return {};
    return std::string(text.substr(0, 5));
}

std::vector<std::string_view> words(std::string_view a, std::string_view b) {
    std::vector<std::string_view> v;
    for (std::string_view s : {a, b}) {
        for (size_t i = 0; i < s.size();) {
            while (i < s.size() && s[i] == ' ') ++i;
            size_t j = i;
            while (j < s.size() && s[j] != ' ') ++j;
            if (j > i) v.push_back(s.substr(i, j - i));
            i = j;
        }
    }
    return v;
}

}  // namespace

ShipToPlace ship_to_place(std::string_view line5, std::string_view line6, std::string_view code1,
                          std::string_view code2) {
    ShipToPlace p;
    const std::vector<std::string_view> w = words(line5, line6);
    p.zip = zip_of(code1);
    if (p.zip.empty()) p.zip = zip_of(code2);
    // Runs from the last word back and stops at the first hit; it does not run at all when a code
    // field already gave the ZIP.
    for (size_t k = w.size(); p.zip.empty() && k-- > 0;) p.zip = zip_of(w[k]);
    p.state = state_of(trim(line6));
    if (p.state.empty()) p.state = state_of(trim(code1));
    if (p.state.empty()) {
        // For "ST PAUL MN 55401" k goes from 4 to 3, and word 3, "MN", is tried. Only that one
        // word is tried.
        size_t k = w.size();
        while (k > 0 && !zip_of(w[k - 1]).empty()) --k;  // "MN 55401": the state before the code
        if (k > 0) p.state = state_of(w[k - 1]);
    }
    if (p.state.empty()) p.state = kUnknownPlace;
    if (p.zip.empty()) p.zip = kUnknownPlace;
    return p;
}

}  // namespace qvx::exporter
