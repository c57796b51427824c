// The terminal's glyphs, colours and texts: code page 437 -> Unicode, PC
// attributes -> terminal colours, the too-small request, the clock texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <langinfo.h>
#include <set>

#include "platform/linux/cp437.h"
#include "platform/linux/locale_charset.h"
#include "platform/linux/pc_colors.h"
#include "platform/linux/system_clock.h"
#include "platform/linux/terminal_display.h"
#include "platform/linux/terminal_glyphs.h"
#include "platform/linux/terminal_session.h"

using namespace qvx;

// A control code sent to the terminal as a cell would move the cursor or start a sequence and
// spoil the screen, so no code may map to one.
TEST(Cp437, EveryCodeHasAPrintableGlyph) {
    std::set<char32_t> seen;
    for (int c = 0; c < 256; ++c) {
        const char32_t u = cp437_glyph(static_cast<uint8_t>(c));
        // The two ranges are the controls below the blank, and DEL together with the controls from
        // 0x80 to 0x9F. 0xA0, the no-break space, is allowed, since code 255 uses it.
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

// Typed input goes the other way, from Unicode to a code. The glyphs of codes 1 to 31 and 127
// exist for display only; if they mapped back, a typed or pasted ♪ would arrive as code 13, a
// carriage return.
TEST(Cp437, TypedCharactersMapBackButNeverToControlCodes) {
    for (int c = 32; c < 256; ++c) {
        // 127 is left out of the round trip because its glyph ⌂ is refused, as checked below.
        if (c == 127) continue;
        EXPECT_EQ(cp437_from_unicode(cp437_glyph(static_cast<uint8_t>(c))), c) << c;
    }
    // Starts at 1 because code 0 shows as a blank, and a blank maps back to 32 rather than to -1.
    for (int c = 1; c < 32; ++c) EXPECT_EQ(cp437_from_unicode(cp437_glyph(static_cast<uint8_t>(c))), -1);
    EXPECT_EQ(cp437_from_unicode(U'⌂'), -1);
    EXPECT_EQ(cp437_from_unicode(U'€'), -1);
    EXPECT_EQ(cp437_from_unicode(0x1B), -1);
}

TEST(Cp437, ConsoleTextKeepsLineEndsAndShowsEveryOtherByte) {
    const GlyphTable t = GlyphTable::unicode();
    // ESC becomes ←, so the sequence for clearing the screen comes out as harmless visible text;
    // 0xC4 becomes ─, 7 becomes • and the CR at the end, with no LF after it, becomes ♪. Only the
    // LF passes through.
    EXPECT_EQ(t.console_text("A\x1b[2J\n\xC4\x07\r", ""), "A\xE2\x86\x90[2J\n\xE2\x94\x80\xE2\x80\xA2\xE2\x99\xAA");
    // A CR is kept only directly before an LF, so both CRs in "b\r\rc" turn into ♪. The expected
    // literal is split before the c because a hex escape takes in every hex digit that follows it.
    EXPECT_EQ(t.console_text("a\r\nb\r\rc", ""), "a\r\nb\xE2\x99\xAA\xE2\x99\xAA" "c");
    // Only a leading form feed clears the normal screen; a later one is its glyph.
    EXPECT_EQ(t.console_text("\fA\f\n", "<CLR>"), "<CLR>A\xE2\x99\x80\n");
}

namespace {

std::string ascii_byte(char32_t u) { return u >= 0x20 && u < 0x7F ? std::string(1, char(u)) : ""; }
// In Latin-1 the characters from 0xA0 to 0xFF have their Unicode number as their byte, so the
// plain cast is enough.
std::string latin1_byte(char32_t u) {
    if (u >= 0x20 && u < 0x7F) return std::string(1, char(u));
    return u >= 0xA0 && u <= 0xFF ? std::string(1, char(u)) : "";
}

}  // namespace

TEST(TerminalGlyphs, WithoutUtf8OnlyBytesTheCharacterSetHolds) {
    // Without a UTF-8 locale a cell is plain ASCII or a key of the terminal's
    // line-drawing set, and the normal screen gets only bytes of the set.
    const GlyphTable ascii = GlyphTable::single_byte(ascii_byte);
    const GlyphTable latin1 = GlyphTable::single_byte(latin1_byte);
    for (int c = 0; c < 256; ++c) {
        // A glyph has two forms: ch is for a cell of the full screen and may be a line-drawing
        // key, while text is for the normal screen, where such a key would show as a bare letter.
        const TerminalGlyph& g = ascii[static_cast<uint8_t>(c)];
        EXPECT_TRUE(g.ch >= 0x20 && g.ch < 0x7F) << c;
        ASSERT_EQ(g.text.size(), 1u) << c;
        EXPECT_TRUE(g.text[0] >= 0x20 && g.text[0] < 0x7F) << c;
        const TerminalGlyph& l = latin1[static_cast<uint8_t>(c)];
        EXPECT_TRUE(l.ch < 0x7F || (l.ch >= 0xA0 && l.ch <= 0xFF)) << c;
        // The casts matter where char is signed: a byte such as 0x85 would be negative, never
        // reach 0x7F, and slip through the check.
        EXPECT_FALSE(static_cast<uint8_t>(l.text[0]) >= 0x7F && static_cast<uint8_t>(l.text[0]) < 0xA0) << c;
    }
    // With line set, ch is a key of the line-drawing set, so 'q' stands for ─ and not for the
    // letter. Text keeps single and double apart as "-" and "=", although both share the key 'q'.
    // The last column shows that Latin-1 prefers its own character, such as ° over the key 'f',
    // and otherwise falls back as ASCII does.
    struct Case { int code; char32_t ascii_ch; bool line; std::string text; char32_t latin1_ch; } cases[] = {
        {196, 'q', true, "-", 'q'},   {205, 'q', true, "=", 'q'},  // ─ ═: lines, double drawn single
        {179, 'x', true, "|", 'x'},   {186, 'x', true, "|", 'x'},  // │ ║
        {218, 'l', true, "+", 'l'},   {201, 'l', true, "+", 'l'},  // ┌ ╔
        {181, 'u', true, "+", 'u'},   {198, 't', true, "+", 't'},  // ╡ ╞: the active panel's title
        {16, '+', true, ">", '+'},    {27, ',', true, "<", ','},   // ► ←
        {248, 'f', true, "o", U'°'},  {241, 'g', true, "+", U'±'}, // ° ±: the set's own where it has them
        {221, '[', false, "[", '['},  {222, ']', false, "]", ']'}, // ▌▐: the field brackets
        {130, 'e', false, "e", U'é'}, {225, 'B', false, "B", U'ß'},
        {1, 'o', false, "o", 'o'},    {0, ' ', false, " ", ' '},   {255, ' ', false, " ", 0xA0},
        {65, 'A', false, "A", 'A'},
    };
    for (const auto& c : cases) {
        const TerminalGlyph& g = ascii[static_cast<uint8_t>(c.code)];
        EXPECT_EQ(g.ch, c.ascii_ch) << c.code;
        EXPECT_EQ(g.line_drawing, c.line) << c.code;
        EXPECT_EQ(g.text, c.text) << c.code;
        EXPECT_EQ(latin1[static_cast<uint8_t>(c.code)].ch, c.latin1_ch) << c.code;
    }
    // The full block (the editor's cursor) is a blank in reverse video.
    EXPECT_TRUE(ascii[219].reverse);
    EXPECT_EQ(ascii[219].ch, U' ');
    // The corners and the line become "+-+", CR LF stays, é loses its accent and ► becomes ">".
    EXPECT_EQ(ascii.console_text("\xDA\xC4\xBF\r\n\x82\x10", "<CLR>"), "+-+\r\ne>");
    // é and ° have Latin-1 bytes of their own, 0xE9 and 0xB0; the line has none and becomes "-".
    EXPECT_EQ(latin1.console_text("\x82\xF8\xC4", ""), "\xE9\xB0-");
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
    // The PC numbers its colours with red and blue swapped against ANSI, so 4 becomes 1. 0x1E is
    // foreground 14 on background 1: with 256 colours that gives 11 on 4, with 8 the bright half
    // turns into bold, giving bold 3 on 4, and with 2 the background can only be shown as reverse
    // video. Bit 7 becomes blinking at every depth.
    for (const auto& c : cases) {
        EXPECT_EQ(style_for(static_cast<uint8_t>(c.attr), 256), c.with16) << c.attr;
        EXPECT_EQ(style_for(static_cast<uint8_t>(c.attr), 8), c.with8) << c.attr;
        EXPECT_EQ(style_for(static_cast<uint8_t>(c.attr), 2), c.mono) << c.attr;
    }
}

TEST(TerminalDisplay, TooSmallRequestFitsOnOneLine) {
    // The arguments are rows, then columns, but the text names the columns first, so (20, 70)
    // reads "70 x 20".
    EXPECT_EQ(too_small_message(20, 70), "Please make this window at least 80 x 25 (it is 70 x 20).");
    // The message is cut to the window's width, here 20 columns, so that it cannot wrap.
    EXPECT_EQ(too_small_message(24, 20).size(), 20u);
}

TEST(SystemClock, DateAndTimeTexts) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 94 and 2 mean March 1994. The one-digit
    // values check the leading zeros.
    t.tm_year = 94;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    EXPECT_EQ(date_text(t), "03-05-1994");
    EXPECT_EQ(time_text(t), "09:05:03");
}

TEST(TerminalSession, FollowsTheLocalesCharacterTypeButLeavesNumbersAlone) {
    // With a null pointer setlocale only reports the current setting. The result is copied because
    // later calls may overwrite the string it points to.
    const std::string before_ctype = setlocale(LC_CTYPE, nullptr);
    const std::string before_numeric = setlocale(LC_NUMERIC, nullptr);
    const char* env = std::getenv("LC_ALL");
    // Copied before setenv changes the variable; afterwards env serves only to tell whether LC_ALL
    // was set at all.
    const std::string saved_env = env ? env : "";
    // An environment that names a locale for everything; one that is unknown.
    struct Case { const char* lc_all; bool utf8; } cases[] = {
        {"C.UTF-8", true}, {"C", false}, {"xx_NOWHERE.UTF-8", false}};
    for (const auto& c : cases) {
        // LC_ALL overrides the other locale variables, so the result does not depend on the
        // environment the tests run in.
        setenv("LC_ALL", c.lc_all, 1);
        EXPECT_EQ(take_locale_character_type(), c.utf8) << c.lc_all;
        EXPECT_EQ(setlocale(LC_NUMERIC, nullptr), before_numeric);
        if (!c.utf8) {
            EXPECT_EQ(locale_byte(U'é'), "") << c.lc_all;  // C: nothing beyond ASCII
            // The table covers only bytes from 0x80 up, so byte 0xE9 is at index 105; -1 means
            // that the byte stands for no character.
            EXPECT_EQ(typed_high_bytes()[0xE9 - 0x80], -1) << c.lc_all;
        }
        EXPECT_EQ(locale_byte(U'A'), "A");
    }
    // A variable that was unset has to be removed again, since an empty LC_ALL is not the same as
    // none. Environment and locale belong to the whole process and would carry over into later
    // tests.
    if (env) setenv("LC_ALL", saved_env.c_str(), 1); else unsetenv("LC_ALL");
    char b[16];
    std::snprintf(b, sizeof b, "%.2f", 1.5);
    // A locale with a decimal comma would give "1,50" here if LC_NUMERIC had been taken over as
    // well.
    EXPECT_STREQ(b, "1.50");
    setlocale(LC_CTYPE, before_ctype.c_str());
}

TEST(TerminalSession, OnlyXtermsAreAskedToSendEscForAlt) {
    for (const char* t : {"xterm", "xterm-256color", "xterm-direct"}) EXPECT_TRUE(asks_alt_sends_esc(t)) << t;
    // A colour suffix alone does not count, and neither does an empty type.
    for (const char* t : {"st-256color", "rxvt-unicode-256color", "screen", "tmux-256color", "linux", ""})
        EXPECT_FALSE(asks_alt_sends_esc(t)) << t;
}

TEST(SystemClock, WakingAtTheTickReadsTheNewSecond) {
    // The wait for the next second and the time shown come from one clock:
    // right after the wake-up the time already shows the second just begun.
    SystemClock clock;
    for (int i = 0; i < 2; ++i) {
        const std::string before = clock.time();
        // usleep takes microseconds and sleeps at least that long. The wait must not be rounded
        // down: with 250.7 ms left, a wait of 250 ms could end in the old second and the two texts
        // would be equal.
        usleep(static_cast<useconds_t>(clock.ms_to_next_second()) * 1000);
        const std::string after = clock.time();
        EXPECT_NE(after, before) << "woke at " << after << " still in the second it waited in";
    }
}

TEST(Cp437, HostNamesShowAsTheirCharacters) {
    // Some literals are split so that a following letter such as d is not read as part of the hex
    // escape.
    struct Case { std::string utf8; std::string shown; } cases[] = {
        {"/home/caf\xC3\xA9", "/home/caf\x82"},       // é
        {"/M\xC3\xBCnchen/\xC3\x85se", "/M\x81nchen/\x8F" "se"},  // ü Å
        {"/\xC5\x81\xC3\xB3" "d\xC5\xBA", "/L\xA2" "dz"},  // Ł ó d ź: the plain letter where code page 437 has none
        {"/\xC3\x98re", "/Ore"}, {"/\xE2\x82\xAC", "/?"}, {"/\xE6\x9D\xB1", "/?"},
        {"/a\x01" "b\x7F", "/a?b?"}, {"/\xFF\xC3", "/??"}, {"/\xC3(", "/?("},
    };
    // A character without a match gives one "?" however many bytes it has: the three bytes of €
    // become a single one. Bytes that are not valid UTF-8 give one each, and a broken sequence
    // does not swallow what follows, so "\xC3(" keeps its bracket. Control characters become "?"
    // too.
    for (const auto& c : cases) EXPECT_EQ(cp437_from_utf8(c.utf8), c.shown) << c.utf8;
}

TEST(PcColors, ThePcsOwnColoursAsRgbAndOnThe256) {
    // The cube's levels are 0, 95, 135, 175, 215 and 255, and its index is 16 + 36r + 6g + b.
    // Brown (170, 85, 0) is nearest to levels 3, 1, 0, which gives 16 + 108 + 6 = 130. Greys may
    // do better on the grey ramp: 248 is 168 in each part, closer to 170 than the cube's 175.
    // Black is 16 and not 0, because the first sixteen entries vary with the terminal's palette.
    struct Case { int pc; Rgb rgb; int cube; } cases[] = {
        {0, {0, 0, 0}, 16},        {1, {0, 0, 170}, 19},       {2, {0, 170, 0}, 34},
        {3, {0, 170, 170}, 37},    {4, {170, 0, 0}, 124},      {5, {170, 0, 170}, 127},
        {6, {170, 85, 0}, 130},    {7, {170, 170, 170}, 248},  {8, {85, 85, 85}, 240},
        {9, {85, 85, 255}, 63},    {10, {85, 255, 85}, 83},    {11, {85, 255, 255}, 87},
        {12, {255, 85, 85}, 203},  {13, {255, 85, 255}, 207},  {14, {255, 255, 85}, 227},
        {15, {255, 255, 255}, 231},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pc_rgb(c.pc), c.rgb) << c.pc;
        EXPECT_EQ(nearest_256(c.pc), c.cube) << c.pc;
    }
    // 38;2 sets the foreground and 48;2 the background. Both are written even for a black
    // background, so nothing is left over from the cell drawn before.
    EXPECT_EQ(direct_color_sgr(6), "\x1b[38;2;170;85;0m\x1b[48;2;0;0;0m");
    EXPECT_EQ(direct_color_sgr(112), "\x1b[38;2;0;0;0m\x1b[48;2;170;170;170m");
    EXPECT_EQ(direct_color_sgr(0x1E), "\x1b[38;2;255;255;85m\x1b[48;2;0;0;170m");
}

