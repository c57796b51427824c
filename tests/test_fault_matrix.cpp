// Fault injection over the whole program. Every kind of file operation it
// makes fails in turn, once, until it clears, or until the user gives up
// with TAB, at the first, a middle and the last of its kind in each screen
// that touches files and in each START run. Each case checks row 24, the
// retry, the cancel with every file closed, that the program goes on to the
// main menu without a crash or a hang, and that no byte written before the
// failure is lost. The cases are generated from the operations a healthy
// session makes, so a new file operation is faulted without a new case.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "core/constants.h"
#include "frame/start_up.h"
#include "reports/invoice.h"
#include "screen/error_recovery.h"
#include "screen/keyboard.h"
#include "test_engine_support.h"

using namespace qvx;
using namespace qvx::test;

namespace {


// ---------------------------------------------------------------- the data

constexpr const char* kDirMark = "<dir>";  // the data directory in recorded paths

TestOrder order(const Text& number, int n) {
    TestOrder o(number);
    o.set(field::ship(1), "CUSTOMER " + number);
    o.set(field::ship(2), std::to_string(n) + " HIGH STREET");
    o.amount(field::item_count, "2").amount(field::subtotal, "12.50").amount(field::total, "12.50");
    o.amount(field::cash_paid, "12.50");
    o.item("W100", "WIDGET", "1", "2.50", "2.50");
    o.item("G" + std::to_string(n % 3), "GADGET", "2", "5.00", "10.00");
    return o;
}

// The directory a session starts in: a session file naming ACME.SLR, two
// seller files, day files for the 3rd (small) and the 5th of October (a
// large one, whose orders are read beyond the first block), the replacement
// table, the main program and a folder of notes to view.
void write_data(const TempDir& dir) {
    dir.write("RPRTSLOG.TMP", "\"ABCD\"  \"" + pad("PAT SMITH", 24) +
                                  "\"  \"01-02-1994\"  \"12-31-1999\"  \"08:30:00\"\r\n"
                                  "ACME.SLR\r\n10-01-1994\r\n08:30:00\r\n");
    dir.write("ACME.SLR", seller_file("ACME MAIL ORDER"));
    dir.write("BAYSIDE.SLR", seller_file("BAYSIDE TRADING"));
    std::vector<TestOrder> small, large;
    for (int n = 0; n < 5; ++n) small.push_back(order("4A3000000" + std::to_string(n), n));
    for (int n = 0; n < 190; ++n) large.push_back(TestOrder(kCancelMark));
    for (int n = 0; n < 4; ++n) large.push_back(order("4A5000000" + std::to_string(n), n));
    dir.write("1994/ACME.A03", day_file(small));
    dir.write("1994/ACME.A05", day_file(large));
    std::vector<TestOrder> other;
    for (int n = 0; n < 3; ++n) other.push_back(order("4A4000000" + std::to_string(n), n));
    dir.write("1994/BAYSIDE.A04", day_file(other));
    dir.write("REPLACE.QVX", "' abbreviations\r\nST=Street\r\nEND\r\n");
    dir.write("QVX.EXE", "#!/bin/sh\n");
    Text notes;
    for (int i = 1; i <= 20; ++i) notes += "note line " + std::to_string(i) + "\r\n";
    dir.write("NOTES/README.TXT", notes);
}

// Every file and directory below the data directory, by relative path.
std::map<std::string, Text> files_below(const std::string& root) {
    std::map<std::string, Text> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        std::string rel = std::filesystem::relative(e.path(), root).string();
        files[rel] = e.is_directory() ? Text("<directory>") : read_host_file(e.path().string());
    }
    return files;
}

// -------------------------------------------------------------- sessions

// One key, given when the program waits for one; or a walk through the
// file picker (Right until the entry is highlighted, then Enter). A step
// with a phase name begins that phase.
struct Step {
    Text key;
    const char* pick = nullptr;
    const char* phase = nullptr;
};
Step key(Text k, const char* phase = nullptr) { return {std::move(k), nullptr, phase}; }
Step pick(const char* name) { return {"", name, nullptr}; }
void typed(std::vector<Step>& steps, std::string_view chars) {
    for (char c : chars) steps.push_back(key(Text(1, c)));
}

constexpr const char* kStartUp = "start-up";  // the phase before the first key

