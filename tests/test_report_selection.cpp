// The REPORTS screen: switches, the search string and the STATUS rule.
#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "screen/console.h"
#include "screen/keyboard.h"
#include "settings/report_selection.h"
#include "settings/settings_state.h"

using namespace qvx;

namespace {

using Switches = std::array<int, kReportCount>;
// Index i belongs to key F(i+1), so here F3, F4 and F5 (CUSTOMER) start switched on.
constexpr Switches kStartSwitches{0, 0, 1, 1, 1, 0, 0, 0, 0};
// Five characters and 25 blanks fill the 30 columns of the search string; the comparisons below
// include the padding.
const Text kAll = "*ALL*" + blanks(25);

// A function key arrives as two characters, a NUL and then the scan code. The codes from F1 on are
// taken as consecutive, so fkey(3) carries F1 + 2.
Text fkey(int n) { return Text(1, '\0') + static_cast<char>(scan::F1 + n - 1); }

}  // namespace

// Each row runs the screen once from its own settings. The STATUS rule shows where the last switch
// goes off: with only index 2 on, F3 would leave nothing selected, so index 0 comes on instead.
TEST(SelectReports, KeysAndTheirEffect) {
    // Parentheses make this one character of code 27; braces would make two characters, 1 and 27.
    // On the switch list the key does nothing, but inside the F5 edit it empties the field.
    const Text kEsc(1, 27);
    struct Case {
        const char* what;
        Switches before;
        Text search_before;
        std::vector<Text> keys;  // TAB is added to leave
        Switches after;
        // Typed letters are stored in upper case and padded. Enter on a text that isn't blank
        // turns CUSTOMER on, while TAB stores the text too but leaves CUSTOMER off.
        Text search_after;
    } cases[] = {
        {"each of F1-F4 and F6-F9 flips its switch", kStartSwitches, kAll,
         {fkey(1), fkey(2), fkey(3), fkey(4), fkey(6), fkey(7), fkey(8), fkey(9)},
         {1, 1, 0, 0, 1, 1, 1, 1, 1}, kAll},
        {"flipping twice", kStartSwitches, kAll, {fkey(2), fkey(2), fkey(1), fkey(1)},
         kStartSwitches, kAll},
        {"STATUS alone cannot be switched off", {1, 0, 0, 0, 0, 0, 0, 0, 0}, kAll, {fkey(1)},
         {1, 0, 0, 0, 0, 0, 0, 0, 0}, kAll},
        {"the last report off turns STATUS on", {0, 0, 1, 0, 0, 0, 0, 0, 0}, kAll, {fkey(3)},
         {1, 0, 0, 0, 0, 0, 0, 0, 0}, kAll},
        {"other keys change nothing", kStartSwitches, kAll,
         {"a", "\r", " ", Text(1, '\0') + scan::Down, Text(1, '\0') + 'D', kEsc},
         kStartSwitches, kAll},
        {"F5 edits the search string and switches CUSTOMER on", {0, 0, 1, 1, 0, 0, 0, 0, 0}, kAll,
         {fkey(5), "s", "m", "i", "t", "h", "\r"}, kStartSwitches, pad("SMITH", 30)},
        {"F5 on a blank search offers *ALL*", {0, 0, 1, 1, 0, 0, 0, 0, 0}, blanks(30),
         {fkey(5), "\r"}, kStartSwitches, kAll},
        {"F5 cleared to blanks switches CUSTOMER off", kStartSwitches, kAll,
         {fkey(5), kEsc, "\r"}, {0, 0, 1, 1, 0, 0, 0, 0, 0}, blanks(30)},
        {"F5 left with TAB keeps the text, CUSTOMER off", kStartSwitches, kAll,
         {fkey(5), "a", "b", "c", "\t"}, {0, 0, 1, 1, 0, 0, 0, 0, 0}, pad("ABC", 30)},
        {"F5 off with nothing else on turns STATUS on", {0, 0, 0, 0, 1, 0, 0, 0, 0}, kAll,
         {fkey(5), "\t"}, {1, 0, 0, 0, 0, 0, 0, 0, 0}, kAll},
    };
    for (const Case& c : cases) {
        FakePlatform fp;
        Console con(fp.platform);
        Settings settings;
        settings.switches = c.before;
        settings.search = c.search_before;
        for (const Text& k : c.keys) fp.keyboard.keys.push_back(k);
        // Where a case's own TAB ends the F5 edit, this second one is still needed to leave the
        // screen.
        fp.keyboard.type("\t");
        select_reports(con, settings);
        // A key left over would mean that the screen returned too early.
        EXPECT_TRUE(fp.keyboard.keys.empty()) << c.what;
        EXPECT_EQ(settings.switches, c.after) << c.what;
        EXPECT_EQ(settings.search, c.search_after) << c.what;
        // The marks are read after the return, so the last key's effect must have been drawn:
        // switch 4, for example, on row 15.
        for (int r = 0; r < kReportCount; ++r)
            EXPECT_EQ(row_text(con.screen, 11 + r).substr(2, 2), c.after[r] ? "\xCD\x10" : "  ")
                << c.what << " row " << 11 + r;
    }
}

TEST(SelectReports, LegendAndFrame) {
    FakePlatform fp;
    Console con(fp.platform);
    Settings settings;
    Text legend_row;
    std::array<uint8_t, 80> attrs{};
    // The legend is captured while the screen waits for a key, and the hook then supplies the TAB
    // that ends the wait.
    fp.keyboard.on_idle = [&] {
        legend_row = row_text(con.screen, 24);
        for (int c = 0; c < 80; ++c) attrs[c] = con.screen.attr_at(24, c);
        if (fp.keyboard.keys.empty()) fp.keyboard.type("\t");
    };
    select_reports(con, settings);
    EXPECT_EQ(legend_row.substr(0, 79),
              "F1=STAT  F2=LABL  F3=ORDR  F4=PICK  F5=CUST  F6=TAX  F7=ZIP  F8=SOURC  F9=SALES");
    // Key names, equals signs and gaps have one attribute, the label letters another: F6=TAX fills
    // columns 45 to 50, so 45 and the gap at 51 are checked here, 48 and 50 below.
    for (int c : {0, 7, 8, 45, 51, 71, 73}) EXPECT_EQ(attrs[c], 2) << c;
    for (int c : {3, 6, 12, 48, 50, 56, 64, 68, 74, 78}) EXPECT_EQ(attrs[c], 112) << c;
    EXPECT_EQ(row_text(con.screen, 10).substr(16, 11), "\xB4 REPORTS \xC3");
    EXPECT_EQ(con.screen.char_at(10, 0), 0xDA);
}
