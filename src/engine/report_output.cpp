// Gathered report output and the whole-file operations of a run.
#include "engine/report_output.h"

#include "core/app.h"
#include "engine/status_panel.h"

namespace qvx {

namespace {

// Marks a write-out in progress for its lifetime.
struct Flushing {
    // Saves the earlier value instead of assuming false, so an inner write-out ending inside an
    // outer one leaves the flag set.
    explicit Flushing(ReportFiles& f) : files(f), was(f.flushing) { f.flushing = true; }
    ~Flushing() { files.flushing = was; }
    ReportFiles& files;
    bool was;
};

}  // namespace

// The id is an index into bufs_, which only grows until reset, so ids stay valid meanwhile. A new
// buffer may move the others, so a reference from data() must not be held across this call.
int ReportFiles::buffer_for(std::string_view path) {
    Text key = to_upper(path);
    for (size_t i = 0; i < bufs_.size(); ++i)
        if (bufs_[i].key == key) return static_cast<int>(i);
    bufs_.push_back({Text(path), key, {}, 0});
    return static_cast<int>(bufs_.size() - 1);
}

bool ReportFiles::flush_buffer(App& app, Buffer& b, bool once) {
    if (b.committed == 0) return true;
    // Only the committed front part goes out; the order in progress stays behind. With 1200 bytes
    // gathered and 1000 committed, 200 remain and committed becomes 0.
    bool ok = append_file(app, b.path, std::string_view(b.data).substr(0, b.committed), once);
    if (ok || !once) {  // written, or given up by the user: not saved
        b.data.erase(0, b.committed);
        b.committed = 0;
    }
    return ok;
}

void ReportFiles::commit(App& app) {
    Flushing f(*this);
    for (Buffer& b : bufs_) {
        // Moves the order boundary to the end of the data, so this must run only between orders.
        // Smaller buffers just keep gathering.
        b.committed = b.data.size();
        if (b.committed >= kFlushBytes) flush_buffer(app, b, false);
    }
    if (picking.active()) picking.commit(app);
}

void ReportFiles::rollback() {
    for (Buffer& b : bufs_) b.data.resize(b.committed);
    if (picking.active()) picking.rollback();
}

void ReportFiles::flush_all(App& app) {
    Flushing f(*this);
    for (Buffer& b : bufs_) flush_buffer(app, b, false);
    if (picking.active() && !picking.in_order()) picking.flush(app);
}

void ReportFiles::emergency_flush(App& app) noexcept {
    try {
        Flushing f(*this);
        // Must come before the writes, so that the tail of an unfinished order is cut off first.
        rollback();
        for (Buffer& b : bufs_) flush_buffer(app, b, true);
        if (picking.active()) picking.flush(app, true);
    } catch (...) {
        // Nothing more can be saved while unwinding.
    }
}

void ReportFiles::discard(std::string_view path) {
    Text key = to_upper(path);
    for (Buffer& b : bufs_)
        if (b.key == key) {
            // The buffer is emptied but keeps its slot, so ids already handed out still fit.
            // Clearing committed matters too: rollback would otherwise stretch the data back to
            // the old length.
            Text().swap(b.data);
            b.committed = 0;
        }
}

void ReportFiles::reset() {
    bufs_.clear();
    picking.stop();
    flushing = false;
}

void before_error_report(App& app) {
    sync_status_panel(app);
    // A write failing inside a write-out arrives here again through run_guarded; without the flag
    // it would start flushing the same buffers anew.
    if (!app.run.files.flushing) app.run.files.flush_all(app);
}

Text output_path(const App& app, std::string_view name) {
    return trim_right(app.settings.output_dir) + "\\" + trim_right(name);
}

bool create_empty(App& app, std::string_view path) { return write_file(app, path, {}); }

bool write_file(App& app, std::string_view path, std::string_view bytes) {
    // Done before opening, since lines gathered for the old file would otherwise be appended to
    // the new one later.
    app.run.files.discard(path);
    FileSystem& fs = app.platform.fs;
    std::unique_ptr<File> f;
    if (!run_guarded(app, [&] { return fs.open(path, OpenMode::Write, &f); })) return false;
    bool ok = bytes.empty() || run_guarded(app, [&] {
        // A retry after a partial write starts again at the beginning.
        if (int e = f->seek(0)) return e;
        return f->write(bytes.data(), bytes.size());
    });
    ok = ok && run_guarded(app, [&] { return f->close(); });
    f->close();
    return ok;
}

bool append_file(App& app, std::string_view path, std::string_view bytes, bool once) {
    FileSystem& fs = app.platform.fs;
    // With once set, the error handling is bypassed, so nothing is asked or retried while
    // unwinding.
    auto attempt = [&](auto&& op) { return once ? op() == kOk : run_guarded(app, op); };
    std::unique_ptr<File> f;
    if (!attempt([&] { return fs.open(path, OpenMode::ReadWrite, &f); })) return false;
    uint64_t end = 0;
    bool ok = attempt([&] { return f->length(&end); });
    // Written at the end found on opening, so a retry after a partial write
    // overwrites the part instead of appending it twice.
    ok = ok && attempt([&] {
        if (int e = f->seek(end)) return e;
        return f->write(bytes.data(), bytes.size());
    });
    ok = ok && attempt([&] { return f->close(); });
    f->close();
    return ok;
}

}  // namespace qvx
