// The DATES screen: which field follows which key, and when an entry is stored.
#include <gtest/gtest.h>

#include "frame/app.h"
#include "platform/fake/fake_platform.h"
#include "screen/keyboard.h"
#include "settings/dates_screen.h"

using namespace qvx;

namespace {

// Runs edit_dates on a fake platform with a scripted keyboard. All the keys are queued before the
// call, since edit_dates returns only when a key leaves the screen. The outcome is then read from
// the settings, the screen cells and the keys still in the queue, which tell where the screen was
// left. Each case builds its own DatesScreen, so no date or key carries over.
struct DatesScreen {
    FakePlatform fp;
    // app is built from fp.platform, so fp has to be declared before it.
    App app{fp.platform};
    DatesScreen() {
        // The part before the dot returns in the day paths, such as 1994\ACME.C25.
        app.settings.current_seller_file = "ACME.SLR    ";
        app.settings.starting_date = "03-15-1994";
        app.settings.ending_date = "03-20-1994";
    }
    // A key given as text: one character, or "\0" + scan character.
    void key(const Text& k) { fp.keyboard.keys.push_back(k); }
};

// Built from a count because a literal starting with a zero byte would be taken as an empty C
// string.
Text ext(char scan) { return Text(1, '\0') + scan; }

}  // namespace

// The field that a key leads to cannot be asked for directly, so a marker date is typed after it
// and the test looks at where that date ends up.
TEST(EditDates, WhereEachKeyLeads) {
    const Text kEnter = "\r", kTab = "\t";
    struct Case {
        bool on_end;  // the key is pressed on the ending date
        Text key;
        int next;     // 1 starting date, 2 ending date, 0 screen left
    } cases[] = {
        {false, kEnter, 2},          {true, kEnter, 0},
        {false, ext(scan::Down), 2}, {true, ext(scan::Down), 1},
        {false, ext(scan::Up), 2},   {true, ext(scan::Up), 1},
        {false, ext(scan::PgUp), 1}, {true, ext(scan::PgUp), 1},
        {false, ext(scan::PgDn), 2}, {true, ext(scan::PgDn), 2},
        {false, ext(scan::CtrlPgUp), 2}, {true, ext(scan::CtrlPgUp), 0},
        {false, ext(scan::CtrlPgDn), 2}, {true, ext(scan::CtrlPgDn), 0},
        {false, kTab, 0},            {true, kTab, 0},
    };
    for (const Case& c : cases) {
        DatesScreen t;
        // The screen opens on the starting date, so one Enter reaches the ending date.
        if (c.on_end) t.key(kEnter);  // unchanged starting date: on to the ending date
        t.key(c.key);
        // A marker date typed into whichever field follows, then TAB to leave.
        for (char d : Text("03171994\r\t")) t.key(Text(1, d));
        edit_dates(t.app.console, t.app.settings);
        const Settings& s = t.app.settings;
        // The marker is ten keys: eight digits, Enter and TAB. How many are left tells which field
        // took them.
        const size_t left = t.fp.keyboard.keys.size();
        const char* what = c.key.size() == 2 ? "extended" : "plain";
        switch (c.next) {
            case 0:
                // The tested key left the screen at once, so the whole marker is unread and both
                // dates keep their values.
                EXPECT_EQ(left, 10u) << what << c.key.back() << c.on_end;
                EXPECT_EQ(s.starting_date, "03-15-1994");
                EXPECT_EQ(s.ending_date, "03-20-1994");
                break;
            case 1:
                // Enter on the starting date moves on to the ending date, where TAB leaves:
                // nothing remains. 03-17 lies before 03-20, so the ending date is not pushed.
                EXPECT_EQ(left, 0u) << what << c.key.back() << c.on_end;
                EXPECT_EQ(s.starting_date, "03-17-1994") << what << c.key.back() << c.on_end;
                break;
            case 2:
                // Enter on the ending date leaves the screen by itself, so the TAB stays in the
                // queue.
                EXPECT_EQ(left, 1u) << what << c.key.back() << c.on_end;
                EXPECT_EQ(s.ending_date, "03-17-1994") << what << c.key.back() << c.on_end;
                break;
        }
        // 0xDA is the single-line upper left corner in code page 437.
        EXPECT_EQ(t.app.console.screen.char_at(4, 0), 0xDA);  // left inactive
    }
}

