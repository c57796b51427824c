// The line-input editor: key sequences against the text, cursor and last key.
#include <gtest/gtest.h>

#include "core/constants.h"
#include "platform/fake/fake_platform.h"
#include "screen/console.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"

using namespace qvx;
using namespace std::string_literals;

namespace {

// Queues keys: "\0" followed by a scan character is one extended key.
void queue(FakeKeyboard& kb, const std::string& keys) {
    // A pair is consumed in one turn by the inner ++i, so the scan character isn't typed again as
    // an ordinary key. A zero byte at the very end has no partner and is typed as it stands.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == '\0' && i + 1 < keys.size())
            kb.press(keys[++i]);
        else
            kb.type(keys.substr(i, 1));
    }
}

// The s suffix keeps the zero byte, where a plain literal would end at it. A scan character that
// is an octal digit could not follow \0 directly, because the escape would swallow it.
const std::string Left = "\0K"s, Right = "\0M"s, Home = "\0G"s, End = "\0O"s, Del = "\0S"s,
                  CtrlEnd = "\0u"s, PgDn = "\0Q"s, F1 = "\0;"s;

// One run of the editor: the starting field, the keys fed to it, and the text and cursor expected
// afterwards. Cursor positions count from 1.
struct EditCase {
    const char* what;
    Text text;
    std::string_view allowed;
    // Characters the cursor steps over, so they are not overtyped while there is a position beyond
    // them.
    std::string_view mask;
    bool insert;
    std::string keys;
    Text result;
    int cursor;
    int width = 0;  // 0: as long as the text
};

const Text kDate = "03-15-1994";
// The two trailing blanks give an insert room to shift the name right without losing a letter.
const Text kDir = "OUTPUT.DIR  ";

}  // namespace

