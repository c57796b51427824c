// Report output on a disk that fails: every file ends at an order boundary,
// holds the first orders of a healthy run, and closes with blocks that count
// what it holds; a file that fails holds back no other, and a cancel loses
// only what cannot be written.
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
    int picking_block = -1, customer_block = -1;     // "Number of Orders" of each block, -1 for none
};

// "Number of Orders" of the block that closes a file, -1 when it has none.
int block_orders(const Text& file) {
    size_t at = file.find("Number of Orders: ");
    return at == Text::npos ? -1 : std::stoi(file.substr(at + 18, 9));
}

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
    c.customer_block = block_orders(f.file(dir + ".CMR"));
    Text pik = f.file(dir + ".PIK");
    c.picking_block = block_orders(pik);
    if (!pik.empty()) {
        EXPECT_GE(pik.size(), 416u) << seller << ".PIK holds less than its header";
        EXPECT_EQ(pik.substr(0, 38), Text(38, '*')) << seller << ".PIK does not begin with its header";
        EXPECT_EQ(pik.find('\0'), Text::npos) << seller << ".PIK holds zero bytes";
        for (size_t at = 416; at + 68 <= pik.size() && pik[at] != '-'; at += 68)
            if (pik.compare(at, 12, pad("W100", 12)) == 0) c.picked = std::stoi(pik.substr(at + 38, 6));
    }
    return c;
}

// part holds orders of all in their order (a cancel passes over the rest of a day).
bool within(const std::vector<Text>& all, const std::vector<Text>& part) {
    size_t i = 0;
    for (const Text& id : all)
        if (i < part.size() && part[i] == id) ++i;
    return i == part.size();
}

// Every file ends at an order boundary and holds orders of the healthy run
// in their order; every block counts the orders of its file.
void expect_whole(const RunFixture& f, const RunFixture& healthy, const std::string& when) {
    for (const char* s : kSellers) {
        Covered c = covered(f, s), h = covered(healthy, s);
        EXPECT_TRUE(within(h.labels, c.labels)) << s << ".LBL " << when;
        EXPECT_TRUE(within(h.invoices, c.invoices)) << s << ".ORD " << when;
        EXPECT_TRUE(within(h.customers, c.customers)) << s << ".CMR " << when;
        EXPECT_LE(c.picked, h.picked) << s << ".PIK " << when;
        if (c.picking_block >= 0) {
            EXPECT_EQ(c.picking_block, c.picked) << s << ".PIK's block " << when;
        }
        if (c.customer_block >= 0) {
            EXPECT_EQ(c.customer_block, static_cast<int>(c.customers.size())) << s << ".CMR's block " << when;
        }
    }
    const Text combined = f.file("OUTPUT.DIR/OUTPUT.ORD");
    EXPECT_EQ(lines_of(combined).size() % kInvoiceLines, 0u) << "OUTPUT.ORD ends inside a page " << when;
}

// On a healthy disk the files cover the same orders.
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

// The orders written into clean and run through: its files, as a healthy
// disk leaves them.
std::vector<Text> healthy_run(RunFixture& clean) {
    write_orders(clean);
    run_start(clean.app.console, clean.app.settings, clean.app.picker, clean.app.run);
    return files_of(clean);
}

// An operation made to fail on a file.
struct FileFault {
    FsOp op;
    const char* file;
};

