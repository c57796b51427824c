// Gathered report output, its write-outs and the whole-file operations of a run.
#include "reports/report_output.h"

#include <algorithm>

#include "reports/status_panel.h"
#include "screen/console.h"
#include "settings/settings_state.h"

namespace qvx {

namespace {

// Marks a write-out in progress for its lifetime.
struct Writing {
    explicit Writing(bool& flag) : flag_(flag), was_(flag) { flag = true; }
    ~Writing() { flag_ = was_; }
    bool& flag_;
    bool was_;
};

std::string_view extension(std::string_view key) {
    size_t dot = key.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view() : key.substr(dot);
}

}  // namespace

int ReportFiles::create(std::string_view path, std::string_view head, bool whole_run) {
    Text key = to_upper(path);
    size_t i = 0;
    while (i < outs_.size() && outs_[i].key != key) ++i;
    if (i == outs_.size()) {
        outs_.push_back({Text(path), key, {}, 0, 0, true, false});
        for (auto& [ext, buf] : spare_)
            if (ext == extension(key)) outs_.back().data.swap(buf);  // grown already
    }
    Output& o = outs_[i];
    // A first room; the buffer doubles as a write-out gathers more and is
    // kept for the next seller's file of the same kind. Taking all a
    // write-out may gather at once costs every run that makes small files.
    if (o.data.capacity() < kFirstRoomBytes) o.data.reserve(kFirstRoomBytes);
    o.data.assign(head);
    o.committed = o.data.size();
    o.disk = 0;
    o.fresh = true;
    o.done = false;
    o.whole_run = o.whole_run || whole_run;
    return static_cast<int>(i);
}

int ReportFiles::find(std::string_view path) const {
    Text key = to_upper(path);
    for (size_t i = 0; i < outs_.size(); ++i)
        if (outs_[i].key == key) return static_cast<int>(i);
    return -1;
}

bool ReportFiles::pending() const {
    for (const Output& o : outs_)
        if (o.pending()) return true;
    return !closed_.empty() || picking.pending();
}

size_t ReportFiles::ready() const {
    size_t n = 0;
    for (const Output& o : outs_) n += o.committed;
    return n;
}

size_t ReportFiles::gathered() const {
    size_t n = picking.held_bytes();
    for (const PickingTable& t : closed_) n += t.held_bytes();
    for (const Output& o : outs_) n += o.data.size();
    return n;
}

void ReportFiles::commit(const RunGuard& g) {
    // While the disk refuses the output, as much is kept as memory allows;
    // the orders beyond that are not saved, in any file.
    if (refused_ && gathered() > kHeldBytes) {
        rollback();
    } else {
        for (Output& o : outs_) o.committed = o.data.size();
        picking.commit();
    }
    write_out_when_due(g);
}

void ReportFiles::rollback() {
    for (Output& o : outs_) o.data.resize(o.committed);
    picking.rollback();
}

void ReportFiles::write_out_when_due(const RunGuard& g) {
    int64_t since = g.con.platform.clock.monotonic_ms() - last_write_ms_;
    bool due;
    if (refused_) {
        due = since >= kWriteOutMs;  // a refusing disk is asked again on time only
    } else {
        due = ready() >= write_out_bytes_ || picking.over_budget() || (since >= kWriteOutMs && pending());
    }
    if (due) write_out(g);
}

bool ReportFiles::write_out(const RunGuard& g) {
    last_write_ms_ = g.con.platform.clock.monotonic_ms();
    if (!pending()) {
        refused_ = false;
        return true;
    }
    Writing w(writing_);
    FileSystem& fs = g.con.platform.fs;
    const size_t bytes = ready();
    bool ok = run_guarded(g, [&] { return write_step(fs); });
    refused_ = !ok;
    if (ok) {
        written_ += bytes;
        write_out_bytes_ = std::clamp(written_, kFirstWriteOutBytes, kWriteOutBytes);
    }
    last_write_ms_ = g.con.platform.clock.monotonic_ms();
    return ok;
}

void ReportFiles::emergency_write_out(FileSystem& fs) noexcept {
    try {
        Writing w(writing_);
        rollback();
        if (pending()) (void)write_step(fs);
    } catch (...) {
        // Nothing more can be saved while unwinding.
    }
}

void ReportFiles::end_seller(const RunGuard& g) {
    for (Output& o : outs_) o.committed = o.data.size();  // the closing blocks are whole
    picking.commit();
    for (Output& o : outs_) o.done = !o.whole_run;
    write_out(g);
    release_done();
    std::erase_if(outs_, [](const Output& o) { return o.done && !o.pending(); });
    if (picking.pending()) {
        picking.shed();
        closed_.push_back(std::move(picking));
    }
    picking = PickingTable();
}

void ReportFiles::release_done() {
    for (Output& o : outs_) {
        if (!o.done || o.pending() || o.data.capacity() == 0) continue;
        o.data.clear();
        Text ext(extension(o.key));
        auto it = std::find_if(spare_.begin(), spare_.end(), [&](const auto& s) { return s.first == ext; });
        if (it == spare_.end()) {
            spare_.emplace_back(ext, Text());
            it = spare_.end() - 1;
        }
        if (o.data.capacity() > it->second.capacity()) it->second.swap(o.data);
        Text().swap(o.data);
    }
}

void ReportFiles::reset() {
    outs_.clear();
    spare_.clear();
    closed_.clear();
    picking.stop();
    writing_ = refused_ = false;
    last_write_ms_ = 0;
    write_out_bytes_ = kFirstWriteOutBytes;
    written_ = 0;
}

int ReportFiles::write_step(FileSystem& fs) {
    std::vector<Written> done;
    std::vector<std::pair<PickingTable*, PickingTable::PutBack>> tables;
    auto undo = [&] {
        for (const auto& [t, back] : tables) t->put_back(fs, back);
        for (const Written& w : done) cut_back(fs, outs_[w.out].path, w.at);
    };
    for (size_t i = 0; i < outs_.size(); ++i) {
        if (!outs_[i].pending()) continue;
        uint64_t at = 0;
        if (int e = write_output(fs, outs_[i], &at)) {
            undo();
            return e;
        }
        done.push_back({i, at});
    }
    // The picking files last: each puts itself back when it fails.
    std::vector<PickingTable*> all;
    for (PickingTable& t : closed_) all.push_back(&t);
    if (picking.pending()) all.push_back(&picking);
    for (PickingTable* t : all) {
        PickingTable::PutBack back;
        if (int e = t->write_out(fs, &back)) {
            undo();
            return e;
        }
        tables.emplace_back(t, std::move(back));
    }
    for (const Written& w : done) {
        Output& o = outs_[w.out];
        o.disk = w.at + o.committed;
        o.data.erase(0, o.committed);
        o.committed = 0;
        o.fresh = false;
    }
    for (PickingTable* t : all) t->written();
    closed_.clear();
    release_done();
    return kOk;
}

int ReportFiles::write_output(FileSystem& fs, const Output& o, uint64_t* at) {
    std::unique_ptr<File> f;
    if (int e = fs.open(o.path, o.fresh ? OpenMode::Write : OpenMode::ReadWrite, &f)) return e;
    uint64_t len = 0;
    if (int e = f->length(&len)) {
        f->close();  // nothing is known of the file yet: it stays as it is
        return e;
    }
    // Written where the run's bytes end; a file cut behind the run's back is
    // continued at its end, without a gap.
    const uint64_t pos = std::min(len, o.disk);
    int e = len > pos ? f->truncate(pos) : kOk;
    if (!e && o.committed > 0) e = f->seek(pos);
    if (!e && o.committed > 0) e = f->write(o.data.data(), o.committed);
    if (e) {
        f->truncate(pos);  // a short write leaves nothing of the step
        f->close();
        return e;
    }
    if (int c = f->close()) {
        cut_back(fs, o.path, pos);
        return c;
    }
    *at = pos;
    return kOk;
}

int cut_back(FileSystem& fs, std::string_view path, uint64_t length) {
    std::unique_ptr<File> f;
    if (int e = fs.open(path, OpenMode::ReadWrite, &f)) return e;
    int e = f->truncate(length);
    int c = f->close();
    return e ? e : c;
}

void before_error_report(const RunGuard& g) {
    sync_status_panel(g.con, g.status);
    if (!g.files.writing() && !g.files.refused()) g.files.write_out(g);
}

Text output_path(const Settings& s, std::string_view name) {
    return trim_right(s.output_dir) + "\\" + trim_right(name);
}

bool create_empty(const RunGuard& g, std::string_view path) {
    FileSystem& fs = g.con.platform.fs;
    std::unique_ptr<File> f;
    if (!run_guarded(g, [&] { return fs.open(path, OpenMode::Write, &f); })) return false;
    bool ok = run_guarded(g, [&] { return f->close(); });
    f->close();
    return ok;
}

}  // namespace qvx
