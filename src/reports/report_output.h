// Report output of a run. Each report file's output is gathered in whole
// orders, and a write-out puts every file's gathered orders on disk in one
// step, on size or on time, so on a healthy disk the files advance together:
// at any stop they end at the same order boundary. A file that fails is cut
// back to where its step began, in that file only: the other files' parts of
// the step stand. A file whose failure the user gave up with TAB keeps its
// gathered orders and is tried again, without a message, while the others
// go on; when it comes back it catches up.
#pragma once
#include <algorithm>
#include <cstdint>
#include <exception>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "reports/picking_table.h"
#include "reports/write_behind.h"
#include "screen/error_recovery.h"

namespace qvx {

class FileSystem;
struct Console;
struct RunGuard;
struct Settings;
struct StatusPanel;

class ReportFiles {
public:
    // Gathered bytes that call for a write-out: not many, so that they are
    // still in the cache when the writer copies them (a one-seller year ran
    // about a quarter faster on its median at 2 MiB than at 8); but every
    // write-out also rewrites the picking lines changed since the last, and
    // with many items those spread through the whole file, so a write-out
    // waits for at least as many bytes as the picking file has lines.
    static constexpr size_t kWriteOutBytes = 2 << 20;
    static constexpr size_t kMostWriteOutBytes = 8 << 20;
    // The first write-outs of a run are smaller: the first holds one order,
    // and each later one is due when as much is gathered as the run has
    // written, so that a disk with little room left keeps about half of what
    // would have fitted on it, or more.
    static constexpr size_t kFirstWriteOutBytes = 1;
    static constexpr size_t kFirstRoomBytes = 256 << 10;
    static constexpr size_t kOrderRoomBytes = 64 << 10;  // room for an order's output on top of a write-out
    static constexpr int64_t kWriteOutMs = 250;        // the longest a whole order waits for the disk
    // Kept for the files the user gave up; when they hold more, the disk is
    // asked again, and then the user, before an order is dropped from them.
    static constexpr size_t kHeldBytes = 16 << 20;

    // A report file, created anew with head at the next write-out; the same
    // file under another name shares one buffer, so its lines keep the order
    // in which they were written. whole_run: the file outlives the seller.
    int create(std::string_view path, std::string_view head = {}, bool whole_run = false);
    Text& data(int id) { return outs_[static_cast<size_t>(id)].data; }
    int find(std::string_view path) const;  // the id of a report file, or -1

    // The order in progress is whole (written out when due), or is dropped
    // from every buffer and the picking table. A file given up whose hold is
    // full drops the order after the disk and then the user were asked:
    // dropped() and picking_dropped() tell which files the last commit left
    // without it.
    void commit(const RunGuard& g);
    void rollback();
    bool dropped(int id) const { return id >= 0 && outs_[static_cast<size_t>(id)].dropped; }
    bool picking_dropped() const { return picking_dropped_; }
    // Write-outs on size or on time go to a thread of their own with fs, a
    // file system for it alone (null: they stay on this thread). One is in
    // flight at most; what it writes is taken out of the buffers, so the run
    // goes on gathering. Its failure is met at the next write-out, which
    // reports it and retries as a write-out on this thread.
    void write_behind(std::unique_ptr<FileSystem> fs) { writer_.start(std::move(fs)); }
    // A write-out when the gathered output is large or old enough, on the
    // writer's thread when there is one.
    void write_out_when_due(const RunGuard& g);
    // Every file's whole orders to disk in one step, through the error
    // handling; false when the user gave a failure up (that file's orders
    // stay gathered). The files given up before are tried again too, without
    // a message, unless with_refused is false.
    // Here: on this thread, once a step in flight is done and its failure
    // told. Behind: on the writer's thread, when there is one. Beside: on
    // this thread while a step in flight goes on, when it holds none of the
    // files (a seller's headers beside the last seller's final write-out); a
    // failure is told once the step in flight is done.
    enum class Where { Here, Behind, Beside };
    bool write_out(const RunGuard& g, bool with_refused = true, Where where = Where::Here);
    // While unwinding: the whole orders gathered, in one attempt.
    void emergency_write_out(FileSystem& fs) noexcept;
    // The seller's files are complete: written out, and their buffers given
    // back once they are on disk (a file given up keeps its buffer for later
    // write-outs, which the next seller's files then join). The write-out
    // goes to the writer's thread when there is one, while the next seller
    // begins; its failure is told at the next write-out that waits for it.
    // The ids of the files that stay (whole-run files) may change: find them
    // again.
    void end_seller(const RunGuard& g);
    // Waits for a step in flight that writes a file whose path begins with
    // prefix (a file or a directory + "\\"), before it is created or
    // deleted on this thread; its failure is told at the next write-out.
    void wait_for(std::string_view prefix);
    void reset();
    void set_hold(size_t bytes) { hold_ = bytes; }  // kHeldBytes unless a test makes it small
    bool writing() const { return writing_; }
    bool refused() const;  // some file's failure was given up and it is not on disk yet