// The keys of a user at a failing run: any key for an alert; at a failure,
// according to what the disk does: wait for room, TAB once and then make
// room, or TAB each time (and TAB for a failure that room does not mend).
// While a failure waits, the files on disk are checked; the files as the
// first failure found them are kept in *first.
struct User {
    User(Disk d, const RunFixture& h) : disk(d), healthy(h) {}
    Disk disk;
    const RunFixture& healthy;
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
        expect_whole(f, healthy, "while a failure waits");
        // Row 24 says what the run waits for: one whole message.
        const Text row = row_text(f.app.console.screen, 24);
        EXPECT_TRUE(row.starts_with(" Waiting for Access...") ||
                    row.starts_with(" Function Canceled. Data Not Saved." + Text(kPressAnyKey)))
            << row;
        if (f.app.console.errors.state == 2) {
            EXPECT_EQ(row.substr(68, 11), Text(kTabExit) + ".");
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
            User user(disk, clean);
            f.fp.keyboard.on_idle = [&] { user.act(f); };
            run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
            EXPECT_GT(f.fp.fs.disk_full_hits, 0);  // a write was cut short
            ASSERT_FALSE(user.first.empty());
            expect_whole(f, clean, "at the end");
            const std::vector<Text> end = files_of(f);
            if (disk == Disk::StaysFull) {
                int64_t kept = 0;
                for (const Text& file : end) kept += static_cast<int64_t>(file.size());
                EXPECT_LE(kept, place.room);
            }
            for (size_t i = 0; i < end.size(); ++i) {
                // Nothing that was on disk when the failure came is missing.
                if (i % 4 != 3) {  // the picking files change in place
                    EXPECT_TRUE(end[i].starts_with(user.first[i])) << kFiles[i];
                }
                switch (disk) {
                    case Disk::Clears:  // a failure that clears loses nothing
                        EXPECT_EQ(end[i], healthy[i]) << kFiles[i];
                        break;
                    case Disk::StaysFull:
                    case Disk::ClearsAfterOneTab:
                        break;
                }
            }
            if (disk == Disk::ClearsAfterOneTab) {
                // The orders gathered when the user gave up reached the disk
                // later: every order read is in every file, and every
                // seller's files are closed with their blocks.
                EXPECT_EQ(user.disk_tabs, 1);
                expect_together(f, "after the room came back");
                EXPECT_EQ(covered(f, "ACME").labels.size() + covered(f, "BAYSIDE").labels.size(),
                          static_cast<size_t>(f.app.run.run_stats.orders));
                for (const char* s : kSellers) {
                    EXPECT_GE(covered(f, s).picking_block, 0) << s;
                    EXPECT_GE(covered(f, s).customer_block, 0) << s;
                }
            }
        }
}

// The first write-outs of a run grow from small: a disk with little room
// keeps half of what fits on it or more, where one write-out of the whole
// would have left every file empty.
TEST(ReportOutput, ADiskWithLittleRoomKeepsAtLeastHalfOfWhatFits) {
    RunFixture clean;
    write_orders(clean);
    run_start(clean.app.console, clean.app.settings, clean.app.picker, clean.app.run);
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
    expect_whole(f, clean, "at the end");
    int64_t kept = 0;
    for (const Text& file : files_of(f)) kept += static_cast<int64_t>(file.size());
    EXPECT_GE(kept, room / 2);
    EXPECT_LE(kept, room);
}

TEST(ReportOutput, AWriteThatFailsAnywhereInAWriteOutAndClearsLosesNothing) {
    RunFixture clean;
    const std::vector<Text> healthy = healthy_run(clean);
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
            User user(Disk::Clears, clean);  // the failure waits, is retried and clears
            f.fp.keyboard.on_idle = [&] { user.act(f); };
            run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
            EXPECT_EQ(f.fp.fs.failures_hit, 1);
            EXPECT_FALSE(user.first.empty());  // checked while it waited
            EXPECT_EQ(files_of(f), healthy);
        }
}

namespace {

// One run whose writer's thread fails once at op on file, after that many
// such operations, with a user who waits for the failure to clear: false when
// no failure was reported (none was left to meet). Met on the writer's thread
// only, it is retried and the files end as the healthy run's. *in_next_seller:
// it was first reported while the second seller was read.
bool fails_on_the_writer(const RunFixture& clean, const std::vector<Text>& healthy, FsOp op, const char* file,
                         int after, bool* in_next_seller = nullptr) {
    SCOPED_TRACE(std::string(file) + " operation " + std::to_string(int(op)) + " after " + std::to_string(after));
    RunFixture f;
    write_orders(f);
    f.fp.fs.with_twin = true;
    f.fp.fs.twin_failures = {{op, kDeviceIoError, file, 1, after}};
    User user(Disk::Clears, clean);  // the failure waits, is retried and clears
    bool next = false;
    f.fp.keyboard.on_idle = [&] {
        if (f.app.console.errors.state != 0 && user.first.empty())
            next = f.app.settings.current_seller_file.starts_with("BAYSIDE");
        user.act(f);
    };
    run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
    if (user.first.empty()) return false;
    if (in_next_seller) *in_next_seller = next;
    EXPECT_EQ(f.fp.fs.failures_hit, 0);  // met on the writer's thread only
    const std::vector<Text> end = files_of(f);
    for (size_t i = 0; i < end.size(); ++i)
        EXPECT_TRUE(end[i] == healthy[i]) << kFiles[i] << ": " << end[i].size() << " bytes, healthy "
                                          << healthy[i].size();
    return true;
}

}  // namespace