struct Scenario {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> faulted;  // the phases whose operations fail in turn
    // Phases whose outcome does not depend on the phases before (a run
    // that clears and writes every report anew): after a cancel in an
    // earlier phase they must come out as in a healthy session.
    std::vector<std::string> fresh = {};
    // Operations of a phase that run while the error handling is off, whose
    // failure passes without a message and without loss.
    std::vector<std::pair<std::string, FsOp>> unhandled = {};
};

std::vector<Scenario> scenarios() {
    std::vector<Scenario> all;
    all.push_back({"start-up", {key(ext(scan::F4), "menu")}, {kStartUp}});
    all.push_back({"SELLER",
                   {key(ext(scan::F2), "SELLER"), pick("BAYSIDE.SLR"), key("\r"), key(ext(scan::F4), "menu")},
                   {"SELLER"}});
    {
        // F5 in the order search string of the REPORTS screen expands it
        // with the replacement table.
        std::vector<Step> s = {key(ext(scan::F3), "REPORTS"), key(ext(scan::F5))};
        typed(s, "main st");
        s.push_back(key(ext(scan::F5)));
        s.push_back(key("\r"));
        s.push_back(key("\t"));
        s.push_back(key(ext(scan::F4), "menu"));
        all.push_back({"search string", s, {"REPORTS"}});
    }
    all.push_back({"VIEW",
                   {key(ext(scan::F6), "VIEW"), pick("NOTES"), pick("README.TXT"), key("y"), key("y"),
                    key(ext(scan::F4), "menu")},
                   {"VIEW"}});
    {
        // Every report, from the 3rd to the 5th: a run into a new directory,
        // then a second run over the reports of the first.
        std::vector<Step> s = {key(ext(scan::F3), "settings")};
        for (char f : {scan::F1, scan::F2, scan::F6, scan::F7, scan::F8, scan::F9}) s.push_back(key(ext(f)));
        s.push_back(key("\t"));
        s.push_back(key(ext(scan::F1)));
        typed(s, "10031994\r\r");
        s.push_back(key(ext(scan::F5), "START run 1"));
        s.push_back(key(ext(scan::F5), "START run 2"));
        s.push_back(key(ext(scan::F4), "menu"));
        all.push_back({"START", s, {"START run 1", "START run 2"}, {"START run 2"}});
    }
    all.push_back({"QUIT", {key(ext(scan::F7), "QUIT"), key("\r")}, {"QUIT"}});
    // The directory is put back before the error handling is on again after
    // the shell; the program keeps a current directory of its own, which the
    // shell cannot change, so a failure there changes nothing.
    all.push_back({"DOS shell",
                   {key(ext(scan::F8), "DOS shell"), key("\r"), key(ext(scan::F4), "menu")},
                   {"DOS shell"},
                   {},
                   {{"DOS shell", FsOp::ChangeDir}}});
    all.push_back({"DOS exit", {key(ext(scan::F8), "DOS exit"), key("x")}, {"DOS exit"}});
    return all;
}

struct Fault {
    FsOp op;
    int error;
    std::string path;  // kDirMark for the data directory
    int after;         // operations of that kind on that path that succeed first
    bool once;
};

// How the user meets a failure reported on row 24.
enum class Mode {
    Once,     // the failure clears by itself: no key
    Cleared,  // it lasts until the third retry, then the cause is mended: no key
    Tab,      // TAB at every retry; the cause is mended when the screen is left
};
const char* mode_name(Mode m) {
    return m == Mode::Once ? "once" : m == Mode::Cleared ? "until cleared" : "TAB";
}

struct Snapshot {
    std::map<std::string, Text> files;
    ScreenGrid screen;
};

// What a session did and what the user saw.
struct Session {
    std::vector<FakeFileSystem::Call> calls;
    std::vector<std::pair<std::string, size_t>> phases;  // name, first call
    std::vector<Snapshot> ends;                          // at the end of each phase
    std::map<std::string, Text> inputs;                  // the data directory at the start
    std::optional<int> exit_status;                      // the program ended
    bool at_menu = false;                                // left waiting at the main menu
    int failed_phase = -1;                               // where the first failure came
    int passes = 0, retries = 0, cancels = 0;
    int alerts = 0;  // answered: those that wait for any key
    // At the first retry: row 24, its attributes at columns 1, 67 and 68,
    // the alerts sounded so far and the files.
    std::optional<Text> row24;
    int attr1 = 0, attr67 = 0, attr68 = 0, alerts_at_report = 0;
    Snapshot at_report;
    std::vector<std::string> problems;  // found while it ran
};

struct Hang {};