// Every case ends with the key that leaves the screen, and the expected dates show whether the
// entry was stored, corrected or dropped, and whether the other end moved.
TEST(EditDates, WhatIsStored) {
    struct Case {
        const char* what;
        std::vector<Text> keys;
        Text start, end;
    } cases[] = {
        {"Enter without a change", {"\r", "\r"}, "03-15-1994", "03-20-1994"},
        {"start after end moves the end", {"0", "3", "2", "5", "1", "9", "9", "4", "\r", "\t"},
         "03-25-1994", "03-25-1994"},
        {"end before start moves the start",
         {"\r", "0", "3", "1", "0", "1", "9", "9", "4", "\r"}, "03-10-1994", "03-10-1994"},
        {"out-of-range parts are corrected", {"1", "3", "4", "5", "1", "9", "9", "0", "\r", "\t"},
         "12-31-1993", "03-20-1994"},
        {"TAB drops the entry", {"0", "3", "1", "6", "\t"}, "03-15-1994", "03-20-1994"},
        {"Ctrl+PgDn on the end drops it and leaves",
         {"\r", "0", "3", "1", "8", ext(scan::CtrlPgDn)}, "03-15-1994", "03-20-1994"},
        // The check still moves the other end although the entry is dropped.
        {"Ctrl+PgUp drops the entry after the check",
         {"0", "3", "2", "5", "1", "9", "9", "4", ext(scan::CtrlPgUp), "\t"}, "03-15-1994",
         "03-25-1994"},
        {"PgDn stores and moves on", {"0", "3", "1", "6", ext(scan::PgDn), "\t"}, "03-16-1994",
         "03-20-1994"},
    };
    for (const Case& c : cases) {
        DatesScreen t;
        for (const Text& k : c.keys) t.key(k);
        edit_dates(t.app.console, t.app.settings);
        // An unread key would mean that the screen was left earlier than the case expects.
        EXPECT_TRUE(t.fp.keyboard.keys.empty()) << c.what;
        EXPECT_EQ(t.app.settings.starting_date, c.start) << c.what;
        EXPECT_EQ(t.app.settings.ending_date, c.end) << c.what;
        // Rows 7 and 8, column 17, are where show_settings puts the two dates, so the panel must
        // agree with the stored values.
        EXPECT_EQ(row_text(t.app.console.screen, 7).substr(17, 10), c.start) << c.what;
        EXPECT_EQ(row_text(t.app.console.screen, 8).substr(17, 10), c.end) << c.what;
    }
}

TEST(EditDates, ShowsTheDayPathsAndKeysOfTheNewRange) {
    DatesScreen t;
    // Only the digits are typed, not the hyphens. This date is past the old ending date
    // 03-20-1994, which the next entry then replaces.
    for (char d : Text("12251994\r")) t.key(Text(1, d));
    for (char d : Text("01031995\r")) t.key(Text(1, d));
    edit_dates(t.app.console, t.app.settings);
    const Text r7 = row_text(t.app.console.screen, 7), r8 = row_text(t.app.console.screen, 8);
    // The extension is the month as one base 36 digit and the day as two decimals: 12-25 gives
    // C25, 01-03 gives 103.
    EXPECT_EQ(r7.substr(35, 17), pad("1994\\ACME.C25", 17));
    EXPECT_EQ(r8.substr(35, 17), pad("1995\\ACME.103", 17));
    EXPECT_EQ(r7.substr(68, 10), "4CP0000000");
    EXPECT_EQ(r8.substr(68, 10), "513N595999");
    EXPECT_EQ(t.app.console.screen.attr_at(7, 35), 6);
    // This prompt is two characters shorter than the one for the starting date; the two blanks
    // show that the old tail is wiped.
    EXPECT_EQ(row_text(t.app.console.screen, 24).substr(1, 38), "Edit Ending Date (format MM-DD-YYYY)  ");

    // A visit left at once with TAB still shows the paths of the range.
    DatesScreen u;
    // TAB comes first, so the paths must be worked out from the range as it stood, without an
    // entry.
    u.key("\t");
    edit_dates(u.app.console, u.app.settings);
    EXPECT_EQ(row_text(u.app.console.screen, 7).substr(35, 17), pad("1994\\ACME.315", 17));
    EXPECT_EQ(row_text(u.app.console.screen, 24).substr(1, 38), "Edit Starting Date (format MM-DD-YYYY)");
}
