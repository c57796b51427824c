// Replacement table and the proper-case transformations of free-text fields.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/constants.h"
#include "platform/fake/fake_platform.h"
#include "screen/console.h"
#include "screen/line_editor.h"
#include "screen/replacement_table.h"

using namespace qvx;
using namespace std::string_literals;

namespace {

// A platform whose root directory (where the table lives) is the temp dir.
struct ReplacementTable : ::testing::Test {
    FakePlatform fp;
    // Built from fp.platform, so fp has to stay declared above it: members are initialised in the
    // order of declaration.
    Console con{fp.platform};
    ReplacementTable() { fp.fs.set_root(fp.dir.path()); }
    void table(std::string_view bytes) { fp.dir.write("REPLACE.QVX", bytes); }
    // Pads the text to the field's width first, because the replacement works in place on a field
    // of fixed size: what an entry adds has to fit into the trailing blanks or is cut.
    Text apply(std::string_view text, size_t width) {
        Text field = pad(text, width);
        apply_replacement_table(con, field);
        return field;
    }
};

const char* kExample = "ST=Street\r\nMCDONALD=McDonald\r\n";

}  // namespace

TEST_F(ReplacementTable, WorkedExampleThroughTheEditor) {
    table(kExample);
    // The keys are queued before the editor starts, since edit_field reads them while it runs: F5
    // applies the table, then Enter ends the edit.
    fp.keyboard.press('?');  // F5
    fp.keyboard.type("\r");
    Text r = edit_field(con, 24, 29, pad("123 main st, mcdonald bldg", 40), 40, kFullTextSet, "");
    EXPECT_EQ(r, pad("123 Main Street, McDonald Bldg", 40));
    // The cursor ends one past the text, counted from 1: the result has 30 characters before its
    // padding, so 31.
    EXPECT_EQ(con.keys.cursor, 31);
}

TEST_F(ReplacementTable, MarkersCountWhenTheExpansionIsCut) {
    table(kExample);
    // Each capital of an expansion is held as a marker and a letter until the words are
    // capitalised. Street and McDonald bring three markers, so the 30 characters of the result
    // need 33 and the last three, "ldg", are cut. Taking the markers out leaves 27 characters,
    // three blanks and the cursor at 28.
    EXPECT_EQ(apply("123 main st, mcdonald bldg", 30), "123 Main Street, McDonald B   ");
    EXPECT_EQ(con.keys.cursor, 28);
}

// A key matches in any case, but only as a whole word between blanks, commas or the ends of the
// field. Once an entry has changed the text, all its words are capitalised; if none has, the field
// stays as typed. So "main st" in 12 characters becomes "Main Street " with ST=Street and keeps
// its small letters with RD=Road.
TEST_F(ReplacementTable, TableLines) {
    struct Case {
        const char* what;
        std::string table;
        const char* field;
        size_t width;
        const char* result;
    } cases[] = {
        {"key at both ends", "ST=Street", "st main st", 20, "Street Main Street  "},
        {"comma matches, period does not", "ST=Street", "st, st. st;", 20, "Street, St. St;     "},
        {"blanks around the line are trimmed", "  ST=Street  \r\n", "main st", 12, "Main Street "},
        {"entries apply in order", "X=1\r\n1=One\r\n", "a x", 8, "A One   "},
        {"a three-character line is an entry", "X=Y", "a x b", 8, "A Y B   "},
        {"last line without a line end", "ST=Street\r\nRD=Road", "rd", 8, "Road    "},
        {"lone LF line ends", "RD=Road\nST=Street\n", "st rd", 14, "Street Road   "},
        {"blank before the key's = belongs to it", "ST =Street", "main st  x", 16,
         "Main Street X   "},
        {"...and then needs two blanks", "ST =Street", "main st x", 16, "main st x       "},
        {"END stops the table", "END\r\nST=Street\r\n", "main st", 12, "main st     "},
        {"end in small letters too", "x=y\r\n  end \r\nST=Street\r\n", "main st", 12,
         "main st     "},
        {"two = signs", "ST=Str=eet", "main st", 12, "main st     "},
        {"comment", "'ST=Street", "main st", 12, "main st     "},
        {"leading =", "=ST=Street", "main st", 12, "main st     "},
        {"trailing =", "ST=", "main st", 12, "main st     "},
        {"too short", "S=", "main s", 12, "main s      "},
        {"no match: not even capitals", "RD=Road", "main st", 12, "main st     "},
        {"same text in capitals is no change", "ST=st", "main st", 12, "main st     "},
        {"empty table", "", "main st", 12, "main st     "},
        {"binary junk is skipped", "\x01\x02\x03\r\n\xff=\r\n"s + std::string(9000, 'x') + "\r\n" +
                                       "ST=Street\r\n", "main st", 12, "Main Street "},
    };
    for (const auto& c : cases) {
        table(c.table);
        EXPECT_EQ(apply(c.field, c.width), c.result) << c.what;
    }
}