// The user at the keyboard: answers every alert, meets failures as the mode
// says, and otherwise gives the session's keys one at a time, none at the
// glance between two days of a run.
class User {
public:
    static constexpr int kMaxKeys = 400;

    User(FakePlatform& fp, App& app, const Scenario& sc, Mode mode, const std::string& faulted_phase,
         Session& out)
        : fp_(fp), app_(app), sc_(sc), mode_(mode), faulted_phase_(faulted_phase), out_(out) {}

    // The files open at a cancel are closed before the program goes on:
    // before its next file operation or its next wait for a key.
    void before_call() {
        if (cancel_pending_) after_cancel();
    }
    void idle() {
        note_failure();
        if (cancel_pending_) after_cancel();
        // An alert with the press-any-key text waits for a key; one before a
        // question on row 24 does not.
        if (fp_.sound.alerts > alerts_seen_) {
            alerts_seen_ = fp_.sound.alerts;
            if (row_text(app_.console.screen, 24).find(kPressAnyKey) != Text::npos) return answer_alert();
        }
        if (app_.console.errors.passes > passes_seen_ && fp_.keyboard.last_wait_ms == kRetryPauseMs) {
            passes_seen_ = app_.console.errors.passes;
            return at_retry();
        }
        if (fp_.keyboard.last_wait_ms == 0) return;  // the glance between days
        next_step();
    }
    void end() {
        out_.ends.push_back(snapshot());
        out_.passes = app_.console.errors.passes;
    }
    bool script_done() const { return step_ == sc_.steps.size(); }

private:
    Snapshot snapshot() const { return {files_below(fp_.dir.path()), app_.console.screen}; }
    void give(const Text& k) {
        if (++keys_ > kMaxKeys) throw Hang{};
        fp_.keyboard.keys.push_back(k);
    }
    void note_failure() {
        if (out_.failed_phase >= 0 || fp_.fs.hits() == 0) return;
        out_.failed_phase = static_cast<int>(out_.phases.size()) - 1;
        answered_at_failure_ = out_.alerts;
    }
    void answer_alert() {
        ++out_.alerts;
        if (row_text(app_.console.screen, 24)
                .starts_with(" Function Canceled. Data Not Saved." + Text(kPressAnyKey))) {
            ++out_.cancels;
            open_at_cancel_ = fp_.fs.open_files();
            cancel_pending_ = true;
        }
        give("x");
    }
    void after_cancel() {
        cancel_pending_ = false;
        for (uint64_t f : fp_.fs.open_files())
            if (std::find(open_at_cancel_.begin(), open_at_cancel_.end(), f) != open_at_cancel_.end())
                out_.problems.push_back("file " + std::to_string(f) + " stayed open after the cancel");
    }
    void at_retry() {
        ++out_.retries;
        if (!out_.row24) {
            out_.row24 = row_text(app_.console.screen, 24);
            out_.attr1 = app_.console.screen.attr_at(24, 1);
            out_.attr67 = app_.console.screen.attr_at(24, 67);
            out_.attr68 = app_.console.screen.attr_at(24, 68);
            out_.alerts_at_report = out_.alerts - answered_at_failure_;
            out_.at_report = snapshot();
        }
        if (mode_ == Mode::Cleared && out_.retries >= 3) fp_.fs.clear_failures();
        if (mode_ == Mode::Tab) give("\t");
    }
    void next_step() {
        if (script_done()) return;  // no more keys: the program is left waiting
        const Step& s = sc_.steps[step_];
        if (s.phase && !phase_begun_) begin_phase(s.phase);
        if (s.pick) {
            const PickerState& p = app_.picker;
            if (p.entries[p.first + p.place].find(s.pick) == Text::npos && ++moves_ < 40)
                return give(ext(scan::Right));
            moves_ = 0;
            give("\r");
        } else {
            give(s.key);
        }
        ++step_;
        phase_begun_ = false;
    }
    void begin_phase(const char* name) {
        phase_begun_ = true;
        out_.ends.push_back(snapshot());
        // A cause that lasted through TAB is mended when its screen is left.
        if (mode_ == Mode::Tab && out_.phases.back().first == faulted_phase_) fp_.fs.clear_failures();
        out_.phases.emplace_back(name, fp_.fs.traced());
    }

    FakePlatform& fp_;
    App& app_;
    const Scenario& sc_;
    Mode mode_;
    std::string faulted_phase_;
    Session& out_;
    size_t step_ = 0;
    bool phase_begun_ = false;
    int moves_ = 0, keys_ = 0, passes_seen_ = 0, alerts_seen_ = 0, answered_at_failure_ = 0;
    bool cancel_pending_ = false;
    std::vector<uint64_t> open_at_cancel_;
};

