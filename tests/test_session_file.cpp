// Reading the session file at start-up: what is taken, and the defaults for a
// missing, short, long or garbled file.
#include <gtest/gtest.h>

#include "frame/app.h"
#include "platform/fake/fake_platform.h"
#include "screen/error_recovery.h"
#include "settings/session_file.h"

using namespace qvx;

namespace {

Text fixture(const std::string& name) {
    return read_host_file(std::string(QVX_FIXTURES) + "/settings/" + name);
}

// A logon record: five quoted fields with two blanks between them.
Text logon(const Text& code, const Text& name) {
    const Text q = "\"";
    return q + pad(code, 4) + q + "  " + q + pad(name, 24) + q + "  " + q + "01-02-1994" + q +
           "  " + q + "12-31-1999" + q + "  " + q + "08:30:00" + q;
}

Text lines(std::initializer_list<Text> ls) {
    Text t;
    for (const Text& l : ls) t += l + "\r\n";
    return t;
}

// A data directory with two sellers: ACME.SLR (listed first) and B.SLR.
struct DataDir {
    FakePlatform fp;
    App app{fp.platform};
    DataDir() {
        fp.dir.write("ACME.SLR", fixture("ACME.SLR"));
        Text b = Text(369, ' ') + "\r\n";
        for (int i = 0; i < 10; ++i) b += pad("LINE:", 20) + "BETA SALES\r\n";
        fp.dir.write("B.SLR", b);
        fp.dir.write("SUB/B.SLR", b);
    }
};

}  // namespace

TEST(SessionFile, WhatIsTakenFromTheFile) {
    const Text acme = "ACME.SLR    ", acme_name = "ACME MAIL ORDER SUPPLIES LTD.";
    struct Case {
        const char* what;
        Text content;  // "" : no session file
        Text code, seller_file, display, header_name, date, time;
    } cases[] = {
        {"no file", "", "    ", acme, acme, blanks(0), "03-15-1994", "13:05:09"},
        {"all four lines, more ignored",
         lines({logon("JS01", "JOHN SMITH"), "B.SLR", "01-02-1994", "08:30:00", "extra"}), "JS01",
         "B.SLR", "B.SLR", "BETA SALES", "01-02-1994", "08:30:00"},
        {"MIS keeps the first seller", lines({logon("MIS1", "X"), "B.SLR", "01-02-1994", "08:30:00"}),
         "MIS1", acme, acme, acme_name, "01-02-1994", "08:30:00"},
        {"73 characters with MIS: seller ignored, record blank",
         lines({logon("MIS1", "X").substr(0, 73), "B.SLR", "01-02-1994", "08:30:00"}), "    ", acme,
         acme, acme_name, "01-02-1994", "08:30:00"},
        {"73 characters: record blank, seller taken",
         lines({logon("JS01", "X").substr(0, 73), "B.SLR", "01-02-1994", "08:30:00"}), "    ",
         "B.SLR", "B.SLR", "BETA SALES", "01-02-1994", "08:30:00"},
        {"75 characters: record blank",
         lines({logon("JS01", "X") + " ", "B.SLR", "01-02-1994", "08:30:00"}), "    ", "B.SLR",
         "B.SLR", "BETA SALES", "01-02-1994", "08:30:00"},
        {"short date and time: the moment of start-up",
         lines({logon("JS01", "X"), "B.SLR", "1-2-1994", "8:30:00"}), "JS01", "B.SLR", "B.SLR",
         "BETA SALES", "03-15-1994", "13:05:09"},
        {"trailing blanks kept, ignored for the length",
         lines({logon("JS01", "X"), "b.slr   ", "01-02-1994 ", "08:30:00  "}), "JS01", "b.slr   ",
         "b.slr", "BETA SALES", "01-02-1994 ", "08:30:00  "},
        {"a seller that does not exist",
         lines({logon("JS01", "X"), "NOPE.SLR", "01-02-1994", "08:30:00"}), "JS01", "NOPE.SLR",
         "NOPE.SLR", blanks(30), "01-02-1994", "08:30:00"},
    };
    for (const Case& c : cases) {
        DataDir t;
        if (!c.content.empty()) t.fp.dir.write("RPRTSLOG.TMP", c.content);
        arm_error_handler(t.app.console);
        read_session_file(t.app.console, t.app.settings, t.app.picker);
        const Settings& s = t.app.settings;
        EXPECT_EQ(s.logon_record.size(), 74u) << c.what;
        EXPECT_EQ(s.logon_code(), c.code) << c.what;
        EXPECT_EQ(s.current_seller_file, c.seller_file) << c.what;
        // The directory's first seller is held padded, a seller from the file trimmed.
        EXPECT_EQ(s.seller_spec, c.display == acme ? acme : trim_right(c.display)) << c.what;
        EXPECT_EQ(s.seller_display, c.display) << c.what;
        EXPECT_EQ(trim_right(s.header.name), trim_right(c.header_name)) << c.what;
        EXPECT_EQ(s.session_date, c.date) << c.what;
        EXPECT_EQ(s.session_time, c.time) << c.what;
        // The panels show the result.
        EXPECT_EQ(row_text(t.app.console.screen, 2).substr(9, 4), c.code) << c.what;
        EXPECT_EQ(row_text(t.app.console.screen, 5).substr(17, 12), pad(c.display, 12)) << c.what;
        EXPECT_TRUE(t.fp.keyboard.keys.empty()) << c.what;
    }
}