TEST(PcColors, DirectColourWhereTheTerminalSaysSo) {
    // Either COLORTERM, as "truecolor" or "24bit", or the terminal's RGB flag is enough for direct
    // colour, even with only 8 colours reported. Other values such as "yes" count for nothing, and
    // the number of colours then decides. A terminal with 2 colours and no pairs stays on the
    // palette whatever COLORTERM says.
    struct Case { const char* colorterm; bool rgb; int colors, pairs; ColorDepth depth; } cases[] = {
        {"truecolor", false, 256, 65536, ColorDepth::Direct}, {"24bit", false, 8, 256, ColorDepth::Direct},
        {nullptr, true, 256, 65536, ColorDepth::Direct},      {"", false, 256, 65536, ColorDepth::Cube256},
        {"yes", false, 256, 65536, ColorDepth::Cube256},      {nullptr, false, 16, 256, ColorDepth::Palette},
        {nullptr, false, 8, 64, ColorDepth::Palette},          {"truecolor", false, 8, 64, ColorDepth::Direct},
        {"truecolor", false, 2, 0, ColorDepth::Palette},
    };
    for (const auto& c : cases)
        EXPECT_EQ(color_depth_for(c.colorterm, c.rgb, c.colors, c.pairs), c.depth)
            << (c.colorterm ? c.colorterm : "unset") << " " << c.colors;
    // GNU screen passes COLORTERM on but shows no RGB; tmux under a screen type does.
    EXPECT_EQ(color_depth_for("truecolor", false, 256, 65536, true), ColorDepth::Cube256);
    // The second argument tells tmux from GNU screen when both use a screen type: a filled value
    // means tmux, while null and empty both mean that it is absent. A missing terminal type is
    // accepted and is not GNU screen.
    EXPECT_TRUE(is_gnu_screen("screen-256color", nullptr));
    EXPECT_TRUE(is_gnu_screen("screen", ""));
    EXPECT_FALSE(is_gnu_screen("screen-256color", "/tmp/tmux-0/default,1,0"));
    EXPECT_FALSE(is_gnu_screen("tmux-256color", nullptr));
    EXPECT_FALSE(is_gnu_screen(nullptr, nullptr));
}

TEST(TerminalGlyphs, DoubleFramesDrawnSingleAreBright) {
    const GlyphTable ascii = GlyphTable::single_byte(ascii_byte);
    const GlyphTable unicode = GlyphTable::unicode();
    // Where a double frame can only be drawn single, brightness takes over the distinction:
    // attribute 3 gets the intensity bit, 3 + 8 = 11. ╡ and ╞ belong to the list because they sit
    // in such a frame around the title.
    for (int c : {205, 186, 201, 187, 200, 188, 181, 198}) {
        EXPECT_EQ(shown_attr(ascii[static_cast<uint8_t>(c)], 3), 11) << c;
        EXPECT_EQ(shown_attr(unicode[static_cast<uint8_t>(c)], 3), 3) << c;  // drawn double: as it is
        EXPECT_EQ(shown_attr(ascii[static_cast<uint8_t>(c)], 6), 6) << c;    // "═►" marks keep their colour
    }
    // Single lines, and the letter A, lose nothing in the plain set and so keep their attribute;
    // brightening them too would make the two kinds of frame look alike again.
    for (int c : {196, 179, 218, 180, 195, 65})
        EXPECT_EQ(shown_attr(ascii[static_cast<uint8_t>(c)], 3), 3) << c;
}