std::string with_dir(std::string path, const std::string& dir, bool to_mark) {
    const std::string from = to_mark ? dir : kDirMark, to = to_mark ? kDirMark : dir;
    for (size_t at = path.find(from); at != std::string::npos; at = path.find(from, at + to.size()))
        path.replace(at, from.size(), to);
    return path;
}

// The program from start-up through the scenario's keys, with the fault in
// force from the start (it strikes where its count says). behind: the day
// files are read ahead and the write-outs due on size or time made on the
// writer's thread, through twins that meet the same fault.
Session run_session(const Scenario& sc, const Fault* fault = nullptr, Mode mode = Mode::Once,
                    const std::string& faulted_phase = "", bool behind = false) {
    FakePlatform fp;
    App app{fp.platform};
    Session out;
    write_data(fp.dir);
    out.inputs = files_below(fp.dir.path());
    fp.fs.set_root(fp.dir.path());
    fp.clock.date_text = "10-05-1994";
    fp.clock.step_ms = 20;  // time passes while orders are read: report files are written out on time too
    fp.keyboard.answer_at_once = true;
    fp.keyboard.idle_limit = 30;
    fp.fs.tracing = true;
    fp.fs.with_twin = fp.fs.twin_shares_failures = behind;
    if (fault)
        fp.fs.fail(fault->op, fault->error, with_dir(fault->path, fp.dir.path(), false), fault->once ? 1 : -1,
                   fault->after);
    out.phases.emplace_back(kStartUp, 0);
    User user(fp, app, sc, mode, faulted_phase, out);
    fp.keyboard.on_idle = [&] { user.idle(); };
    fp.fs.before_call = [&] { user.before_call(); };
    try {
        start_up(app);
        out.problems.push_back("start-up returned");
    } catch (const ProgramExit& e) {
        out.exit_status = e.status;
    } catch (const KeysExhausted&) {
        out.at_menu = user.script_done() && row_text(app.console.screen, 24).starts_with("F1=DATES  F2=SELLER");
        if (!out.at_menu) out.problems.push_back("left waiting: " + row_text(app.console.screen, 24));
    } catch (const Hang&) {
        out.problems.push_back("more than " + std::to_string(User::kMaxKeys) +
                               " keys: " + row_text(app.console.screen, 24));
    } catch (const std::exception& e) {
        out.problems.push_back(std::string("crashed: ") + e.what());
    }
    user.end();
    for (FakeFileSystem::Call& c : fp.fs.calls) c.path = with_dir(c.path, fp.dir.path(), true);
    out.calls = std::move(fp.fs.calls);
    return out;
}

// ------------------------------------------------------------------ cases

// What a failure must do where it strikes.
enum class Expect {
    Reported,     // row 24, retry, TAB
    SkipsTheDay,  // opening a day file and reading its seller header: the day is passed over silently
    Ignored,      // closing a file that was only read, or an operation while the error
                  // handling is off: nothing is lost, nothing to tell
};

struct Kind {
    FsOp op;
    const char* name;
    bool required;  // an operation the program must be seen to make
};
const Kind kKinds[] = {
    {FsOp::OpenRead, "open to read", true},
    {FsOp::OpenWrite, "open to write", true},
    {FsOp::OpenReadWrite, "open to continue", true},  // report files are continued where the run left them
    {FsOp::Read, "read", true},
    {FsOp::Write, "write", true},
    {FsOp::ShortWrite, "short write", true},
    {FsOp::Seek, "seek", true},
    {FsOp::Close, "close", true},
    {FsOp::MakeDir, "create a directory", true},
    {FsOp::List, "list a directory", true},
    {FsOp::Remove, "delete", true},
    {FsOp::Rename, "rename", true},
    {FsOp::Length, "length", false},
    {FsOp::Truncate, "truncate", false},
    {FsOp::ChangeDir, "change directory", false},
    {FsOp::Attributes, "look up a name", false},
};

struct Case {
    const Scenario* scenario;
    std::string phase;
    Fault fault;
    Mode mode;
    Expect expect;
    std::optional<Fault> like;  // SkipsTheDay: the same as this day file missing
    std::string name;
};