// The write-outs on size and time go to the writer's thread, whose file
// system fails here: the failure is reported at the next write-out and
// retried there, and what reaches the disk is the healthy run's.
TEST(ReportOutput, AWriteOutThatFailsOnTheWritersThreadIsReportedAtTheNextAndLosesNothing) {
    RunFixture clean;
    const std::vector<Text> healthy = healthy_run(clean);
    // The writer's thread reads nothing back: it knows the picking file's
    // lines while its write-outs stand, and a failure is retried on the
    // run's thread, which reads them from the file.
    const FileFault cases[] = {{FsOp::Write, "ACME.PIK"},    {FsOp::Write, "OUTPUT.ORD"},    {FsOp::Write, "BAYSIDE.LBL"},
                 {FsOp::ShortWrite, "ACME.ORD"}, {FsOp::OpenReadWrite, "BAYSIDE.PIK"}, {FsOp::Close, "ACME.CMR"}};
    for (const auto& [op, file] : cases)
        for (int after : {0, 2}) EXPECT_TRUE(fails_on_the_writer(clean, healthy, op, file, after)) << file << " " << after;
}

// A seller's final write-out goes to the writer's thread while the next
// seller begins. Every write-out of a file on that thread is made to fail in
// turn, the final one included: a failure is told (the final write-out's in
// the next seller) and retried, and the files end as the healthy run's, the
// first seller's picking file and its blocks whole.
TEST(ReportOutput, ASellersFinalWriteOutThatFailsOnTheWritersThreadIsToldInTheNextSeller) {
    RunFixture clean;
    const std::vector<Text> healthy = healthy_run(clean);
    const FileFault cases[] = {{FsOp::Write, "ACME.PIK"}, {FsOp::Write, "ACME.LBL"}, {FsOp::OpenReadWrite, "ACME.CMR"},
                 {FsOp::Close, "ACME.ORD"}};
    for (const auto& [op, file] : cases) {
        int told_in_next_seller = 0;
        bool in_next_seller = false;
        for (int after = 0; fails_on_the_writer(clean, healthy, op, file, after, &in_next_seller); ++after) {
            ASSERT_LT(after, 40) << file;
            told_in_next_seller += in_next_seller;
        }
        EXPECT_GT(told_in_next_seller, 0) << file;
    }
}

namespace {

// One order a day (so a cancel, which closes the day file, passes over no
// order), 24 days, for one seller, two into one directory, or two into
// directories of their own.
enum class Layout { OneSeller, AllSellers, PerSellerDirs };

void write_daily_orders(RunFixture& f, Layout layout) {
    f.select({kLabelsReport, kOrdersReport, kPickingReport, kCustomerReport});
    f.app.settings.ending_date = "10-26-1994";
    if (layout != Layout::OneSeller) f.all_sellers({"ACME.SLR", "BAYSIDE.SLR"});
    if (layout == Layout::PerSellerDirs) f.app.settings.output_dir = f.app.settings.designated_output_dir = "*.DIR";
    for (int s = 0; s < 2; ++s)
        for (int d = 3; d <= 26; ++d) {
            Text id = Text(1, kSellers[s][0]) + right_align(std::to_string(d), 3);
            TestOrder o("4A" + Text(1, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[d]) + pad(id, 7));
            o.set(field::ship(1), "ORDER " + id);
            o.amount(field::shipping, "1.00").amount(field::total, "9.00");
            o.item("W100", "WIDGET", "1", "2.00", "2.00");
            o.item("P" + std::to_string(d % 5), "PART", "2", "3.00", "6.00");
            char day[3];
            std::snprintf(day, sizeof day, "%02d", d);
            f.fp.dir.write("1994/" + Text(kSellers[s]) + ".A" + day, day_file({o}));
        }
    f.fp.clock.step_ms = 10;
    f.fp.keyboard.answer_at_once = true;  // a key given at a wait answers that wait
}

// Every report file the layout writes, by relative path.
std::vector<std::string> report_files(Layout layout) {
    std::vector<std::string> v;
    for (int s = 0; s < (layout == Layout::OneSeller ? 1 : 2); ++s)
        for (const char* ext : {".LBL", ".ORD", ".CMR", ".PIK"})
            v.push_back((layout == Layout::PerSellerDirs ? Text(kSellers[s]) + ".DIR/" : Text("OUTPUT.DIR/")) +
                        kSellers[s] + ext);
    if (layout == Layout::AllSellers) v.push_back("OUTPUT.DIR/OUTPUT.ORD");
    return v;
}

// How a file's failure goes: it clears by itself, clears while it is
// reported, clears once the user gave it up with TAB, or never clears.
enum class Failure { Once, UntilCleared, UntilTab, Persistent };

// Orders held by a report file: labels, invoices' last pages, customer
// lines or the picking file's W100 count.
int orders_in(const std::string& rel, const Text& bytes) {
    std::vector<Text> lines = lines_of(bytes);
    if (rel.ends_with(".LBL")) return static_cast<int>(lines.size() / 6);
    if (rel.ends_with(".ORD")) {
        int n = 0;
        for (size_t i = 36; i < lines.size(); i += kInvoiceLines) n += lines[i].find(" of ") != Text::npos;
        return n;
    }
    if (rel.ends_with(".CMR")) {
        int n = 0;
        for (size_t i = 9; i < lines.size() && !lines[i].empty() && lines[i][0] != '-'; ++i) ++n;
        return n;
    }
    for (size_t at = 416; at + 68 <= bytes.size() && bytes[at] != '-'; at += 68)
        if (bytes.compare(at, 12, pad("W100", 12)) == 0) return std::stoi(bytes.substr(at + 38, 6));
    return 0;
}

}  // namespace

