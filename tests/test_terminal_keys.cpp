// Terminal key decoding: byte strings from the common terminals -> PC keys.
#include <gtest/gtest.h>

#include <vector>

#include "platform/keyboard.h"
#include "platform/linux/console_locks.h"
#include "platform/linux/key_decoder.h"

using namespace qvx;
using namespace std::string_literals;

namespace {

std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// Every key the bytes decode to once the Esc delay has passed.
std::vector<std::string> keys_of(std::string_view bytes, const KeyDecoderMode& mode = {}) {
    return decode_keys(bytes, mode);
}

std::string one_key(std::string_view bytes, const KeyDecoderMode& mode = {}) {
    auto keys = keys_of(bytes, mode);
    return keys.size() == 1 ? keys[0] : "<" + std::to_string(keys.size()) + " keys>";
}

constexpr int kDelay = kDefaultEscDelayMs;

}  // namespace

TEST(KeyDecoder, SequencesOfTheCommonTerminals) {
    struct Case { const char* terminal; std::string bytes; std::string key; } cases[] = {
        // xterm and most emulators
        {"xterm", "\x1bOP", ext(59)}, {"xterm", "\x1bOQ", ext(60)}, {"xterm", "\x1bOR", ext(61)},
        {"xterm", "\x1bOS", ext(62)}, {"xterm", "\x1b[15~", ext(63)}, {"xterm", "\x1b[17~", ext(64)},
        {"xterm", "\x1b[18~", ext(65)}, {"xterm", "\x1b[19~", ext(66)}, {"xterm", "\x1b[20~", ext(67)},
        {"xterm", "\x1b[A", ext(72)}, {"xterm", "\x1b[B", ext(80)}, {"xterm", "\x1b[C", ext(77)},
        {"xterm", "\x1b[D", ext(75)}, {"xterm", "\x1bOA", ext(72)}, {"xterm", "\x1bOD", ext(75)},
        {"xterm", "\x1b[H", ext(71)}, {"xterm", "\x1bOH", ext(71)}, {"xterm", "\x1b[F", ext(79)},
        {"xterm", "\x1bOF", ext(79)}, {"xterm", "\x1b[5~", ext(73)}, {"xterm", "\x1b[6~", ext(81)},
        {"xterm", "\x1b[2~", ext(82)}, {"xterm", "\x1b[3~", ext(83)},
        {"xterm", "\x1b[5;5~", ext(132)}, {"xterm", "\x1b[6;5~", "\0v"s}, {"xterm", "\x1b[1;5F", "\0u"s},
        {"xterm", "\x1b[1;2P", ext(84)},  // Shift+F1
        {"xterm", "\x1b[Z", ext(15)},     // Shift+Tab
        // screen and tmux
        {"screen", "\x1b[1~", ext(71)}, {"screen", "\x1b[4~", ext(79)},
        {"tmux", "\x1b[1;5F", "\0u"s}, {"tmux", "\x1b[5;5~", ext(132)},
        // Linux console
        {"linux", "\x1b[[A", ext(59)}, {"linux", "\x1b[[B", ext(60)}, {"linux", "\x1b[[C", ext(61)},
        {"linux", "\x1b[[D", ext(62)}, {"linux", "\x1b[[E", ext(63)}, {"linux", "\x1b[17~", ext(64)},
        // rxvt
        {"rxvt", "\x1b[11~", ext(59)}, {"rxvt", "\x1b[7~", ext(71)}, {"rxvt", "\x1b[8~", ext(79)},
        {"rxvt", "\x1b[5^", ext(132)}, {"rxvt", "\x1b[6^", "\0v"s}, {"rxvt", "\x1b[8^", "\0u"s},
        // st outside application keypad mode reuses editing sequences
        {"st", "\x1b[P", ext(83)}, {"st", "\x1b[4h", ext(82)}, {"st", "\x1b[J", "\0u"s},
        {"st", "\x1b[4l", ext(82)}, {"st", "\x1b[K", ext(79)}, {"st", "\x1b[2J", ext(71)},
        {"st", "\x1b[2K", ext(83)}, {"st", "\x1b[M", ext(147)}, {"st", "\x1b[L", ext(146)},
        {"st", "\x1b[H", ext(71)}, {"st", "\x1b[4~", ext(79)}, {"st", "\x1b[1;5P", ext(94)},
        // st in application keypad mode: the keys of the other terminals
        {"st app", "\x1b[3~", ext(83)}, {"st app", "\x1b[2~", ext(82)},
        {"st app", "\x1b[1;5F", "\0u"s}, {"st app", "\x1b[1~", ext(71)}, {"st app", "\x1bOA", ext(72)},
        // the keypad in application mode, Num Lock not known: the PC's keys with Num Lock off
        {"keypad", "\x1bOw", ext(71)}, {"keypad", "\x1bOx", ext(72)}, {"keypad", "\x1bOy", ext(73)},
        {"keypad", "\x1bOt", ext(75)}, {"keypad", "\x1bOv", ext(77)}, {"keypad", "\x1bOq", ext(79)},
        {"keypad", "\x1bOr", ext(80)}, {"keypad", "\x1bOs", ext(81)}, {"keypad", "\x1bOp", ext(82)},
        {"keypad", "\x1bOn", ext(83)}, {"keypad", "\x1bOM", "\r"}, {"keypad", "\x1bOj", "*"},
        {"keypad", "\x1bOk", "+"}, {"keypad", "\x1bOm", "-"}, {"keypad", "\x1bOo", "/"},
        {"keypad", "\x1bOl", ","}, {"keypad", "\x1bOX", "="},
        // ordinary keys
        {"any", "\t", "\t"}, {"any", "\r", "\r"}, {"any", "\x7f", "\b"}, {"any", "\b", "\b"},
        {"any", "a", "a"}, {"any", "~", "~"},
        // Esc with a digit: F1-F9 for emulators that keep the function keys
        {"any", "\x1b" "1", ext(59)}, {"any", "\x1b" "5", ext(63)}, {"any", "\x1b" "9", ext(67)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(one_key(c.bytes), c.key) << c.terminal << " " << c.bytes.substr(1);
}

TEST(KeyDecoder, TypedUtf8BecomesTheCodePage437Byte) {
    struct Case { const char* utf8; std::string key; } cases[] = {
        {"\xC3\xA4", "\x84"},  // ä
        {"\xC3\x89", "\x90"},  // É
        {"\xC3\x9F", "\xE1"},  // ß
        {"\xC3\xB1", "\xA4"},  // ñ
        {"\xE2\x96\x88", "\xDB"},  // █
    };
    for (const auto& c : cases) EXPECT_EQ(one_key(c.utf8), c.key) << c.utf8;
    // No code page 437 form, broken or cut-off sequences: nothing at all.
    for (std::string_view none : {"\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xFF", "\x80", "\xC3",
                                  "\xE2\x98\xBA" /* the glyph of code 1 is no control key */})
        EXPECT_TRUE(keys_of(none).empty()) << none;
    EXPECT_EQ(keys_of("\xC3\xA4\xE2\x82\xAC" "b"), (std::vector<std::string>{"\x84", "b"}));
}

TEST(KeyDecoder, SeveralKeysInOneReadAndJunkInBetween) {
    EXPECT_EQ(keys_of("ab\x1bOPc\x1b[5;5~"),
              (std::vector<std::string>{"a", "b", ext(59), "c", ext(132)}));
    // Replies and mouse reports the program never asked for are dropped.
    EXPECT_EQ(keys_of("\x1b[?1;2cx\x1b[<0;3;4My"), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(keys_of("\x1b[99~z"), (std::vector<std::string>{"z"}));
    // A runaway sequence is cut off and what follows still arrives.
    EXPECT_EQ(keys_of("\x1b[" + std::string(40, '1') + "~q").back(), "q");
}

TEST(KeyDecoder, EscThenAPrintableKeyInOneBurstIsAlt) {
    // Alt+letter as xterm (Alt sends Esc), rxvt and st send it: the PC's
    // extended key, which a field ignores. Digits stay F1-F9, Alt+space is a
    // blank, Alt with a character no PC key has is dropped.
    struct Case { std::string typed; std::vector<std::string> keys; } cases[] = {
        {"x", {ext(45)}}, {"X", {ext(45)}}, {"a", {ext(30)}}, {"q", {ext(16)}}, {"m", {ext(50)}},
        {"0", {ext(129)}}, {"-", {ext(130)}}, {"/", {ext(53)}}, {"?", {ext(53)}}, {"3", {ext(61)}},
        {"[", {ext(26)}}, {"O", {ext(24)}}, {" ", {" "}}, {"\xC3\xA4", {}},
        {"xy", {ext(45), "y"}},
        // Esc before a control key is Esc and that key; Esc Esc is two Escs.
        {"\t", {"\x1b", "\t"}}, {"\r", {"\x1b", "\r"}}, {"\x1b", {"\x1b", "\x1b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(keys_of("\x1b" + c.typed), c.keys) << c.typed;
}

TEST(KeyDecoder, EscAndALetterReadApartAreTwoKeys) {
    // Within the delay the letter makes Alt+letter; after it, the Esc was
    // pressed alone, even when the program reads both at once later.
    KeyDecoder d;
    d.feed("\x1b", 1000);
    d.feed("x", 1000 + kDelay - 1);
    EXPECT_EQ(d.next(1100), ext(45));
    d.feed("\x1b", 2000);
    d.feed("x", 2000 + kDelay);
    EXPECT_EQ(d.next(2100), "\x1b");
    EXPECT_EQ(d.next(2100), "x");
    EXPECT_FALSE(d.next(2100));
    // Where the terminal reports Alt itself, Esc and a letter are two keys.
    KeyDecoderMode reported;
    reported.keys_reported = true;
    EXPECT_EQ(keys_of("\x1bx", reported), (std::vector<std::string>{"\x1b", "x"}));
    EXPECT_EQ(keys_of("\x1b" "2", reported), std::vector<std::string>{ext(60)});
}

TEST(KeyDecoder, KeysReportedWithTheirModifiers) {
    // The kitty keyboard protocol (CSI code;mods u, the event type after a
    // colon) and xterm's modifyOtherKeys (CSI 27;mods;code ~).
    KeyDecoderMode reported;
    reported.keys_reported = true;
    struct Case { std::string bytes; std::string key; } cases[] = {
        {"\x1b[27u", "\x1b"}, {"\x1b[13u", "\r"}, {"\x1b[9u", "\t"}, {"\x1b[9;2u", ext(15)},
        {"\x1b[127u", "\b"}, {"\x1b[120;3u", ext(45)}, {"\x1b[120;3:1u", ext(45)},
        {"\x1b[49;3u", ext(59)}, {"\x1b[99;5u", "\x03"}, {"\x1b[122;5u", "\x1a"},
        {"\x1b[97u", "a"}, {"\x1b[228u", "\x84"}, {"\x1b[57399u", ""},
        {"\x1b[27;3;120~", ext(45)}, {"\x1b[27;5;99~", "\x03"}, {"\x1b[27;2;65~", "A"},
        {"\x1b[27;5;13~", "\r"}, {"\x1b[27;3;52~", ext(62)},
        {"\x1b[127;3u", ext(14)}, {"\x1b[13;3u", ext(28)}, {"\x1b[9;3u", ext(165)}, {"\x1b[27;3u", ext(1)},
        // the function keys keep their forms
        {"\x1b[1;3P", ext(104)}, {"\x1b[13~", ext(61)}, {"\x1b[5;5~", ext(132)},
    };
    for (const auto& c : cases) {
        auto keys = keys_of(c.bytes, reported);
        EXPECT_EQ(keys.empty() ? "" : keys[0], c.key) << c.bytes.substr(1);
        EXPECT_LE(keys.size(), 1u) << c.bytes.substr(1);
    }
}

TEST(KeyDecoder, RxvtAltAndShiftForms) {
    // rxvt sends Alt with a sequence key as Esc before the sequence, and
    // Shift+arrows as "ESC [ a" ... "d" (Ctrl+arrows "ESC O a" ... "d").
    EXPECT_EQ(one_key("\x1b\x1b[11~"), ext(104));  // Alt+F1: not DATES
    EXPECT_EQ(one_key("\x1b\x1b[5~"), ext(153));   // Alt+PgUp
    EXPECT_EQ(one_key("\x1b\x1bOA"), ext(152));    // Alt+Up
    EXPECT_EQ(keys_of("\x1b[a\x1b[b\x1b[c\x1b[d"),
              (std::vector<std::string>{ext(72), ext(80), ext(77), ext(75)}));
    EXPECT_EQ(keys_of("\x1bOc\x1bOd"), (std::vector<std::string>{ext(116), ext(115)}));
    // Arriving in two reads within the delay it is the same key.
    KeyDecoder d;
    d.feed("\x1b\x1b", 0);
    EXPECT_FALSE(d.next(5));
    d.feed("[11~", 5);
    EXPECT_EQ(d.next(5), ext(104));
}

TEST(KeyDecoder, KeypadModesOfTheConsoleAndNumLock) {
    KeyDecoderMode digits;
    digits.keypad_digits = true;
    EXPECT_EQ(keys_of("\x1bOp\x1bOw\x1bOu\x1bOy\x1bOn", digits),
              (std::vector<std::string>{"0", "7", "5", "9", "."}));
    EXPECT_EQ(one_key("\x1bOA", digits), ext(72));  // the cursor keys stay cursor keys
    EXPECT_TRUE(keys_of("\x1bOu").empty());        // 5 without Num Lock: nothing

    // The Linux console's keypad: Num Lock, / * - and + in application mode;
    // its F1-F4 have forms of their own.
    KeyDecoderMode console;
    console.linux_console = true;
    EXPECT_EQ(keys_of("\x1bOP\x1bOQ\x1bOR\x1bOS\x1bOl", console),
              (std::vector<std::string>{ext(kNumLockScan), "/", "*", "-", "+"}));
    EXPECT_EQ(one_key("\x1b[[A", console), ext(59));
    EXPECT_EQ(one_key("\x1bOP"), ext(59));  // elsewhere F1
}

TEST(KeyDecoder, TypedBytesOfAnEightBitLocale) {
    KeyDecoderMode latin1;
    latin1.utf8 = false;
    latin1.high_bytes[0xE4 - 0x80] = 132;  // ä
    latin1.high_bytes[0xB1 - 0x80] = 241;  // ±
    EXPECT_EQ(keys_of("\xE4\xB1" "a\x80\xA4", latin1), (std::vector<std::string>{"\x84", "\xF1", "a"}));
    EXPECT_EQ(keys_of("\xC3\xA4", latin1), std::vector<std::string>{});  // UTF-8 means nothing here
}

TEST(KeyDecoder, EscDelayFromTheEnvironment) {
    struct Case { const char* value; int ms; } cases[] = {
        {nullptr, kDelay}, {"", kDelay}, {"0", 0}, {"100", 100}, {"10000", 10000},
        {"10001", kDelay}, {"-5", kDelay}, {"25ms", kDelay}, {"99999999999999", kDelay},
    };
    for (const auto& c : cases) EXPECT_EQ(esc_delay_from(c.value), c.ms) << (c.value ? c.value : "unset");
    KeyDecoderMode slow;
    slow.esc_delay_ms = 200;
    KeyDecoder d(slow);
    d.feed("\x1b", 0);
    EXPECT_FALSE(d.next(150));
    d.feed("[A", 150);
    EXPECT_EQ(d.next(150), ext(72));  // a slow link's sequence still arrives whole
    d.feed("\x1b", 1000);
    EXPECT_EQ(d.pending_ms(1000), 200);
    EXPECT_EQ(d.next(1200), "\x1b");
}

TEST(KeyDecoder, LoneEscWaitsBrieflyForTheRestOfASequence) {
    KeyDecoder d;
    d.feed("\x1b", 1000);
    EXPECT_FALSE(d.next(1000));
    EXPECT_EQ(d.pending_ms(1000), kDelay);
    EXPECT_FALSE(d.next(1000 + kDelay - 1));
    EXPECT_EQ(d.next(1000 + kDelay), "\x1b");
    EXPECT_EQ(d.pending_ms(2000), -1);

    // The rest of the sequence arriving within the delay makes one key.
    d.feed("\x1b[", 3000);
    EXPECT_FALSE(d.next(3010));
    d.feed("5;5~", 3010);
    EXPECT_EQ(d.next(3010), ext(132));

    // Esc and a digit arriving within the delay are F-keys; later, two keys.
    d.feed("\x1b", 4000);
    d.feed("2", 4020);
    EXPECT_EQ(d.next(4020), ext(60));
    d.feed("\x1b", 5000);
    EXPECT_EQ(d.next(5000 + kDelay), "\x1b");
    d.feed("2", 5100);
    EXPECT_EQ(d.next(5100), "2");

    // A sequence cut off by the delay: Esc, then the rest as typed keys
    // (Esc and "[" alone are Alt+[).
    d.feed("\x1b[2", 6000);
    EXPECT_EQ(d.next(6100), "\x1b");
    EXPECT_EQ(d.next(6100), "[");
    EXPECT_EQ(d.next(6100), "2");
    d.feed("\x1b[", 7000);
    EXPECT_EQ(d.next(7100), ext(26));
}

TEST(KeyDecoder, HeldModifiersGiveThePcForms) {
    // The Linux console sends plain PgUp; Ctrl comes from the console's shift state.
    EXPECT_EQ(modified_key(ext(73), kModCtrl), ext(132));
    EXPECT_EQ(modified_key(ext(81), kModCtrl), "\0v"s);
    EXPECT_EQ(modified_key(ext(79), kModCtrl), "\0u"s);
    EXPECT_EQ(modified_key(ext(59), kModAlt), ext(104));
    EXPECT_EQ(modified_key(ext(73), 0), ext(73));
    EXPECT_EQ(modified_key("a", kModCtrl), "a");
    EXPECT_EQ(modified_key(ext(30), kModCtrl), ext(30));  // Alt+A has no Ctrl form
}

TEST(ConsoleLocks, LockAndShiftBitsMapToThePcByte) {
    // K_SCROLLLOCK 1, K_NUMLOCK 2, K_CAPSLOCK 4.
    EXPECT_EQ(pc_locks_from_console(1), kScrollLock);
    EXPECT_EQ(pc_locks_from_console(2 | 4), kNumLock | kCapsLock);
    EXPECT_EQ(console_locks_from_pc(kCapsLock | kNumLock | kInsert | kCtrl), 2 | 4);
    for (int f = 0; f < 8; ++f)
        EXPECT_EQ(console_locks_from_pc(pc_locks_from_console(static_cast<uint8_t>(f))), f);
    // Shift state: bit 0 shift, 2 ctrl, 3 alt, 4 left shift, 5 right shift.
    EXPECT_EQ(pc_shift_from_console(1 | (1 << 4)), kShiftLeft);
    EXPECT_EQ(pc_shift_from_console(1 | (1 << 5)), kShiftRight);
    EXPECT_EQ(pc_shift_from_console(1 << 2), kCtrl);
    EXPECT_EQ(pc_shift_from_console(1 << 3), kAlt);
    EXPECT_EQ(pc_shift_from_console(0), 0);
}
