// Report output on a disk that fills: every file ends at an order boundary,
// the files cover the same orders, and a cancel loses only what cannot be
// written.
#include <gtest/gtest.h>

#include "core/constants.h"
#include "engine/start_run.h"
#include "test_engine_support.h"

using namespace qvx;
using namespace qvx::test;

namespace {

const char* const kSellers[] = {"ACME", "BAYSIDE"};
constexpr int kDays = 3, kOrdersPerDay = 12;

// Two sellers, three days of orders into one directory with the combined
// order file; every order's number names it, and its ship-to line 1 too.
void write_orders(RunFixture& f) {
    f.select({kLabelsReport, kOrdersReport, kPickingReport, kCustomerReport});
    f.all_sellers({"ACME.SLR", "BAYSIDE.SLR"});
    f.app.settings.ending_date = "10-05-1994";
    for (int s = 0; s < 2; ++s)
        for (int d = 0; d < kDays; ++d) {
            std::vector<TestOrder> v;
            for (int n = 0; n < kOrdersPerDay; ++n) {
                Text id = Text(1, kSellers[s][0]) + std::to_string(d) + right_align("0" + std::to_string(n), 2);
                TestOrder o("4A3" + pad(id, 7));
                o.set(field::ship(1), "ORDER " + id);
                // One of each order's items is a W100 of quantity 1: the
                // picking file's W100 count is the number of orders it covers.
                o.item("W100", "WIDGET", "1", "2.00", "2.00");
                // 140 parts fill more than one page of picking lines early;
                // later orders change lines on both pages in place.
                auto part = [&](int k) { o.item("F" + std::to_string(k), "PART", "2", "1.50", "3.00"); };
                if (d == 0 && n < 2) {
                    for (int k = n * 99; k < (n == 0 ? 99 : 140); ++k) part(k);
                } else {
                    part((n * 13 + d * 5) % 140);
                    part((n * 29 + d * 3 + 70) % 140);
                }
                v.push_back(o);
            }
            f.fp.dir.write("1994/" + Text(kSellers[s]) + ".A0" + std::to_string(3 + d), day_file(v));
        }
    f.fp.clock.step_ms = 10;  // time passes while orders are read: write-outs come on time
}

std::vector<Text> lines_of(const Text& file) {
    std::vector<Text> lines;
    for (size_t at = 0; at < file.size();) {
        size_t end = file.find("\r\n", at);
        if (end == Text::npos) end = file.size();
        lines.push_back(file.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// What one seller's files on disk cover.
struct Covered {
    std::vector<Text> labels, invoices, customers;  // order ids, in file order
    int picked = 0;                                  // W100 quantity on the picking file
};

Covered covered(const RunFixture& f, const Text& seller) {
    Covered c;
    const Text dir = "OUTPUT.DIR/" + seller;
    for (const char* ext : {".LBL", ".ORD", ".CMR", ".PIK"}) {
        Text file = f.file(dir + ext);
        EXPECT_TRUE(file.empty() || file.ends_with("\r\n")) << seller << ext << " ends inside a line";
    }
    std::vector<Text> lbl = lines_of(f.file(dir + ".LBL"));
    EXPECT_EQ(lbl.size() % 6, 0u) << seller << ".LBL ends inside a label";
    for (size_t i = 0; i + 6 <= lbl.size(); i += 6) c.labels.push_back(trim_right(lbl[i].substr(6)));  // "ORDER A012"
    std::vector<Text> ord = lines_of(f.file(dir + ".ORD"));
    EXPECT_EQ(ord.size() % kInvoiceLines, 0u) << seller << ".ORD ends inside a page";
    for (size_t i = 0; i + kInvoiceLines <= ord.size(); i += kInvoiceLines)
        if (ord[i + 36].find(" of ") != Text::npos)  // the order's last page
            c.invoices.push_back(trim_right(ord[i].substr(72, 7)));
    std::vector<Text> cmr = lines_of(f.file(dir + ".CMR"));
    for (size_t i = 9; i < cmr.size() && cmr[i][0] != '-'; ++i) c.customers.push_back(trim_right(cmr[i].substr(3, 7)));
    Text pik = f.file(dir + ".PIK");
    if (!pik.empty()) {
        EXPECT_GE(pik.size(), 416u) << seller << ".PIK holds less than its header";
        EXPECT_EQ(pik.substr(0, 38), Text(38, '*')) << seller << ".PIK does not begin with its header";
        EXPECT_EQ(pik.find('\0'), Text::npos) << seller << ".PIK holds zero bytes";
        for (size_t at = 416; at + 68 <= pik.size() && pik[at] != '-'; at += 68)
            if (pik.compare(at, 12, pad("W100", 12)) == 0) c.picked = std::stoi(pik.substr(at + 38, 6));
    }
    return c;
}

// Every file ends at an order boundary and the files cover the same orders.
void expect_together(const RunFixture& f, const std::string& when) {
    Text combined;
    for (const char* s : kSellers) {
        Covered c = covered(f, s);
        EXPECT_EQ(c.invoices, c.labels) << s << " " << when;
        EXPECT_EQ(c.customers, c.labels) << s << " " << when;
        EXPECT_EQ(c.picked, static_cast<int>(c.labels.size())) << s << " " << when;
        combined += f.file("OUTPUT.DIR/" + Text(s) + ".ORD");
    }
    EXPECT_EQ(f.file("OUTPUT.DIR/OUTPUT.ORD"), combined) << when;
}

enum class Disk { Clears, ClearsAfterOneTab, StaysFull };

const char* const kFiles[] = {"ACME.LBL", "ACME.ORD", "ACME.CMR", "ACME.PIK", "BAYSIDE.LBL",
                              "BAYSIDE.ORD", "BAYSIDE.CMR", "BAYSIDE.PIK", "OUTPUT.ORD"};

std::vector<Text> files_of(const RunFixture& f) {
    std::vector<Text> v;
    for (const char* n : kFiles) v.push_back(f.file(std::string("OUTPUT.DIR/") + n));
    return v;
}

// The keys of a user at a failing run: any key for an alert; at a failure,
// according to what the disk does: wait for room, TAB once and then make
// room, or TAB each time (and TAB for a failure that room does not mend).
// While a failure waits, the files on disk are checked; the files as the
// first failure found them are kept in *first.
struct User {
    explicit User(Disk d) : disk(d) {}
    Disk disk;
    int disk_tabs = 0, answered = 0;
    bool room_made = false;
    std::vector<Text> first;

    void act(RunFixture& f) {
        FakeKeyboard& k = f.fp.keyboard;
        if (k.last_wait_ms == 0) return;  // the glance between days
        if (f.fp.sound.alerts > answered) {
            ++answered;
            k.type("x");
            return;
        }
        if (f.app.console.errors.state == 0) return;
        if (first.empty()) {
            first = files_of(f);
            // Reported within a quarter second of the orders it met: at ten
            // milliseconds and more an order, at most 25 are not on disk.
            size_t on_disk = covered(f, "ACME").labels.size() + covered(f, "BAYSIDE").labels.size();
            EXPECT_LE(f.app.run.run_stats.orders - on_disk, 25u);
        }
        expect_together(f, "while a failure waits");
        if (f.app.console.errors.state == 2) {
            EXPECT_EQ(row_text(f.app.console.screen, 24).substr(68, 11), Text(kTabExit) + ".");
        }
        if (room_made) {
            k.type("\t");
        } else if (disk == Disk::StaysFull || (disk == Disk::ClearsAfterOneTab && disk_tabs == 0)) {
            ++disk_tabs;
            k.type("\t");
        } else {
            f.fp.fs.set_room(-1);
            room_made = true;
        }
    }
};

}  // namespace

TEST(ReportOutput, ADiskThatFillsLeavesWholeOrdersInEveryFileAndLosesOnlyWhatItRefused) {
    RunFixture clean;
    write_orders(clean);
    run_start(clean.app.console, clean.app.settings, clean.app.picker, clean.app.run);
    expect_together(clean, "healthy");
    ASSERT_EQ(covered(clean, "ACME").labels.size(), static_cast<size_t>(kDays * kOrdersPerDay));
    const std::vector<Text> healthy = files_of(clean);
    int64_t headers = 416 + static_cast<int64_t>(clean.file("OUTPUT.DIR/ACME.CMR").find("\r\n", 9 * 80) + 2);
    int64_t first_seller = 0;  // what the disk holds when the first seller is done
    for (const char* n : {"ACME.LBL", "ACME.ORD", "ACME.ORD", "ACME.CMR", "ACME.PIK"})
        first_seller += static_cast<int64_t>(clean.file(std::string("OUTPUT.DIR/") + n).size());
    const struct {
        const char* where;
        int64_t room;
    } places[] = {
        {"inside the first block, in the labels", headers + 1000},
        {"across files, in the invoices", headers + 8000},
        {"at the seller end, in the closing blocks", first_seller - 300},
    };
    for (const auto& place : places)
        for (Disk disk : {Disk::Clears, Disk::ClearsAfterOneTab, Disk::StaysFull}) {
            SCOPED_TRACE(std::string(place.where) + ", disk mode " + std::to_string(int(disk)));
            RunFixture f;
            write_orders(f);
            f.fp.fs.set_room(place.room);
            User user(disk);
            f.fp.keyboard.on_idle = [&] { user.act(f); };
            run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
            EXPECT_GT(f.fp.fs.disk_full_hits, 0);  // a write was cut short
            ASSERT_FALSE(user.first.empty());
            expect_together(f, "at the end");
            const std::vector<Text> end = files_of(f);
            for (size_t i = 0; i < end.size(); ++i) {
                // Nothing that was on disk when the failure came is missing.
                if (i % 4 != 3) {  // the picking files change in place
                    EXPECT_TRUE(end[i].starts_with(user.first[i])) << kFiles[i];
                }
                switch (disk) {
                    case Disk::Clears:  // a failure that clears loses nothing
                        EXPECT_EQ(end[i], healthy[i]) << kFiles[i];
                        break;
                    case Disk::StaysFull:  // the disk took nothing more
                        EXPECT_EQ(end[i], user.first[i]) << kFiles[i];
                        break;
                    case Disk::ClearsAfterOneTab:
                        break;
                }
            }
            if (disk == Disk::ClearsAfterOneTab) {
                // The orders gathered when the user gave up reached the disk
                // later: every order read is on disk, and every seller's
                // files are closed with their blocks.
                EXPECT_EQ(user.disk_tabs, 1);
                EXPECT_EQ(covered(f, "ACME").labels.size() + covered(f, "BAYSIDE").labels.size(),
                          static_cast<size_t>(f.app.run.run_stats.orders));
                for (const char* s : kSellers)
                    EXPECT_NE(f.file("OUTPUT.DIR/" + Text(s) + ".PIK").find("<< END >>"), Text::npos) << s;
            }
        }
}

// The first write-outs of a run grow from small: a disk with little room
// keeps half of what fits on it or more, where one write-out of the whole
// would have left every file empty.
TEST(ReportOutput, ADiskWithLittleRoomKeepsAtLeastHalfOfWhatFits) {
    RunFixture f;
    write_orders(f);
    f.fp.clock.step_ms = 0;  // no write-out on time: only the gathered size calls for one
    const int64_t room = 200 << 10;
    f.fp.fs.set_room(room);
    int answered = 0;
    f.fp.keyboard.on_idle = [&] {
        FakeKeyboard& k = f.fp.keyboard;
        if (k.last_wait_ms == 0) return;
        if (f.fp.sound.alerts > answered) {
            ++answered;
            k.type("x");
        } else if (f.app.console.errors.state != 0) {
            k.type("\t");  // the disk stays full: every failure is given up
        }
    };
    run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
    EXPECT_GT(f.fp.fs.disk_full_hits, 0);
    expect_together(f, "at the end");
    int64_t kept = 0;
    for (const Text& file : files_of(f)) kept += static_cast<int64_t>(file.size());
    EXPECT_GE(kept, room / 2);
    EXPECT_LE(kept, room);
}

TEST(ReportOutput, AWriteThatFailsAnywhereInAWriteOutPutsEveryFileBack) {
    RunFixture clean;
    write_orders(clean);
    run_start(clean.app.console, clean.app.settings, clean.app.picker, clean.app.run);
    const std::vector<Text> healthy = files_of(clean);
    // The picking file's steps write the lines added and then the lines
    // changed in place; either may fail, early or late in the run. Each
    // step also asks a file's length and moves to its end first.
    const struct {
        FsOp op;
        const char* file;
        int calls;  // in the run, at least
    } cases[] = {{FsOp::Write, "ACME.PIK", 8},    {FsOp::Write, "OUTPUT.ORD", 5}, {FsOp::Write, "BAYSIDE.CMR", 5},
                 {FsOp::Length, "ACME.PIK", 4},   {FsOp::Length, "OUTPUT.ORD", 5}, {FsOp::Length, "BAYSIDE.CMR", 5},
                 {FsOp::Seek, "OUTPUT.ORD", 5},  {FsOp::Seek, "BAYSIDE.CMR", 5}};
    for (const auto& [op, file, calls] : cases)
        for (int after = 0; after < calls; ++after) {
            SCOPED_TRACE(std::string(file) + " operation " + std::to_string(int(op)) + " after " + std::to_string(after));
            RunFixture f;
            write_orders(f);
            f.fp.fs.fail(op, kDeviceIoError, file, 1, after);
            User user(Disk::Clears);  // the failure waits, is retried and clears
            f.fp.keyboard.on_idle = [&] { user.act(f); };
            run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
            EXPECT_EQ(f.fp.fs.failures_hit, 1);
            EXPECT_FALSE(user.first.empty());  // checked while it waited
            EXPECT_EQ(files_of(f), healthy);
        }
}