bool is_day_file(const std::string& path) { return path.starts_with("1994\\"); }
bool is_report_path(const std::string& path) { return to_upper(path).find(".DIR\\") != Text::npos; }
// "ACME" of "OUTPUT.DIR\ACME.LBL".
std::string file_stem(const std::string& path) {
    const std::string name = path.substr(path.rfind('\\') + 1);
    return name.substr(0, name.find('.'));
}
bool is_open(FsOp op) { return op == FsOp::OpenRead || op == FsOp::OpenWrite || op == FsOp::OpenReadWrite; }

// Operations of kind op on paths holding part, before call i.
int count_before(const std::vector<FakeFileSystem::Call>& calls, size_t i, FsOp op, const std::string& part) {
    int n = 0;
    for (size_t j = 0; j < i; ++j)
        n += calls[j].op == op && to_upper(calls[j].path).find(to_upper(part)) != Text::npos;
    return n;
}

// Where call i of a phase stands: in a day file's guard, closing a file
// only read, while the error handling is off, or anywhere else.
Expect expectation(const Scenario& sc, const std::string& phase,
                   const std::vector<FakeFileSystem::Call>& calls, size_t i, int* visit) {
    const FakeFileSystem::Call& c = calls[i];
    for (const auto& [where, op] : sc.unhandled)
        if (where == phase && op == c.op) return Expect::Ignored;
    size_t open = i;
    while (open > 0 && !(is_open(calls[open].op) && calls[open].path == c.path)) --open;
    if (c.op == FsOp::Close) return calls[open].op == FsOp::OpenRead ? Expect::Ignored : Expect::Reported;
    if (!is_day_file(c.path)) return Expect::Reported;
    for (size_t j = open + 1; j < i; ++j)
        if (calls[j].op == FsOp::Read && calls[j].path == c.path) return Expect::Reported;  // reading orders
    *visit = count_before(calls, open, FsOp::OpenRead, c.path);
    return Expect::SkipsTheDay;
}

// The first, a middle and the last operation of each kind in each faulted
// phase, each failing once, until cleared and until TAB, with the error of
// an unready disk (a full one for a short write) and of a write-protected one.
// behind: of the report files' operations on the writer's thread, in a
// session with the threads beside the run; the count of a fault takes in
// the same operations on the run's thread, for it strikes on either.
std::vector<Case> cases(const Scenario& sc, const Session& healthy, bool behind = false) {
    std::vector<Case> all;
    for (size_t p = 0; p < healthy.phases.size(); ++p) {
        const auto& [phase, from] = healthy.phases[p];
        if (std::find(sc.faulted.begin(), sc.faulted.end(), phase) == sc.faulted.end()) continue;
        size_t to = p + 1 < healthy.phases.size() ? healthy.phases[p + 1].second : healthy.calls.size();
        for (const Kind& kind : kKinds) {
            std::vector<size_t> at;
            for (size_t i = from; i < to; ++i) {
                const FakeFileSystem::Call& c = healthy.calls[i];
                if (c.op == kind.op && (!behind || (c.beside && is_report_path(c.path)))) at.push_back(i);
            }
            if (at.empty()) continue;
            std::vector<std::pair<std::string, size_t>> picked = {{"first", at.front()}};
            if (at.size() > 2) picked.emplace_back("middle", at[at.size() / 2]);
            if (at.size() > 1) picked.emplace_back("last", at.back());
            // On the writer's thread, also the last of each seller's files
            // (and of the combined order file): a seller's final write-out,
            // in flight while the next seller begins.
            if (behind) {
                std::vector<std::string> stems = {file_stem(healthy.calls[at.back()].path)};
                for (size_t j = at.size(); j-- > 0;) {
                    const std::string stem = file_stem(healthy.calls[at[j]].path);
                    if (std::find(stems.begin(), stems.end(), stem) != stems.end()) continue;
                    stems.push_back(stem);
                    if (at[j] != at.front() && (at.size() <= 2 || at[j] != at[at.size() / 2]))
                        picked.emplace_back("last of " + stem, at[j]);
                }
            }
            for (const auto& [where, i] : picked) {
                const FakeFileSystem::Call& c = healthy.calls[i];
                int visit = 0;
                Expect expect = expectation(sc, phase, healthy.calls, i, &visit);
                for (int error : {kind.op == FsOp::ShortWrite ? int{kDiskFull} : int{kDeviceIoError},
                                  int{kPermissionDenied}})
                    for (Mode mode : {Mode::Once, Mode::Cleared, Mode::Tab}) {
                        Fault f{kind.op, error, c.path, count_before(healthy.calls, i, kind.op, c.path),
                                mode == Mode::Once};
                        Case k{&sc, phase, f, mode, expect, std::nullopt, ""};
                        if (expect == Expect::SkipsTheDay)
                            k.like = Fault{FsOp::OpenRead, kFileNotFound, c.path, visit, f.once};
                        k.name = std::string(sc.name) + " / " + phase + ": " + kind.name + " " + c.path +
                                 " (" + where + (behind ? ", on the writer's thread" : "") + "), error " +
                                 std::to_string(error) + ", " + mode_name(mode);
                        all.push_back(std::move(k));
                    }
            }
        }
    }
    return all;
}

