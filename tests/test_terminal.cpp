// The terminal's glyphs, colours and texts: code page 437 -> Unicode, PC
// attributes -> terminal colours, the too-small request, the clock texts.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <langinfo.h>
#include <set>

#include "platform/linux/cp437.h"
#include "platform/linux/pc_colors.h"
#include "platform/linux/system_clock.h"
#include "platform/linux/terminal_display.h"
#include "platform/linux/terminal_session.h"

using namespace qvx;

TEST(Cp437, EveryCodeHasAPrintableGlyph) {
    std::set<char32_t> seen;
    for (int c = 0; c < 256; ++c) {
        const char32_t u = cp437_glyph(static_cast<uint8_t>(c));
        EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u < 0xA0)) << "code " << c << " shows as a control";
        seen.insert(u);
    }
    EXPECT_EQ(seen.size(), 255u);  // all distinct but 0, which shows as a blank like 32
    EXPECT_EQ(cp437_glyph(0), U' ');
}

TEST(Cp437, GlyphsOfTheProgramsCharacters) {
    struct Case { int code; char32_t glyph; } cases[] = {
        {196, U'─'}, {179, U'│'}, {218, U'┌'}, {191, U'┐'}, {192, U'└'}, {217, U'┘'},
        {205, U'═'}, {186, U'║'}, {201, U'╔'}, {187, U'╗'}, {200, U'╚'}, {188, U'╝'},
        {180, U'┤'}, {195, U'├'}, {181, U'╡'}, {198, U'╞'}, {197, U'┼'},
        {219, U'█'}, {221, U'▌'}, {222, U'▐'}, {16, U'►'}, {17, U'◄'}, {26, U'→'}, {27, U'←'},
        {1, U'☺'}, {7, U'•'}, {8, U'◘'}, {10, U'◙'}, {13, U'♪'}, {127, U'⌂'},
        {132, U'ä'}, {142, U'Ä'}, {225, U'ß'}, {65, U'A'}, {255, U'\u00A0'},
    };
    for (const auto& c : cases) EXPECT_EQ(cp437_glyph(static_cast<uint8_t>(c.code)), c.glyph) << c.code;
}

TEST(Cp437, TypedCharactersMapBackButNeverToControlCodes) {
    for (int c = 32; c < 256; ++c) {
        if (c == 127) continue;
        EXPECT_EQ(cp437_from_unicode(cp437_glyph(static_cast<uint8_t>(c))), c) << c;
    }
    for (int c = 1; c < 32; ++c) EXPECT_EQ(cp437_from_unicode(cp437_glyph(static_cast<uint8_t>(c))), -1);
    EXPECT_EQ(cp437_from_unicode(U'⌂'), -1);
    EXPECT_EQ(cp437_from_unicode(U'€'), -1);
    EXPECT_EQ(cp437_from_unicode(0x1B), -1);
}

TEST(Cp437, ConsoleTextKeepsLineEndsAndShowsEveryOtherByte) {
    EXPECT_EQ(cp437_to_utf8_lines("A\x1b[2J\n\xC4\x07\r"), "A\xE2\x86\x90[2J\n\xE2\x94\x80\xE2\x80\xA2\xE2\x99\xAA");
    EXPECT_EQ(cp437_to_utf8_lines("a\r\nb\r\rc"), "a\r\nb\xE2\x99\xAA\xE2\x99\xAA" "c");
    // Only a leading form feed clears the normal screen; a later one is its glyph.
    EXPECT_EQ(console_text("\fA\f\n", "<CLR>"), "<CLR>A\xE2\x99\x80\n");
}

TEST(PcColors, AttributesOfTheProgram) {
    // ANSI numbers: 0 black 1 red 2 green 3 yellow/brown 4 blue 5 magenta 6 cyan 7 grey.
    struct Case { int attr; CellStyle with16, with8, mono; } cases[] = {
        {2, {2, 0}, {2, 0}, {7, 0}},
        {3, {6, 0}, {6, 0}, {7, 0}},
        {4, {1, 0}, {1, 0}, {7, 0}},
        {6, {3, 0}, {3, 0}, {7, 0}},
        {7, {7, 0}, {7, 0}, {7, 0}},
        {1, {4, 0}, {4, 0}, {7, 0}},
        {15, {15, 0}, {7, 0, true}, {7, 0, true}},
        {112, {0, 7}, {0, 7}, {7, 0, false, false, true}},
        {135, {7, 0, false, true}, {7, 0, false, true}, {7, 0, false, true}},
        {143, {15, 0, false, true}, {7, 0, true, true}, {7, 0, true, true}},
        {0x1E, {11, 4}, {3, 4, true}, {7, 0, true, false, true}},  // yellow on blue
    };
    for (const auto& c : cases) {
        EXPECT_EQ(style_for(static_cast<uint8_t>(c.attr), 256), c.with16) << c.attr;
        EXPECT_EQ(style_for(static_cast<uint8_t>(c.attr), 8), c.with8) << c.attr;
        EXPECT_EQ(style_for(static_cast<uint8_t>(c.attr), 2), c.mono) << c.attr;
    }
}

TEST(TerminalDisplay, TooSmallRequestFitsOnOneLine) {
    EXPECT_EQ(too_small_message(20, 70), "Please make this window at least 80 x 25 (it is 70 x 20).");
    EXPECT_EQ(too_small_message(24, 20).size(), 20u);
}

TEST(SystemClock, DateAndTimeTexts) {
    std::tm t{};
    t.tm_year = 94;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    EXPECT_EQ(date_text(t), "03-05-1994");
    EXPECT_EQ(time_text(t), "09:05:03");
}

TEST(TerminalSession, TakesAUtf8CharacterTypeButLeavesNumbersAlone) {
    const std::string before_ctype = setlocale(LC_CTYPE, nullptr);
    const std::string before_numeric = setlocale(LC_NUMERIC, nullptr);
    const char* env = std::getenv("LC_ALL");
    const std::string saved_env = env ? env : "";
    setenv("LC_ALL", "C.UTF-8", 1);  // an environment that names a locale for everything
    use_utf8_character_type();
    if (env) setenv("LC_ALL", saved_env.c_str(), 1); else unsetenv("LC_ALL");
    EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
    EXPECT_EQ(setlocale(LC_NUMERIC, nullptr), before_numeric);
    char b[16];
    std::snprintf(b, sizeof b, "%.2f", 1.5);
    EXPECT_STREQ(b, "1.50");
    setlocale(LC_CTYPE, before_ctype.c_str());
}
