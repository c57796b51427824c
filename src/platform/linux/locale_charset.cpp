// The locale's character set through the C library.
#include "platform/linux/locale_charset.h"

#include <langinfo.h>

#include <clocale>
#include <climits>
#include <cstring>
#include <cwchar>

#include "platform/linux/cp437.h"

namespace qvx {

namespace {

bool codeset_is(const char* name) {
    const char* cs = nl_langinfo(CODESET);
    return cs != nullptr && strcmp(cs, name) == 0;
}

}  // namespace

bool take_locale_character_type() {
    if (setlocale(LC_CTYPE, "") == nullptr) setlocale(LC_CTYPE, "C");  // unknown locale: C
    return codeset_is("UTF-8");
}

std::string locale_byte(char32_t u) {
    if (u >= 0x20 && u < 0x7F) return std::string(1, static_cast<char>(u));
    if (u < 0xA0 || codeset_is("ANSI_X3.4-1968")) return "";
    char buf[MB_LEN_MAX];
    std::mbstate_t st{};
    if (std::wcrtomb(buf, static_cast<wchar_t>(u), &st) != 1) return "";
    const auto b = static_cast<unsigned char>(buf[0]);
    if (b < 0xA0) return "";  // never a C1 control, never ASCII for a non-ASCII character
    // The byte must read back as the same character.
    wchar_t back = 0;
    std::mbstate_t st2{};
    if (std::mbrtowc(&back, buf, 1, &st2) != 1 || static_cast<char32_t>(back) != u) return "";
    return std::string(1, buf[0]);
}

std::array<int16_t, 128> typed_high_bytes() {
    std::array<int16_t, 128> t{};
    t.fill(-1);
    if (codeset_is("ANSI_X3.4-1968")) return t;
    for (int b = 0xA0; b < 0x100; ++b) {
        const char c = static_cast<char>(b);
        wchar_t w = 0;
        std::mbstate_t st{};
        if (std::mbrtowc(&w, &c, 1, &st) != 1) continue;
        t[b - 0x80] = static_cast<int16_t>(cp437_from_unicode(static_cast<char32_t>(w)));
    }
    return t;
}

}  // namespace qvx