    PickingTable picking;  // the current seller's

private:
    struct Output {
        Text path, key;
        Text data;               // gathered: whole orders up to committed, then the order in progress
        Text spare;              // the other buffer: data's goes with a step, this takes the rest
        size_t committed = 0;
        uint64_t disk = 0;       // bytes of the file on disk, as the run wrote them
        bool fresh = true;       // to be created anew at the next write-out
        bool whole_run = false;  // kept from seller to seller
        bool done = false;       // complete: the buffer goes once it is on disk
        bool refused = false;    // its failure was given up: tried again without a message
        bool failed = false;     // the last attempt at it failed
        bool dropped = false;    // the last commit dropped the order from it
        bool flying = false;     // in the step in flight: its entry stays where it is
        bool pending() const { return fresh || committed > 0; }
    };
    // A picking table with what the output layer knows of it.
    struct Table {
        PickingTable* table;
        bool* refused;
        bool* failed;
    };
    // One file of a step: opened first, then written, then closed. What it
    // writes is the step's own, so another thread can write it.
    struct Target {
        int out = -1;    // of outs_, or
        int table = -1;  // of tables()
        Text path;       // of an output, which writes
        OpenMode mode = OpenMode::Write;
        uint64_t disk = 0;
        Text bytes;                     // its whole orders, taken out of its buffer
        PickingTable::Changes changes;  // or the table's
        std::unique_ptr<File> file;
        uint64_t at = 0;  // where the step's bytes begin
        int error = 0;
    };
    struct Step {
        std::vector<Target> targets;
        size_t count = 0;           // of targets in use (the others are kept for their buffers)
        size_t held = 0;            // bytes of the files given up
        size_t bytes = 0;           // output bytes
        std::exception_ptr thrown;  // by the writer's thread
    };
    void release_done();
    std::vector<Table> tables();
    bool pending(bool with_refused) const;
    size_t ready() const;  // whole orders' bytes gathered in the files not given up
    size_t held() const;   // bytes gathered for the files given up
    bool hold_full() const { return held() > hold_; }
    bool make_room(const RunGuard& g);
    // One attempt at every pending file (those given up only with_refused):
    // the error of the first file not given up that failed, or 0.
    int write_step(FileSystem& fs, bool with_refused);
    // A step in three parts: what it writes is taken out, it is written
    // (on either thread), and its outcome is taken back.
    void prepare_step(Step& step, bool with_refused);
    static void execute_step(Step& step, FileSystem& fs);
    static int write_output(File& f, const Target& t, uint64_t* at);
    int finish_step(Step& step);
    // Some file a step would write now is in the step in flight.
    bool touches_flight(bool with_refused) const;
    // The step in flight done and taken back; its error waits for settle().
    void finish_flight();
    // That, and its failure reported and retried as write_out() does: false
    // when the user gave it up.
    bool settle(const RunGuard& g);
    void give_up_failed();