// In the date, 1 and 2 fill positions 1 and 2 and the cursor then passes the dash at 3, ending at
// 4; Left from there returns to 2. In a field without a mask, a printable first key blanks the old
// text, so X leaves X and eleven blanks. Any key before it, even a refused one, turns that off,
// and X then changes a single position.
TEST(LineEditor, KeySequences) {
    const EditCase cases[] = {
        {"date: overtype, skip the dash", kDate, kDigitSet, "-", false, "12\r", "12-15-1994", 4},
        {"date: one digit", kDate, kDigitSet, "-", false, "1\r", "13-15-1994", 2},
        {"date: Left over the dash", kDate, kDigitSet, "-", false, "12" + Left + "\r", "12-15-1994", 2},
        {"date: Backspace acts as Left", kDate, kDigitSet, "-", false, "12\b\r", "12-15-1994", 2},
        {"date: Del and Ctrl+End do nothing", kDate, kDigitSet, "-", false,
         "12" + Del + CtrlEnd + "\r", "12-15-1994", 4},
        {"date: insert is ignored", kDate, kDigitSet, "-", true, "1\r", "13-15-1994", 2},
        {"date: Esc twice keeps the date", kDate, kDigitSet, "-", false, "1\x1b\x1b\r", kDate, 1},
        {"date: Right stops at the end", kDate, kDigitSet, "-", false,
         Right + Right + Right + Right + Right + Right + Right + Right + Right + Right + Right + "\r",
         kDate, 10},
        {"first key replaces", kDir, kFileNameSet, "", false, "X\r", "X" + blanks(11), 2},
        {"Right then overtype", kDir, kFileNameSet, "", false, Right + "X\r", "OXTPUT.DIR  ", 3},
        {"Right then insert", kDir, kFileNameSet, "", true, Right + "X\r", "OXUTPUT.DIR ", 3},
        {"refused key still counts as first", kDir, kFileNameSet, "", false, "!X\r", "XUTPUT.DIR  ", 2},
        {"Enter at once, leading blank moved", " ABC", kUpperSet, "", false, "\r", "ABC ", 1},
        {"Esc undoes", kDir, kFileNameSet, "", false, "X\x1b\r", kDir, 1},
        {"Esc twice clears", kDir, kFileNameSet, "", false, "X\x1b\x1b\r", blanks(12), 1},
        {"insert at the last position", "ABCD", kUpperSet, "", true, End + "X\r", "ABCX", 4},
        {"End after the last non-blank", "AB  ", kUpperSet, "", false, End + "\r", "AB  ", 3},
        {"Backspace removes before the cursor", "ABCD", kUpperSet, "", false,
         Right + Right + "\b\r", "ACD ", 2},
        {"Backspace at the start does nothing", "ABCD", kUpperSet, "", false, "\b\r", "ABCD", 1},
        {"Del removes at the cursor", "ABCD", kUpperSet, "", false, Right + Del + "\r", "ACD ", 2},
        {"Ctrl+End blanks to the end", "ABCD", kUpperSet, "", false, Right + CtrlEnd + "\r", "A   ", 2},
        {"Home", "ABCD", kUpperSet, "", false, End + Home + "X\r", "XBCD", 2},
        {"F1 in a free-text field", "*ALL*" + blanks(25), kFullTextSet, "", false, F1 + "\r",
         "*all*" + blanks(25), 1},
        {"F1 elsewhere does nothing", kDir, kFileNameSet, "", false, F1 + "\r", kDir, 1},
        // Broken preconditions: the cursor rules still end.
        {"mask at the last position", "12-", kDigitSet, "-", false, "345\r", "345", 3},
        {"mask at the first position", "-12", kDigitSet, "-", false, Right + Left + Left + "\r", "-12", 1},
        {"text shorter than the field", "AB", kUpperSet, "", false, End + "C\r", "ABC ", 4, 4},
        {"text longer than the field", "ABCDEF", kUpperSet, "", false, "\r", "ABCD", 1, 4},
    };
    for (const EditCase& c : cases) {
        // A fresh platform and console keep the queued keys, Insert state and cursor of one case
        // out of the next.
        FakePlatform fp;
        Console con(fp.platform);
        // Insert mode reaches the editor through the keyboard flags, not as an argument of
        // edit_field.
        if (c.insert) fp.keyboard.flags = kInsert;
        queue(fp.keyboard, c.keys);
        int width = c.width ? c.width : static_cast<int>(c.text.size());
        Text r = edit_field(con, 6, 17, c.text, width, c.allowed, c.mask);
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ(con.keys.cursor, c.cursor) << c.what;
        EXPECT_EQ(con.keys.last_key, "\r") << c.what;
        // An empty queue shows that the edit ran up to its Enter and did not stop at an earlier
        // key.
        EXPECT_TRUE(fp.keyboard.keys.empty()) << c.what;
    }
}

// The text fills all 16 positions, so End lands on the final 1 and not on a blank after it. F7
// there swaps it with the x before it, giving 1x, while F8 has no next character to swap with. F4
// also capitalises after the full stop, turning Def.ghi into Def.Ghi.
TEST(LineEditor, FunctionKeysInFreeText) {
    struct Case {
        std::string keys;
        Text result;
    } cases[] = {
        {"\0<"s, "ABC DEF.GHI \x84 X1"},                 // F2: upper case, accents kept
        {"\0="s, "ABC dEF.GHI \x84 X1"},                 // F3: swap
        {"\0>"s, "Abc Def.Ghi \x84 X1"},                 // F4: capitalise words
        {"\0@"s, "Abc Def.ghi \x84 x1"},                 // F6 at 1: toggles
        {"\0A"s, "abc Def.ghi \x84 x1"},                 // F7 at 1: nothing
        {"\0B"s, "bac Def.ghi \x84 x1"},                 // F8 at 1: swaps with the next
        {"\0O\0B"s, "abc Def.ghi \x84 x1"},              // F8 at the last position: nothing
        {"\0O\0A"s, "abc Def.ghi \x84 1x"},              // F7 at the last position
        {"\0M\0M\0M\0@"s, "abc Def.ghi \x84 x1"},        // F6 on a blank: nothing
    };
    for (const auto& c : cases) {
        FakePlatform fp;
        Console con(fp.platform);
        queue(fp.keyboard, c.keys + "\r");
        Text r = edit_field(con, 24, 29, "abc Def.ghi \x84 x1", 16, kFullTextSet, "");
        EXPECT_EQ(r, c.result) << c.keys;
    }
}