// One file failing, whichever and however, holds back no other file and no
// other seller: each of them comes out as in a healthy run. The failing file
// keeps what it had and catches up when it comes back, and every block
// counts the orders of its own file.
TEST(ReportOutput, AFileThatFailsHoldsBackNoOtherFile) {
    for (Layout layout : {Layout::OneSeller, Layout::AllSellers, Layout::PerSellerDirs}) {
        RunFixture clean;
        write_daily_orders(clean, layout);
        run_start(clean.app.console, clean.app.settings, clean.app.picker, clean.app.run);
        for (const std::string& rel : report_files(layout)) {
            ASSERT_EQ(orders_in(rel, clean.file(rel)), rel.ends_with("OUTPUT.ORD") ? 48 : 24) << rel;
        }
        for (const std::string& failing : report_files(layout))
            for (Failure how : {Failure::Once, Failure::UntilCleared, Failure::UntilTab, Failure::Persistent}) {
                const std::string name = failing.substr(failing.find('/') + 1);
                SCOPED_TRACE("layout " + std::to_string(int(layout)) + ", " + name + " failing, way " +
                             std::to_string(int(how)));
                RunFixture f;
                write_daily_orders(f, layout);
                // A directory in its place for good; a write that fails from
                // the third on otherwise.
                if (how == Failure::Persistent)
                    f.fp.fs.fail(FsOp::Open, kPathFileAccess, name, -1, 2);
                else
                    f.fp.fs.fail(FsOp::Write, kDeviceIoError, name, how == Failure::Once ? 1 : -1, 2);
                Text at_failure;
                int answered = 0, retries = 0, tabs = 0;
                f.fp.keyboard.on_idle = [&] {
                    FakeKeyboard& k = f.fp.keyboard;
                    if (k.last_wait_ms == 0) return;
                    if (f.fp.sound.alerts > answered) {
                        ++answered;
                        return k.type("x");
                    }
                    if (f.app.console.errors.state == 0 || k.last_wait_ms != kRetryPauseMs) return;
                    if (tabs == 0 && retries == 0) at_failure = f.file(failing);
                    if (how == Failure::UntilCleared && ++retries == 3) return f.fp.fs.clear_failures();
                    if (how == Failure::UntilTab || how == Failure::Persistent) {
                        if (how == Failure::UntilTab) f.fp.fs.clear_failures();
                        ++tabs;
                        k.type("\t");
                    }
                };
                run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
                EXPECT_FALSE(f.app.run.quit);
                EXPECT_EQ(f.app.run.run_stats.orders, clean.app.run.run_stats.orders);
                EXPECT_GT(f.fp.fs.failures_hit, 0);
                for (const std::string& rel : report_files(layout)) {
                    const Text bytes = f.file(rel);
                    if (rel != failing || how != Failure::Persistent) {
                        EXPECT_EQ(bytes, clean.file(rel)) << rel;
                        continue;
                    }
                    // Given up for good: what it held stays, in whole orders,
                    // and the run went on without it.
                    EXPECT_EQ(bytes, at_failure) << rel;
                    EXPECT_GE(tabs, 1);
                    EXPECT_EQ(orders_in(rel, bytes), orders_in(rel, at_failure));
                }
            }
    }
}

