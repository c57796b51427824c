// The seller the user chose stands after VIEW and after the shell: the next
// START works on that seller (or on every seller) and writes where it was told.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/start_run.h"
#include "frame/file_viewer.h"
#include "frame/leaving.h"
#include "settings/seller.h"
#include "settings/session_file.h"
#include "test_engine_support.h"

using namespace qvx;
using namespace qvx::test;

namespace {

const std::vector<std::string> kSellers = {"ACME", "BAYSIDE", "CEDAR"};

struct Choice {
    FakePlatform fp;
    App app{fp.platform};

    Choice() {
        for (const std::string& b : kSellers) {
            fp.dir.write(b + ".SLR", seller_file(b + " SELLER"));  // the header names the seller
            TestOrder o("4A30000001");
            o.set(field::ship(1), b + " CUSTOMER").item("W100", "WIDGET", "1", "2.00", "2.00");
            fp.dir.write("1994/" + b + ".A03", day_file({o}, true, seller_header_line(b + " SELLER")));
        }
        fp.dir.write("DOCS/NOTE.TXT", "one line\r\n");
        Settings& s = app.settings;
        s.starting_date = s.ending_date = "10-03-1994";
        s.switches = {0, 1, 1, 0, 0, 0, 0, 0, 0};
        app.console.errors.armed = true;
        read_session_file(app.console, app.settings, app.picker);  // no session file: the first seller, ACME
    }
    // Each key is given when the program waits for one.
    void keys(std::vector<std::string> ks) {
        fp.keyboard.on_idle = [this, ks, i = size_t(0)]() mutable {
            if (i < ks.size()) fp.keyboard.keys.push_back(ks[i++]);
        };
    }
    Text cells(int row, int col, int n) const { return row_text(app.console.screen, row).substr(col, n); }
};

// START's files for a seller: the labels name only its customers and the
// invoices only its header.
void expect_only_own_orders(const Choice& c, const std::string& dir, const std::string& seller,
                            const std::string& why) {
    const Text lbl = c.fp.dir.read(dir + "/" + seller + ".LBL");
    const Text ord = c.fp.dir.read(dir + "/" + seller + ".ORD");
    EXPECT_NE(lbl.find(seller + " CUSTOMER"), Text::npos) << why << " " << seller;
    EXPECT_NE(ord.find(seller + " SELLER"), Text::npos) << why << " " << seller;
    for (const std::string& other : kSellers) {
        if (other == seller) continue;
        EXPECT_EQ(lbl.find(other + " CUSTOMER"), Text::npos) << why << " " << seller;
        EXPECT_EQ(ord.find(other + " SELLER"), Text::npos) << why << " " << seller;
    }
}

}  // namespace

TEST(SellerChoice, StandsAfterViewAndShell) {
    struct Way {
        const char* name;
        std::vector<std::string> keys;
        std::function<void(Choice&)> go;
    };
    const std::vector<Way> ways = {
        {"VIEW then TAB", {"\t"}, [](Choice& c) { view_file(c.app); }},
        // Into DOCS, NOTE.TXT, past its one page and its end.
        {"VIEW of a file", {"D", "\r", "N", "\r", "Y", "x"}, [](Choice& c) { view_file(c.app); }},
        {"shell", {"\r"},
         [](Choice& c) {
             c.fp.process.in_shell = [&c] { c.fp.fs.change_dir("DOCS"); };
             dos_or_exit(c.app);
         }},
    };
    struct Mode {
        const char* name;
        std::vector<std::string> choose;  // keys of the SELLER screen
        Text display, output_dir;
        std::vector<std::string> sellers;  // whose reports START writes
    };
    const std::vector<Mode> modes = {
        {"one seller", {"C", "\r", "\r"}, "CEDAR.SLR   ", "CEDAR.DIR", {"CEDAR"}},
        {"all sellers", {"\r", "\r"}, "*.SLR       ", "OUTPUT.DIR", kSellers},
    };
    for (const Way& way : ways) {
        for (const Mode& mode : modes) {
            const std::string why = std::string(way.name) + ", " + mode.name;
            Choice c;
            c.keys(mode.choose);
            choose_seller(c.app.console, c.app.settings, c.app.picker);
            c.keys(way.keys);
            way.go(c);
            EXPECT_TRUE(c.fp.keyboard.keys.empty()) << why;
            const Settings& s = c.app.settings;
            EXPECT_EQ(s.seller_display, mode.display) << why;
            EXPECT_EQ(trim_right(s.output_dir), mode.output_dir) << why;
            EXPECT_EQ(c.cells(5, 17, 12), mode.display) << why;
            EXPECT_EQ(trim_right(c.cells(6, 17, 12)), mode.output_dir) << why;
            EXPECT_EQ(trim_right(c.cells(5, 40, 30)), mode.sellers[0] + " SELLER") << why;

            run_start(c.app.console, c.app.settings, c.app.picker, c.app.run);
            for (const std::string& seller : mode.sellers)
                expect_only_own_orders(c, mode.output_dir, seller, why);
            // Nothing went to another directory.
            std::vector<DirEntry> dirs;
            ASSERT_EQ(c.fp.fs.list("*.DIR", true, &dirs), kOk);
            ASSERT_EQ(dirs.size(), 1u) << why;
            EXPECT_EQ(dirs[0].name, mode.output_dir) << why;
        }
    }
}