// These keys end the edit with the typed text kept. last_key reads as Enter for all of them, so a
// caller has to look at last_scan to tell which one was pressed.
TEST(LineEditor, CursorKeysEndTheEdit) {
    const std::string ending[] = {"\0I"s, "\0Q"s, "\0P"s, "\0H"s, "\0\x84"s, "\0v"s};
    for (const std::string& k : ending) {
        FakePlatform fp;
        Console con(fp.platform);
        queue(fp.keyboard, "1" + k);
        Text r = edit_field(con, 7, 17, kDate, 10, kDigitSet, "-");
        EXPECT_EQ(r, "13-15-1994");
        EXPECT_EQ(con.keys.last_key, "\r");
        // substr(1) drops the leading zero byte, since last_scan holds just the scan character.
        EXPECT_EQ(con.keys.last_scan, k.substr(1));
    }
    FakePlatform fp;
    Console con(fp.platform);
    // Tab also keeps what was typed, but shows up in last_key itself and leaves last_scan empty.
    queue(fp.keyboard, "X\t");
    EXPECT_EQ(edit_field(con, 6, 17, kDir, 12, kFileNameSet, ""), "X" + blanks(11));
    EXPECT_EQ(con.keys.last_key, "\t");
    EXPECT_EQ(con.keys.last_scan, "");
}

TEST(LineEditor, OneCharacterAnswerOnThePromptLine) {
    FakePlatform fp;
    Console con(fp.platform);
    // No Enter is queued: z is not in the allowed set and is passed over, then n fills the single
    // position and ends the edit, which still reports Enter.
    queue(fp.keyboard, "zn");
    EXPECT_EQ(edit_field(con, 24, 29, "Y", 1, "YyNn", ""), "n");
    EXPECT_EQ(con.keys.last_key, "\r");
    EXPECT_EQ(fp.sound.alerts, 1);

    // A one-character field elsewhere gives no alert.
    queue(fp.keyboard, "4");
    EXPECT_EQ(edit_field(con, 7, 17, "1", 1, kDigitSet, ""), "4");
    // The count runs on from the first edit, so a total of 1 means this one added none.
    EXPECT_EQ(fp.sound.alerts, 1);
}

TEST(LineEditor, ScreenDuringAndAfterTheEdit) {
    FakePlatform fp;
    Console con(fp.platform);
    con.highlight = 15;
    con.keys.saved_flags = kCapsLock | kNumLock | kInsert;
    fp.keyboard.flags = kInsert;
    ScreenGrid during;
    // The snapshot must be a copy, as the editor redraws the field when it ends. The Enter typed
    // here is what lets the edit finish, since the queue holds none.
    fp.keyboard.on_idle = [&] {
        during = con.screen;
        fp.keyboard.type("\r");
    };
    queue(fp.keyboard, "\0OX"s);  // End, then X inserted at position 3
    edit_field(con, 6, 17, "AB  ", 4, kUpperSet, "");

    // The literal is split because a hex escape takes in every hex digit after it, and A and B
    // would become part of \xDD. Index 16 is the marker left of the field, 17 to 20 are its four
    // positions and 21 is the marker on the right.
    EXPECT_EQ(row_text(during, 6).substr(16, 6), "\xDD" "ABX\xDB\xDE");
    EXPECT_EQ(during.attr_at(6, 16), 112);
    EXPECT_EQ(during.attr_at(6, 17), 112);
    EXPECT_EQ(during.attr_at(6, 20), 143);  // the cursor block on the blank at 4
    EXPECT_EQ(during.attr_at(6, 21), 112);

    // Afterwards the markers and cursor block are blanks again, and the field has the console's
    // highlight, 15.
    EXPECT_EQ(row_text(con.screen, 6).substr(16, 6), " ABX  ");
    EXPECT_EQ(con.screen.attr_at(6, 16), 2);
    EXPECT_EQ(con.screen.attr_at(6, 17), 15);
    EXPECT_EQ(con.screen.attr_at(6, 21), 2);
    // The keyboard began with Insert alone, so both locks must come from saved_flags, whose own
    // Insert bit is left out.
    EXPECT_EQ(fp.keyboard.flags, kCapsLock | kNumLock);  // Insert off, the rest as saved
}