// A file given up keeps what the hold takes; past that, the disk is tried
// again and the failure reported again before an order is dropped from it,
// and after TAB the orders it cannot keep are left out of it whole, its
// block included: it counts the orders the file holds. The other files and
// the STATUS figures keep every order.
TEST(ReportOutput, OrdersAFileCannotKeepAreReportedDroppedWholeAndLeftOutOfItsBlock) {
    RunFixture clean;
    write_daily_orders(clean, Layout::OneSeller);
    run_start(clean.app.console, clean.app.settings, clean.app.picker, clean.app.run);
    const struct {
        const char* name;
        size_t hold;  // full once the file is refused for a few orders
    } cases[] = {{"ACME.CMR", 600}, {"ACME.PIK", 8705}};
    for (const auto& [name, hold] : cases) {
        SCOPED_TRACE(name);
        RunFixture f;
        write_daily_orders(f, Layout::OneSeller);
        f.app.run.files.set_hold(hold);
        f.fp.fs.fail(FsOp::Open, kPathFileAccess, name, -1, 2);
        int answered = 0, tabs = 0, reports = 0, last_state = 0;
        f.fp.keyboard.on_idle = [&] {
            FakeKeyboard& k = f.fp.keyboard;
            if (f.app.console.errors.state == 1 && last_state != 1) ++reports;
            last_state = f.app.console.errors.state;
            if (k.last_wait_ms == 0) return;
            if (f.fp.sound.alerts > answered) {
                ++answered;
                return k.type("x");
            }
            if (f.app.console.errors.state == 0 || k.last_wait_ms != kRetryPauseMs) return;
            EXPECT_TRUE(row_text(f.app.console.screen, 24).starts_with(" Waiting for Access...") ||
                        row_text(f.app.console.screen, 24).starts_with(" Function Canceled."))
                << row_text(f.app.console.screen, 24);
            if (++tabs == 4) return f.fp.fs.clear_failures();  // room at the fourth prompt
            k.type("\t");
        };
        run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
        EXPECT_GE(reports, 2) << "the full hold was not reported again";
        EXPECT_EQ(f.app.run.run_stats.orders, 24);
        for (const std::string& rel : report_files(Layout::OneSeller)) {
            const Text bytes = f.file(rel);
            if (!rel.ends_with(name)) {
                EXPECT_EQ(bytes, clean.file(rel)) << rel;
                continue;
            }
            const int held = orders_in(rel, bytes);
            EXPECT_GT(held, 0) << rel;
            EXPECT_LT(held, 24) << rel << ": nothing was dropped";
            EXPECT_EQ(block_orders(bytes), held) << rel << "'s block counts other orders";
            EXPECT_TRUE(bytes.ends_with(rel.ends_with(".PIK") ? "<< END >>\r\n" : "\r\n")) << rel;
        }
        Covered c = covered(f, "ACME"), h = covered(clean, "ACME");
        EXPECT_TRUE(within(h.customers, c.customers));
    }
}

// Opens that begin to fail in the middle of a write-out and go on failing
// (the directory made read-only, no descriptor left): the files opened
// before are written, those after keep what they had, and every file still
// ends at an order boundary with blocks that count what it holds, for no
// step cuts a file back through a new open.
TEST(ReportOutput, OpensThatFailFromTheMiddleOfAStepOnLeaveEveryFileWhole) {
    RunFixture clean;
    write_orders(clean);
    run_start(clean.app.console, clean.app.settings, clean.app.picker, clean.app.run);
    for (int after : {3, 7, 12, 18, 25}) {
        SCOPED_TRACE("opens failing after " + std::to_string(after));
        RunFixture f;
        write_orders(f);
        f.fp.fs.fail(FsOp::OpenReadWrite, kTooManyFiles, "OUTPUT.DIR", -1, after);
        User user(Disk::StaysFull, clean);
        f.fp.keyboard.on_idle = [&] { user.act(f); };
        run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
        EXPECT_GT(f.fp.fs.failures_hit, 0);
        expect_whole(f, clean, "at the end");
    }
}