    std::vector<Output> outs_;
    // Buffers of complete files, kept for the next seller's file of the same
    // kind: one pair each, so memory stays as one seller's needs.
    struct Spare {
        Text ext, data, other;  // emptied
    };
    std::vector<Spare> spare_;
    // Earlier sellers' picking files not yet on disk: each was given up.
    // The last seller's picking file while its final write-out is in flight
    // is one too, until it is done.
    struct Closed {
        PickingTable table;
        bool refused = true, failed = false;
        bool flying = false;
    };
    std::vector<Closed> closed_;
    bool picking_refused_ = false, picking_failed_ = false, picking_dropped_ = false;
    bool picking_flying_ = false;
    bool writing_ = false;
    size_t hold_ = kHeldBytes;
    bool may_drop_ = false;     // the user gave up at a full hold: orders are dropped until the next attempt
    int refused_error_ = 0;     // the error of the last file given up that failed again
    bool first_order_ = true;   // no order of the run committed yet
    int64_t last_write_ms_ = 0, last_retry_ms_ = 0;
    size_t write_out_bytes_ = kFirstWriteOutBytes;  // gathered bytes that call for the next write-out
    // The most a write-out waits for: kWriteOutBytes, or the picking file's
    // lines up to kMostWriteOutBytes, which bounds what is held in memory.
    size_t most_write_out_bytes() const {
        return static_cast<size_t>(std::clamp<uint64_t>(picking.line_bytes(), kWriteOutBytes, kMostWriteOutBytes));
    }
    // The room a file's buffer takes for its part of a write-out of
    // step_bytes, from its part of a step of total bytes.
    static size_t gathering_room(size_t part, size_t total, size_t step_bytes);
    // The other buffer of o, empty, given that room.
    void make_gathering_room(Output& o, size_t room);
    size_t written_ = 0;                            // by the run's write-outs
    Step step_;                  // the last step on this thread
    Step flight_;                // the last step on the writer's, or the one in flight
    bool in_flight_ = false;     // flight_ is with the writer
    int flight_error_ = 0;       // of the step in flight, not reported yet
    size_t flight_held_ = 0;     // bytes of the files given up in the step in flight
    size_t flight_bytes_ = 0;    // output bytes of the step in flight
    WriteBehind writer_;         // last: stopped first
};

// Row 24 while a day is read: the day file, and places for the order number
// and the output written.
struct DayLine {
    Text path;           // relative path of the current day file
    bool shown = false;  // row 24 shows the day being read
};

// What the file operations of a run go through when they fail: the console
// that reports the failure, what is brought up to date before it is reported
// (the STATUS panel and the report files, the picking table included, whose
// reads go this way too), and the day line put back after a wait.
struct RunGuard {
    Console& con;
    ReportFiles& files;
    StatusPanel& status;
    DayLine& day_line;
};

// Shows pending figures and writes out what is gathered before a failure is
// reported (unless a write-out itself failed); the files given up wait for
// their next try on time.
void before_error_report(const RunGuard& g);

// Row 24 while a day is read: the day file, and places for the order number
// and the output written.
void show_day_line(Console& con, DayLine& line);
// Puts the day being read back on row 24 once a wait of the error handling
// there has ended (nothing while no day line is shown).
void after_error_wait(Console& con, DayLine& line);

// A file operation of a run through the program-wide error handling: true on
// success, false when the user gave it up with TAB.
template <class Op>
bool run_guarded(const RunGuard& g, Op&& op) {
    int e = op();
    if (e == 0) return true;
    before_error_report(g);
    for (;;) {
        if (!handle_error(g.con, e)) {
            after_error_wait(g.con, g.day_line);
            return false;
        }
        e = op();
        if (e == 0) {
            after_error_wait(g.con, g.day_line);
            return true;
        }
    }
}

// Output directory + "\" + name, trailing blanks removed from both.
Text output_path(const Settings& s, std::string_view name);
// Opens the file for writing (truncating it) and closes it.
bool create_empty(const RunGuard& g, std::string_view path);

}  // namespace qvx
