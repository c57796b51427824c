// The file picker: collation order, paging and the bounds rule, type-ahead,
// the MORE page and browsing through directories.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "screen/console.h"
#include "screen/file_picker.h"
#include "screen/picker_state.h"

using namespace qvx;
using namespace std::string_literals;

namespace {

const std::string Left = "\0K"s, Right = "\0M"s, PgUp = "\0I"s, PgDn = "\0Q"s,
                  CtrlPgUp = "\0\x84"s, CtrlPgDn = "\0v"s;

// What the user saw while the picker waited for a key.
struct Seen {
    ScreenGrid screen;
    int first, place;
};

struct FilePicker : ::testing::Test {
    FakePlatform fp;
    Console con{fp.platform};
    PickerState picker;
    std::vector<Seen> seen;

    // Each key is given when the picker waits, after noting what it showed.
    void script(std::vector<std::string> keys) {
        fp.keyboard.on_idle = [this, keys, i = size_t(0)]() mutable {
            if (i >= keys.size()) return;
            seen.push_back({con.screen, picker.first, picker.place});
            fp.keyboard.keys.push_back(keys[i++]);
        };
    }
    void files(std::initializer_list<const char*> names) {
        for (const char* n : names) fp.dir.write(n, "x");
    }
    Text name(int i) const { return picker.entry(i).substr(1, 12); }
    Text row22(const ScreenGrid& g) const { return row_text(g, 22); }
};

}  // namespace

TEST_F(FilePicker, ThreeSellerFilesThenTab) {
    files({"A.SLR", "B.SLR", "C.SLR", "NOTE.TXT"});
    script({"\t"});
    EXPECT_EQ(pick_file(con, picker, "SLR", 0), "");
    EXPECT_EQ(con.keys.last_key, "\t");

    const ScreenGrid& s = seen.at(0).screen;
    EXPECT_EQ(row_text(s, 24).substr(1, 78),
              pad("Press arrow keys (\x1B\x1A) to select file. Press [TAB] to cancel. (4 files found)",
                  78));
    const Text mask = "<    *.SLR   >", a = " A.SLR        ", b = " B.SLR        ",
               c = " C.SLR        ";
    auto place = [](const Text& e) { return "  " + e + " "; };
    EXPECT_EQ(row22(s).substr(1, 78), "\xFE\xB3" "\xDD " + mask + "\xDE" "  " + place(a) + "  " +
                                          place(b) + "  " + place(c) + "\xB3\xFE");
    EXPECT_EQ(s.attr_at(22, 3), 112);
    EXPECT_EQ(s.attr_at(22, 22), con.highlight);
    EXPECT_EQ(row_text(s, 21).substr(35, 9), "\xB5 FILES \xC6");
    EXPECT_EQ(s.char_at(21, 0), 0xC9);  // double frame while active

    // Closed: single frame, marks gone, entries 1 to 4, the menu bar back.
    EXPECT_EQ(row_text(con.screen, 21).substr(35, 9), "\xB4 FILES \xC3");
    EXPECT_EQ(con.screen.char_at(21, 0), 0xDA);
    EXPECT_EQ(row22(con.screen), "\xB3 \xB3" + place(mask) + "  " + place(a) + "  " + place(b) +
                                     "  " + place(c) + "\xB3 \xB3");
    EXPECT_EQ(row_text(con.screen, 24).substr(0, 8), "F1=DATES");
}

TEST_F(FilePicker, CollationOrder) {
    files({"ABC", "AB.X", "AB", "1A", "Z9", "_X", "DIR/F"});
    picker.extension = "*";
    picker.list_mode = 0;
    load_file_list(con, picker);
    const char* order[] = {"<    *.*     >", " 1A           ", " AB.X         ", " ABC          ",
                           " AB           ", "<DIR         >", " Z9           "};
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(picker.entry(i), order[i - 1]) << i;
    EXPECT_EQ(picker.entry(8), blanks(14));
    EXPECT_EQ(picker.entry(100), " _X           ");  // behind the empty entries
    EXPECT_EQ(picker.first_free, 9);
    EXPECT_EQ(last_entry(picker), 7);
}

