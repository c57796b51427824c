// Report output of a run: whole orders are gathered per file and written in
// large blocks, so that a report file on disk always ends at an order
// boundary. Everything gathered is written out at every pause question,
// quit, failure, seller end and run end, and while unwinding.
#pragma once
#include <string_view>
#include <vector>

#include "core/text.h"
#include "engine/error_recovery.h"
#include "reports/picking_table.h"

namespace qvx {

struct App;

class ReportFiles {
public:
    static constexpr size_t kFlushBytes = 1 << 20;

    // The buffer of a file; two names of one file share one buffer, so their
    // lines keep the order in which they were written.
    int buffer_for(std::string_view path);
    Text& data(int id) { return bufs_[id].data; }

    // The order in progress is whole: buffers past kFlushBytes are written.
    void commit(App& app);
    // The order in progress is dropped from every buffer and the picking table.
    void rollback();
    // Everything written out now (the picking table too, unless an order is
    // half merged into it).
    void flush_all(App& app);
    // While unwinding: the whole orders gathered, in single attempts.
    void emergency_flush(App& app) noexcept;
    // A file created anew loses what was gathered for it.
    void discard(std::string_view path);
    void reset();

    PickingTable picking;
    bool flushing = false;  // a write-out is under way

private:
    struct Buffer {
        Text path, key, data;
        size_t committed = 0;
    };
    bool flush_buffer(App& app, Buffer& b, bool once);
    std::vector<Buffer> bufs_;
};

// Shows pending figures and writes out what is gathered before a failure is
// reported (unless a write-out itself failed).
void before_error_report(App& app);

// A file operation of a run through the program-wide error handling: true on
// success, false when the user gave it up with TAB.
template <class Op>
bool run_guarded(App& app, Op&& op) {
    int e = op();
    if (e == 0) return true;
    before_error_report(app);
    for (;;) {
        if (!handle_error(app, e)) return false;
        e = op();
        if (e == 0) return true;
    }
}

// Output directory + "\" + name, trailing blanks removed from both.
Text output_path(const App& app, std::string_view name);
// Opens the file for writing (truncating it) and closes it.
bool create_empty(App& app, std::string_view path);
// Creates the file anew holding bytes.
bool write_file(App& app, std::string_view path, std::string_view bytes);
// Appends bytes at the file's end (creating it when missing); once: a single
// attempt without error handling.
bool append_file(App& app, std::string_view path, std::string_view bytes, bool once = false);

}  // namespace qvx