// ----------------------------------------------------------------- checks

bool is_output(const std::string& rel) { return rel.find(".DIR/") != std::string::npos; }
bool is_picking(const std::string& rel) { return rel.ends_with(".PIK"); }

// A picking file changes in place: what was on disk keeps its header and,
// line by line, the item and price a later version still shows.
bool keeps(const std::string& rel, const Text& before, const Text& after) {
    if (!is_picking(rel)) return after.starts_with(before);
    constexpr size_t kHead = 416, kLine = 68, kKey = 38;
    if (before.size() < kHead) return after.starts_with(before);
    if (after.compare(0, kHead, before, 0, kHead) != 0) return false;
    for (size_t at = kHead; at + kLine <= before.size() && before[at] != '-'; at += kLine)
        if (after.compare(at, kKey, before, at, kKey) != 0) return false;
    return true;
}

// "" when the screens are alike, else the first row that differs.
std::string screen_diff(const ScreenGrid& a, const ScreenGrid& b) {
    for (int r = 0; r < ScreenGrid::kRows; ++r)
        for (int c = 0; c < ScreenGrid::kCols; ++c)
            if (a.char_at(r, c) != b.char_at(r, c) || a.attr_at(r, c) != b.attr_at(r, c))
                return "row " + std::to_string(r) + ": \"" + row_text(a, r) + "\" instead of \"" +
                       row_text(b, r) + "\"";
    return "";
}

size_t phase_index(const Session& s, const std::string& name) {
    for (size_t p = 0; p < s.phases.size(); ++p)
        if (s.phases[p].first == name) return p;
    return s.phases.size();
}