TEST_F(FilePicker, PagingAndTheBoundsRule) {
    files({"A.SLR", "B.SLR", "C.SLR", "D.SLR", "E.SLR", "F.SLR", "G.SLR", "H.SLR"});
    struct Step {
        std::string key;
        int first, place;  // shown after the key
    } steps[] = {
        {Right, 1, 1},    {PgDn, 1, 3},     {PgDn, 5, 3},  {PgDn, 6, 3},  // pulled back to 6-9
        {PgUp, 6, 0},     {PgUp, 2, 0},     {Left, 1, 0},  {Left, 1, 0},
        {Right, 1, 1},    {Right, 1, 2},    {Right, 1, 3}, {Right, 2, 3}, // scrolls by one
        {CtrlPgUp, 1, 0}, {CtrlPgDn, 6, 3}, {Right, 6, 3},                // entry 9 is the last
    };
    std::vector<std::string> keys;
    for (const Step& s : steps) keys.push_back(s.key);
    keys.push_back("\t");
    script(keys);
    pick_file(con, picker, "SLR", 0);
    ASSERT_EQ(seen.size(), std::size(steps) + 1);
    EXPECT_EQ(seen[0].screen.char_at(22, 78), 26);  // more to the right
    EXPECT_EQ(seen[0].screen.char_at(22, 1), 254);
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(seen[i + 1].first, steps[i].first) << "step " << i;
        EXPECT_EQ(seen[i + 1].place, steps[i].place) << "step " << i;
    }
    EXPECT_EQ(seen[3].screen.char_at(22, 1), 27);  // scrolled: arrow on the left
    EXPECT_EQ(seen[4].screen.char_at(22, 78), 254);
    // Tab after scrolling: the panel shows entries 1 to 4 again.
    EXPECT_EQ(row22(con.screen).substr(3, 17), "  <    *.SLR   > ");
}

TEST_F(FilePicker, TypeAheadAndChoosing) {
    files({"A.SLR", "BOX.SLR", "CAT.SLR"});
    script({"b", "Z", " ", "\r"});
    EXPECT_EQ(pick_file(con, picker, "SLR", 0), "    *.SLR");  // the mask entry
    EXPECT_EQ(seen[1].place, 2);                       // b: BOX.SLR
    EXPECT_EQ(seen[2].place, 2);                       // Z: nothing reaches it
    EXPECT_EQ(seen[3].place, 0);                       // blank: the mask entry
    EXPECT_EQ(con.keys.last_key, "\r");

    seen.clear();
    script({"c", "\r"});
    EXPECT_EQ(pick_file(con, picker, "SLR", 0), "CAT.SLR");
}

TEST_F(FilePicker, DirectoryWithTheExtensionIsChosenByName) {
    files({"DATA.SLR/X", "A.SLR"});
    script({Right, Right, "\r"});
    EXPECT_EQ(pick_file(con, picker, "SLR", 0), "DATA.SLR");
    EXPECT_EQ(picker.entry(3), "<DATA.SLR    >");
}

TEST_F(FilePicker, ListOnlyReadsNoKey) {
    files({"A.SLR"});
    EXPECT_EQ(pick_file(con, picker, "SLR", 1), "");
    EXPECT_EQ(name(2), pad("A.SLR", 12));
    EXPECT_EQ(row22(con.screen).substr(3, 17), "  <    *.SLR   > ");
}