TEST(SellerChoice, ChosenSellerFileGoneTakesTheFirstSellerWhole) {
    Choice c;
    c.keys({"C", "\r", "r", "e", "p", "\r"});  // CEDAR into REP.DIR
    choose_seller(c.app.console, c.app.settings, c.app.picker);
    ASSERT_EQ(trim_right(c.app.settings.output_dir), "REP.DIR");
    c.keys({"\r"});
    c.fp.process.in_shell = [&c] { c.fp.fs.remove("CEDAR.SLR"); };
    dos_or_exit(c.app);
    const Settings& s = c.app.settings;
    EXPECT_EQ(s.current_seller_file, "ACME.SLR    ");
    EXPECT_EQ(s.seller_spec, "ACME.SLR    ");
    EXPECT_EQ(trim_right(s.header.name), "ACME SELLER");
    EXPECT_EQ(trim_right(s.output_dir), "ACME.DIR");
    EXPECT_EQ(trim_right(s.report_name(kOrdersReport)), "ACME.ORD");
    EXPECT_EQ(trim_right(c.cells(5, 40, 30)), "ACME SELLER");
    run_start(c.app.console, c.app.settings, c.app.picker, c.app.run);
    expect_only_own_orders(c, "ACME.DIR", "ACME", "gone");

    // In all-sellers mode every seller is still meant; the header shown is
    // that of the first seller file left.
    Choice all;
    all.keys({"\r", "\r"});
    choose_seller(all.app.console, all.app.settings, all.app.picker);
    all.keys({"\t"});
    all.fp.fs.remove("ACME.SLR");
    view_file(all.app);
    EXPECT_EQ(all.app.settings.seller_display, "*.SLR       ");
    EXPECT_EQ(all.app.settings.current_seller_file, "BAYSIDE.SLR ");
    EXPECT_EQ(trim_right(all.app.settings.header.name), "BAYSIDE SELLER");
    EXPECT_EQ(trim_right(all.app.settings.output_dir), "OUTPUT.DIR");
}

TEST(SellerChoice, OddSessionSellersAreMissingQuietlyEverywhere) {
    // Names from the session file that DOS could not hold: no all-sellers run,
    // no failure shown after VIEW or the shell; there, as for a seller file
    // that has gone, the first seller is taken.
    const Text q = "\"";
    const Text logon = q + "JS01" + q + "  " + q + pad("JANE", 24) + q + "  " + q + blanks(10) + q +
                       "  " + q + blanks(10) + q + "  " + q + blanks(8) + q;
    const Text names[] = {"NOPE\\ACME.SLR", "C:\\QVX\\ACME.SLR", Text("AC\0ME.SLR", 9), "*.SLR",
                          "?CME.SLR", "ACMEACMEA.SLR", "ACME.SLRX", "ACME\x01.SLR"};
    for (const Text& name : names) {
        for (const char* way : {"VIEW", "shell"}) {
            Choice c;
            c.fp.dir.write("RPRTSLOG.TMP", logon + "\r\n" + name + "\r\n01-02-1994\r\n08:30:00\r\n");
            read_session_file(c.app.console, c.app.settings, c.app.picker);
            ASSERT_EQ(c.app.settings.current_seller_file, name);
            EXPECT_NE(c.app.settings.seller_spec.substr(0, 1), "*") << name;
            run_start(c.app.console, c.app.settings, c.app.picker, c.app.run);
            for (const char* other : {"BAYSIDE", "CEDAR"})
                for (const char* dir : {"OUTPUT.DIR", "DEFAULT.DIR", "ACME.DIR"})
                    EXPECT_FALSE(c.fp.dir.exists(std::string(dir) + "/" + other + ".LBL")) << name;
            const int passes = c.app.console.errors.passes;
            if (std::string(way) == "VIEW") {
                c.keys({"\t"});
                view_file(c.app);
            } else {
                c.keys({"\r"});
                dos_or_exit(c.app);
            }
            EXPECT_EQ(c.app.console.errors.passes, passes) << name << " after " << way;
            EXPECT_EQ(c.app.settings.current_seller_file, "ACME.SLR    ") << name << " after " << way;
        }
    }
}