void check(const Case& k, const Session& s, const Session& ref) {
    SCOPED_TRACE(k.name);
    for (const std::string& p : s.problems) ADD_FAILURE() << p;
    EXPECT_EQ(s.at_menu, ref.at_menu) << "ended elsewhere";
    EXPECT_EQ(s.exit_status, ref.exit_status) << "ended otherwise";
    const size_t p = phase_index(s, k.phase);
    ASSERT_EQ(s.phases.size(), ref.phases.size());
    EXPECT_EQ(s.failed_phase, static_cast<int>(p)) << "the failure came elsewhere, or never";
    // Nothing the program only reads is ever changed.
    for (const auto& [rel, bytes] : s.inputs) {
        if (rel == "RPRTSLOG.TMP") continue;
        const auto& end = s.ends.back().files;
        EXPECT_EQ(end.count(rel) ? end.at(rel) : "<gone>", bytes) << rel;
    }

    if (k.expect != Expect::Reported) {
        EXPECT_EQ(s.passes, 0) << "a failure that passes silently went to the error handling";
        for (size_t q = 0; q < s.ends.size(); ++q) {
            EXPECT_EQ(s.ends[q].files, ref.ends[q].files) << "after " << s.phases[q].first;
            EXPECT_EQ(screen_diff(s.ends[q].screen, ref.ends[q].screen), "") << "after " << s.phases[q].first;
        }
        return;
    }
    // Reported on row 24 at once, with the tab-exit text.
    ASSERT_TRUE(s.row24.has_value()) << "never reported";
    const Text tab_exit = Text(kTabExit) + ".";
    if (k.fault.error == kPermissionDenied) {
        EXPECT_EQ(*s.row24, " " + pad("Disk is Write-Protected." + Text(kPressAnyKey), 67) + tab_exit + " ");
        EXPECT_EQ(s.attr1, 7);
        EXPECT_EQ(s.alerts_at_report, 1) << "the write-protected disk sounds the alert and waits";
    } else {
        EXPECT_EQ(*s.row24, " " + pad("Waiting for Access...", 67) + tab_exit + " ");
        EXPECT_EQ(s.attr1, 135);
        EXPECT_EQ(s.attr67, 135);
        EXPECT_EQ(s.alerts_at_report, 0);
    }
    EXPECT_EQ(s.attr68, 2);

    if (k.mode != Mode::Tab) {
        // Retried until it succeeds: everything as in a healthy session.
        EXPECT_EQ(s.cancels, 0);
        if (k.mode == Mode::Cleared) {
            EXPECT_GE(s.retries, 1);
        }
        for (size_t q = 0; q < s.ends.size(); ++q) {
            EXPECT_EQ(s.ends[q].files, ref.ends[q].files) << "after " << s.phases[q].first;
            // Row 24 keeps the last message until something else is written there.
            ScreenGrid screen = s.ends[q].screen;
            if (q == p)
                for (int c = 0; c < ScreenGrid::kCols; ++c) {
                    screen.ch[24 * ScreenGrid::kCols + c] = ref.ends[q].screen.char_at(24, c);
                    screen.attr[24 * ScreenGrid::kCols + c] = ref.ends[q].screen.attr_at(24, c);
                }
            EXPECT_EQ(screen_diff(screen, ref.ends[q].screen), "") << "after " << s.phases[q].first;
        }
        return;
    }
    // Given up with TAB: the cancel was shown, and what was written before
    // the failure is still there when the screen is left.
    EXPECT_GE(s.cancels, 1);
    for (size_t q = 0; q < p; ++q)
        EXPECT_EQ(s.ends[q].files, ref.ends[q].files) << "after " << s.phases[q].first;
    const auto& before = p > 0 ? s.ends[p - 1].files : s.inputs;  // as the phase found them
    for (const auto& [rel, bytes] : s.at_report.files) {
        if (!is_output(rel) || (before.count(rel) && before.at(rel) == bytes)) continue;
        const auto& end = s.ends[p].files;
        EXPECT_TRUE(end.count(rel) && keeps(rel, bytes, end.at(rel)))
            << rel << " lost bytes it held at the failure";
        const auto& healthy = ref.ends[p].files;
        EXPECT_TRUE(healthy.count(rel) && keeps(rel, bytes, healthy.at(rel)))
            << rel << " held bytes of no healthy run";
    }
    // A later phase that starts afresh comes out as in a healthy session.
    for (size_t q = p + 1; q < s.ends.size(); ++q) {
        const Scenario& sc = *k.scenario;
        if (std::find(sc.fresh.begin(), sc.fresh.end(), s.phases[q].first) == sc.fresh.end()) continue;
        auto outputs = [](const std::map<std::string, Text>& files) {
            std::map<std::string, Text> o;
            for (const auto& [rel, bytes] : files)
                if (is_output(rel)) o[rel] = bytes;
            return o;
        };
        EXPECT_EQ(outputs(s.ends[q].files), outputs(ref.ends[q].files)) << "after " << s.phases[q].first;
    }
}

// Each report file a session left ends at an order boundary, at the
// failure and at the end of the faulted phase: whole lines, whole labels,
// whole invoice pages.
void expect_whole_orders(const Case& k, const Session& s) {
    SCOPED_TRACE(k.name);
    const size_t p = phase_index(s, k.phase);
    ASSERT_LT(p, s.ends.size());
    for (const auto* files : {&s.at_report.files, &s.ends[p].files})
        for (const auto& [rel, bytes] : *files) {
            if (!is_output(rel) || bytes == "<directory>" || bytes.empty()) continue;
            EXPECT_TRUE(bytes.ends_with("\r\n")) << rel << " ends inside a line";
            size_t lines = 0;
            for (size_t at = bytes.find("\r\n"); at != Text::npos; at = bytes.find("\r\n", at + 2)) ++lines;
            if (rel.ends_with(".LBL")) {
                EXPECT_EQ(lines % 6, 0u) << rel << " ends inside a label";
            }
            if (rel.ends_with(".ORD")) {
                EXPECT_EQ(lines % kInvoiceLines, 0u) << rel << " ends inside an invoice page";
            }
        }
}

// The START runs with the threads beside the run: those of the matrix above,
// and a run of every seller into one directory, where a seller's final
// write-out is on the writer's thread while the next seller's files are
// created and their headers written beside it.
std::vector<Scenario> writer_scenarios() {
    std::vector<Scenario> all;
    for (Scenario& sc : scenarios())
        if (std::string_view(sc.name) == "START") all.push_back(std::move(sc));
    std::vector<Step> s = {key(ext(scan::F2), "SELLER"), pick("*.SLR"), key("\r"), key(ext(scan::F3))};
    for (char f : {scan::F1, scan::F2, scan::F6, scan::F7, scan::F8, scan::F9}) s.push_back(key(ext(f)));
    s.push_back(key("\t"));
    s.push_back(key(ext(scan::F1)));
    typed(s, "10031994\r\r");
    s.push_back(key(ext(scan::F5), "START all sellers"));
    s.push_back(key(ext(scan::F4), "menu"));
    all.push_back({"START all sellers", s, {"START all sellers"}});
    return all;
}

}  // namespace