TEST_F(FilePicker, MorePageContinuesTheSearch) {
    for (int i = 0; i < 120; ++i) {
        char n[16];
        std::snprintf(n, sizeof n, "F%03d.SLR", i);
        fp.dir.write(n, "");
    }
    script({CtrlPgDn, "\r", "\t"});
    pick_file(con, picker, "SLR", 0);
    // A full page: 98 names, then the MORE entry as entry 100.
    EXPECT_NE(row_text(seen[0].screen, 24).find("(99 files found)"), std::string::npos);
    EXPECT_EQ(seen[0].screen.char_at(22, 78), 26);
    EXPECT_EQ(seen[1].first, 97);
    EXPECT_EQ(row22(seen[1].screen).substr(62, 14), "<**  MORE  **>");
    // The next page goes on with the 99th name.
    EXPECT_EQ(name(2), pad("F098.SLR", 12));
    EXPECT_EQ(name(23), pad("F119.SLR", 12));
    EXPECT_EQ(last_entry(picker), 23);
    EXPECT_NE(row_text(seen[2].screen, 24).find("(23 files found)"), std::string::npos);
    EXPECT_EQ(seen[2].first, 1);
    EXPECT_EQ(seen[2].place, 0);
}

TEST_F(FilePicker, MoreEntryAfterExactlyAFullPage) {
    for (int i = 0; i < 98; ++i) {
        char n[16];
        std::snprintf(n, sizeof n, "F%03d.SLR", i);
        fp.dir.write(n, "");
    }
    picker.extension = "SLR";
    load_file_list(con, picker);
    EXPECT_EQ(name(2), pad("F000.SLR", 12));
    EXPECT_EQ(name(99), pad("F097.SLR", 12));
    EXPECT_EQ(picker.entry(100), "<**  MORE  **>");
    picker.continuation = true;
    load_file_list(con, picker);
    EXPECT_EQ(last_entry(picker), 1);  // the next page is empty
    EXPECT_EQ(picker.first_free, 2);
}

TEST_F(FilePicker, BrowseWalksIntoDirectoriesAndBack) {
    files({"SUB/X.TXT", "TOP.TXT"});
    const std::string top = fp.fs.current_dir();
    // Entries: parent, SUB, TOP.TXT. Into SUB, then the parent entry, then TOP.TXT.
    script({Right, "\r", "\r", Right, Right, "\r"});
    EXPECT_EQ(pick_file(con, picker, "*", 2), "TOP.TXT");
    EXPECT_EQ(fp.fs.current_dir(), top);
    EXPECT_EQ(seen[0].screen.char_at(22, 5), '<');
    EXPECT_EQ(row22(seen[0].screen).substr(5, 14), "<..  ROOT  ..>");
    EXPECT_EQ(row_text(seen[0].screen, 24).substr(1, 78), pad("(3 files)    " + top, 78).substr(0, 78));
    // Inside SUB: the parent entry and X.TXT, and the directory on the message line.
    EXPECT_EQ(row_text(seen[2].screen, 24).substr(1, 78),
              pad("(2 files)    " + top + "/SUB", 78).substr(0, 78));
    EXPECT_EQ(row22(seen[2].screen).substr(24, 14), " X.TXT        ");
}

TEST_F(FilePicker, BrowseAtTheRoot) {
    fp.fs.set_root(fp.dir.path());
    script({"\r"});
    EXPECT_EQ(pick_file(con, picker, "*", 2), "");  // nothing there: Enter returns empty text
    EXPECT_EQ(row_text(seen[0].screen, 24).substr(1, 9), "(0 files)");

    files({"ONE.TXT"});
    seen.clear();
    script({"\r"});
    EXPECT_EQ(pick_file(con, picker, "*", 2), "ONE.TXT");  // no parent entry at the root
    EXPECT_EQ(row_text(seen[0].screen, 24).substr(1, 8), "(1 file)");
}

TEST_F(FilePicker, LoadingMessageIsOnTheTerminalBeforeTheDirectoryIsRead) {
    files({"A.SLR"});
    Text shown_at_list;
    fp.fs.before_call = [&] {
        if (shown_at_list.empty()) shown_at_list = row_text(fp.display.shown, 24);
    };
    script({"\t"});
    pick_file(con, picker, "SLR", 0);
    EXPECT_EQ(shown_at_list.substr(1, 31), "Loading applicable Filenames...");
}