TEST_F(ReplacementTable, TablesThatMultiplyTheTextEndAsTheFieldShowsThem) {
    // Each line turns every "1" into four: the text would grow fourfold per
    // line. Up to 12 lines the results are those of the text grown in full.
    const Text full = "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 ";
    struct Case {
        int lines;
        // One line makes four ones. The second makes ten, as two of the four grow and two stay (2
        // * 4 + 2). From 12 lines on the field is full: 15 ones, each with its blank, fill the 30
        // characters.
        Text result;
    } cases[] = {{1, pad("1 1 1 1", 30)}, {2, pad("1 1 1 1 1 1 1 1 1 1", 30)}, {12, full}, {40, full},
                 {200000, full}};
    for (const Case& c : cases) {
        Text t;
        // At 11 bytes a line the largest case is a table of 2.2 million bytes, which is workable
        // only while the text being grown stays bounded.
        for (int i = 0; i < c.lines; ++i) t += "1=1 1 1 1\r\n";
        table(t);
        EXPECT_EQ(apply("1", 30), c.result) << c.lines;
    }
    // Long lines that match: the expansion is cut where the field ends, its
    // capital markers counted.
    Text caps(4000, 'X');
    table("A=" + caps + "\r\n" + caps + "=" + caps + "\r\nA=" + caps + "\r\n");
    // A capital takes two places while its marker stands, so a field of 20 holds ten X and the
    // rest is blank once the markers are gone.
    EXPECT_EQ(apply("a a", 20), pad(Text(10, 'X'), 20));
}

TEST_F(ReplacementTable, AFifoAsTheTableFailsIntoTheErrorHandlingWithoutWaiting) {
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here:
    // a table opened that way would hang the test.
    ASSERT_EQ(::mkfifo((fp.dir.path() + "/REPLACE.QVX").c_str(), 0644), 0);
    con.errors.armed = true;
    fp.keyboard.type("\tx");  // TAB gives up, any key ends the cancel message
    EXPECT_EQ(apply("main st", 12), "main st     ");
    EXPECT_EQ(con.errors.state, 2);
}

TEST_F(ReplacementTable, MissingTableLeavesTheFieldAndCursor) {
    // A cursor set beforehand shows that a missing table leaves it alone, where a replacement
    // would move it to the end of the text.
    con.keys.cursor = 3;
    EXPECT_EQ(apply("main st", 12), "main st     ");
    EXPECT_EQ(con.keys.cursor, 3);
    fp.dir.write("REPLACE.QVX/x", "");  // a directory of that name is no table
    EXPECT_EQ(apply("main st", 12), "main st     ");
}

TEST_F(ReplacementTable, ReadFailureCancelledWithTabLeavesTheField) {
    table(kExample);
    con.errors.armed = true;
    fp.fs.fail(FsOp::Read, kDeviceIoError, "REPLACE");
    fp.keyboard.type("\tx");  // TAB gives up, any key ends the cancel message
    EXPECT_EQ(apply("main st", 12), "main st     ");
    // The message starts in the second column of the row, hence the offset of 1; 34 is its length.
    EXPECT_EQ(row_text(con.screen, 24).substr(1, 34), "Function Canceled. Data Not Saved.");
    EXPECT_EQ(con.errors.state, 2);
}

// A word starts at the beginning of the field or after a blank or a period, but not after an
// apostrophe. A marker before a small letter is removed and the letter raised, so "^mc^donald"
// shrinks from ten characters to eight and two blanks fill the field up again.
TEST(ProperCase, CapitaliseWords) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"hello world", "Hello World"},
        {"mr.smith and  jones", "Mr.Smith And  Jones"},
        {"^mc^donald", "McDonald"},
        {"x^1 y^", "X^1 Y^"},      // a marker before anything but a small letter stays
        {"o'neil \x84rger", "O'neil \x84rger"},
        {" lead", " Lead"},
    };
    for (const auto& c : cases) {
        Text f = c.in;
        capitalise_words(f);
        EXPECT_EQ(f, pad(c.out, f.size())) << c.in;
        // The check above pads to whatever size f has now, so only this one would notice a field
        // that changed its length.
        EXPECT_EQ(f.size(), std::string_view(c.in).size()) << c.in;
    }
}

TEST(ProperCase, CharacterOperationsAtTheCursor) {
    struct Case {
        // Counted from 1. The field has five characters, so swapping back at 1 and forward at 5
        // have no neighbour and must change nothing.
        int cursor;
        void (*op)(int, Text&);
        const char* out;
    } cases[] = {
        {1, toggle_case_at_cursor, "Ab1 \x84"}, {2, toggle_case_at_cursor, "aB1 \x84"},
        {3, toggle_case_at_cursor, "ab1 \x84"}, {4, toggle_case_at_cursor, "ab1 \x84"},
        {5, toggle_case_at_cursor, "ab1 \x84"}, {1, swap_with_previous, "ab1 \x84"},
        {2, swap_with_previous, "ba1 \x84"},    {5, swap_with_next, "ab1 \x84"},
        {4, swap_with_next, "ab1\x84 "},
    };
    for (const auto& c : cases) {
        Text f = "ab1 \x84";
        c.op(c.cursor, f);
        EXPECT_EQ(f, c.out) << c.cursor;
    }
}