TEST(FaultMatrix, EveryFileOperationFailingAnywhereIsReportedRetriedOrGivenUpWithNothingLost) {
    std::map<FsOp, int> rows_of_kind;
    size_t rows = 0;
    for (const Scenario& sc : scenarios()) {
        const Session healthy = run_session(sc);
        ASSERT_TRUE(healthy.problems.empty()) << sc.name << ": " << healthy.problems.front();
        ASSERT_EQ(healthy.passes, 0) << sc.name;
        std::map<std::string, Session> like_missing;  // references of the day-file cases
        for (const Case& k : cases(sc, healthy)) {
            const Session* ref = &healthy;
            if (k.like) {
                std::string key = k.like->path + "/" + std::to_string(k.like->after) +
                                  (k.like->once ? "/once" : "") + "/" + mode_name(k.mode);
                auto it = like_missing.find(key);
                if (it == like_missing.end())
                    it = like_missing.emplace(key, run_session(sc, &*k.like, k.mode, k.phase)).first;
                ref = &it->second;
            }
            check(k, run_session(sc, &k.fault, k.mode, k.phase), *ref);
            ++rows_of_kind[k.fault.op];
            ++rows;
        }
    }
    for (const Kind& kind : kKinds)
        if (kind.required) {
            EXPECT_GT(rows_of_kind[kind.op], 0) << "no case fails to " << kind.name;
        }
    std::cout << "[ fault matrix ] " << rows << " cases\n";
}

// The same START runs with the threads beside the run: the day files read
// ahead, and the write-outs due on size or time and the seller's final
// write-out made on the writer's thread. Every report file operation that
// thread makes fails in turn, as above; the fault counts the file's
// operations on either thread, so where a retry meets it again it fails on
// the run's thread too. It is told at the next write-out and then met as
// any failure is: retried until it succeeds, every file then as in a healthy
// session, or given up with TAB with every file closed, each file ending at
// an order boundary and nothing written before the failure lost.
TEST(FaultMatrix, WriteOutsFailingOnTheWritersThreadAreToldAtTheNextWriteOutWithNothingLost) {
    size_t rows = 0;
    for (const Scenario& sc : writer_scenarios()) {
        const Session alone = run_session(sc);
        const Session healthy = run_session(sc, nullptr, Mode::Once, "", true);
        ASSERT_TRUE(healthy.problems.empty()) << sc.name << ": " << healthy.problems.front();
        ASSERT_EQ(healthy.passes, 0) << sc.name;
        // The threads change nothing the user sees or the disk holds.
        ASSERT_EQ(healthy.ends.size(), alone.ends.size()) << sc.name;
        for (size_t q = 0; q < healthy.ends.size(); ++q) {
            const std::string when = std::string(sc.name) + ", after " + healthy.phases[q].first;
            EXPECT_EQ(healthy.ends[q].files, alone.ends[q].files) << when;
            EXPECT_EQ(screen_diff(healthy.ends[q].screen, alone.ends[q].screen), "") << when;
        }
        const std::vector<Case> faulted = cases(sc, healthy, true);
        for (const std::string& phase : sc.faulted) {
            EXPECT_TRUE(std::any_of(faulted.begin(), faulted.end(), [&](const Case& k) { return k.phase == phase; }))
                << "nothing was written on the writer's thread in " << phase;
        }
        for (const Case& k : faulted) {
            const Session s = run_session(sc, &k.fault, k.mode, k.phase, true);
            // The fault struck on the writer's thread first.
            int seen = 0;
            const auto struck = std::find_if(s.calls.begin(), s.calls.end(), [&](const FakeFileSystem::Call& c) {
                return c.op == k.fault.op && to_upper(c.path).find(to_upper(k.fault.path)) != Text::npos &&
                       seen++ == k.fault.after;
            });
            EXPECT_TRUE(struck != s.calls.end() && struck->beside) << k.name << ": not on the writer's thread";
            check(k, s, healthy);
            expect_whole_orders(k, s);
        }
        rows += faulted.size();
    }
    std::cout << "[ fault matrix ] " << rows << " cases on the writer's thread\n";
}