TEST(SessionFile, SellerNameThatLeadsElsewhereCountsAsMissing) {
    // The data directory is DATA; the directory above it holds a seller file
    // that a name from the session file must never reach.
    FakePlatform fp;
    App app(fp.platform);
    fp.dir.write("B.SLR", Text(369, ' ') + "\r\n" + pad("NAME:", 20) + "OUTSIDE\r\n");
    fp.dir.write("DATA/ACME.SLR", fixture("ACME.SLR"));
    fp.dir.write("DATA/SUB/B.SLR", Text(369, ' ') + "\r\n" + pad("NAME:", 20) + "BELOW\r\n");
    ASSERT_EQ(fp.fs.change_dir("DATA"), 0);
    // The last one would name the parent directory once handed to the host.
    const Text names[] = {"..\\B.SLR", "../B.SLR", "SUB\\B.SLR", "SUB/B.SLR", fp.dir.path() + "/B.SLR",
                          "C:B.SLR", "..", Text("..\0B.SLR", 8)};
    for (const Text& name : names) {
        fp.dir.write("DATA/RPRTSLOG.TMP", lines({logon("JS01", "X"), name, "01-02-1994", "08:30:00"}));
        app.settings.header.name = "OLD";
        read_session_file(app.console, app.settings, app.picker);
        const Settings& s = app.settings;
        EXPECT_EQ(s.current_seller_file, name);
        EXPECT_EQ(s.header.name, blanks(30)) << name;
        // Every name built from it stays in the data directory.
        EXPECT_TRUE(is_local_name(s.output_dir)) << name << " -> " << s.output_dir;
        for (const Text& r : s.report_names) EXPECT_TRUE(is_local_name(r)) << name << " -> " << r;
    }
}

TEST(SessionFile, TooFewLinesGoToTheErrorHandling) {
    // Each read past the end is given up with TAB, then a key for the message.
    struct Case {
        Text content, keys, seller_file, header_name;
    } cases[] = {
        {lines({logon("JS01", "JOHN SMITH"), "B.SLR"}), "\tx\ty", "B.SLR", "BETA SALES"},
        // No line 2 was read: the directory's first seller stays.
        {lines({logon("JS01", "JOHN SMITH")}), "\tx\ty\tz", "ACME.SLR    ",
         "ACME MAIL ORDER SUPPLIES LTD."},
    };
    for (const Case& c : cases) {
        DataDir t;
        t.fp.dir.write("RPRTSLOG.TMP", c.content);
        arm_error_handler(t.app.console);
        t.fp.keyboard.type(c.keys);
        read_session_file(t.app.console, t.app.settings, t.app.picker);
        const Settings& s = t.app.settings;
        EXPECT_TRUE(t.fp.keyboard.keys.empty()) << c.keys;
        EXPECT_EQ(t.app.console.errors.state, 2);
        EXPECT_EQ(s.user_name(), pad("JOHN SMITH", 24));
        EXPECT_EQ(s.current_seller_file, c.seller_file);
        EXPECT_EQ(trim_right(s.header.name), c.header_name);
        EXPECT_EQ(s.session_date, "03-15-1994");
        EXPECT_EQ(s.session_time, "13:05:09");
        EXPECT_NE(row_text(t.app.console.screen, 24).find("Function Canceled. Data Not Saved."),
                  std::string::npos);
    }
}

TEST(SessionFile, GarbledFilesFallBack) {
    Text all_bytes;
    for (int i = 0; i < 3000; ++i) all_bytes += static_cast<char>(i * 7 % 256);
    const Text cases[] = {
        "",                                        // empty file
        Text(200000, 'A'),                         // one huge line without a line end
        all_bytes,                                 // every byte value, stray CRs and LFs
        Text("\0\0\0\r\n\xff\xfe..\r\n\x1b[2J\r\n", 16),
        "\n\r\n\r\r\n",                            // only line ends
    };
    for (const Text& content : cases) {
        DataDir t;
        t.fp.dir.write("RPRTSLOG.TMP", content);
        // Every read past the end is given up with TAB (and a key for the message).
        t.fp.keyboard.on_idle = [&] {
            if (t.fp.keyboard.keys.empty()) t.fp.keyboard.type("\t");
        };
        read_session_file(t.app.console, t.app.settings, t.app.picker);
        const Settings& s = t.app.settings;
        EXPECT_EQ(s.logon_record, s.default_logon_record);
        EXPECT_EQ(trim_right(s.session_date).size(), 10u);
        EXPECT_EQ(trim_right(s.session_time).size(), 8u);
        EXPECT_TRUE(is_local_name(s.output_dir));
    }
}
