// Report output of a run. Each report file's output is gathered in whole
// orders, and a write-out puts every file's gathered orders on disk in one
// step, on size or on time, so the files advance together: at any stop they
// end at the same order boundary. A step that fails is cut back in every
// file before the failure is reported, and what it held stays gathered for
// the next write-out.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "reports/picking_table.h"
#include "screen/error_recovery.h"

namespace qvx {

class FileSystem;
struct Console;
struct RunGuard;
struct Settings;
struct StatusPanel;

class ReportFiles {
public:
    // Gathered bytes that call for a write-out: every write-out also rewrites
    // the picking lines changed since the last, so they are not made small.
    static constexpr size_t kWriteOutBytes = 8 << 20;
    // The first write-outs of a run are smaller: each is due when as much is
    // gathered as the run has written, so that a disk with little room left
    // keeps about half of what would have fitted on it, or more.
    static constexpr size_t kFirstWriteOutBytes = 64 << 10;
    static constexpr size_t kFirstRoomBytes = 256 << 10;
    static constexpr int64_t kWriteOutMs = 250;        // the longest a whole order waits for the disk
    // Kept for a disk that refuses writes; further orders are then not kept.
    static constexpr size_t kHeldBytes = 16 << 20;

    // A report file, created anew with head at the next write-out; the same
    // file under another name shares one buffer, so its lines keep the order
    // in which they were written. whole_run: the file outlives the seller.
    int create(std::string_view path, std::string_view head = {}, bool whole_run = false);
    Text& data(int id) { return outs_[static_cast<size_t>(id)].data; }
    int find(std::string_view path) const;  // the id of a report file, or -1

    // The order in progress is whole (written out when due), or is dropped
    // from every buffer and the picking table.
    void commit(const RunGuard& g);
    void rollback();
    // A write-out when the gathered output is large or old enough.
    void write_out_when_due(const RunGuard& g);
    // Every file's whole orders to disk in one step, through the error
    // handling; false when the user gave it up (the orders stay gathered).
    bool write_out(const RunGuard& g);
    // While unwinding: the whole orders gathered, in one attempt.
    void emergency_write_out(FileSystem& fs) noexcept;
    // The seller's files are complete: written out, and their buffers given
    // back once they are on disk (a write-out given up keeps them for later
    // write-outs, which the next seller's files then join). The ids of the
    // files that stay (whole-run files) may change: find them again.
    void end_seller(const RunGuard& g);
    void reset();
    bool writing() const { return writing_; }
    bool refused() const { return refused_; }  // the last write-out was given up

    PickingTable picking;  // the current seller's

private:
    struct Output {
        Text path, key;
        Text data;               // gathered: whole orders up to committed, then the order in progress
        size_t committed = 0;
        uint64_t disk = 0;       // bytes of the file on disk, as the run wrote them
        bool fresh = true;       // to be created anew at the next write-out
        bool whole_run = false;  // kept from seller to seller
        bool done = false;       // complete: the buffer goes once it is on disk
        bool pending() const { return fresh || committed > 0; }
    };
    struct Written {
        size_t out;
        uint64_t at;  // where the step's bytes begin
    };
    void release_done();
    bool pending() const;
    size_t gathered() const;
    size_t ready() const;  // whole orders' bytes gathered in the report files
    int write_step(FileSystem& fs);
    int write_output(FileSystem& fs, const Output& o, uint64_t* at);

    std::vector<Output> outs_;
    // Buffers of complete files, kept for the next seller's file of the same
    // kind: one each, so memory stays as one seller's needs.
    std::vector<std::pair<Text, Text>> spare_;  // extension, emptied buffer
    std::vector<PickingTable> closed_;  // earlier sellers' picking files not yet on disk
    bool writing_ = false;
    bool refused_ = false;  // the last write-out was given up
    int64_t last_write_ms_ = 0;
    size_t write_out_bytes_ = kFirstWriteOutBytes;  // gathered bytes that call for the next write-out
    size_t written_ = 0;                            // by the run's write-outs
};

// What the file operations of a run go through when they fail: the console
// that reports the failure, and what is brought up to date before it is
// reported: the STATUS panel and the report files (the picking table
// included, whose reads go this way too).
struct RunGuard {
    Console& con;
    ReportFiles& files;
    StatusPanel& status;
};

// Shows pending figures and writes out what is gathered before a failure is
// reported (unless a write-out itself failed, or the disk refused the last).
void before_error_report(const RunGuard& g);

// A file operation of a run through the program-wide error handling: true on
// success, false when the user gave it up with TAB.
template <class Op>
bool run_guarded(const RunGuard& g, Op&& op) {
    int e = op();
    if (e == 0) return true;
    before_error_report(g);
    for (;;) {
        if (!handle_error(g.con, e)) return false;
        e = op();
        if (e == 0) return true;
    }
}

// Output directory + "\" + name, trailing blanks removed from both.
Text output_path(const Settings& s, std::string_view name);
// Opens the file for writing (truncating it) and closes it.
bool create_empty(const RunGuard& g, std::string_view path);

// Cuts the file back to length bytes: a write that failed half way leaves
// nothing of itself. Best effort; the error of the cut, or 0.
int cut_back(FileSystem& fs, std::string_view path, uint64_t length);

}  // namespace qvx
