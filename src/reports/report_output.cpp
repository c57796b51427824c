// Gathered report output, its write-outs and the whole-file operations of a run.
#include "reports/report_output.h"

#include <algorithm>
#include <bit>
#include <span>
#include <utility>

#include "reports/status_panel.h"
#include "screen/console.h"
#include "screen/print.h"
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
    if (i < outs_.size() && outs_[i].flying) finish_flight();  // the same file: its last step first
    if (i == outs_.size()) {
        outs_.push_back({Text(path), key, {}, {}, 0, 0, true, false});
        for (Spare& sp : spare_)
            if (sp.ext == extension(key)) {  // grown already
                outs_.back().data.swap(sp.data);
                outs_.back().spare.swap(sp.other);
            }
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
    o.done = o.refused = o.failed = o.dropped = false;
    o.whole_run = o.whole_run || whole_run;
    return static_cast<int>(i);
}

int ReportFiles::find(std::string_view path) const {
    Text key = to_upper(path);
    for (size_t i = 0; i < outs_.size(); ++i)
        if (outs_[i].key == key) return static_cast<int>(i);
    return -1;
}

std::vector<ReportFiles::Table> ReportFiles::tables() {
    std::vector<Table> all;
    for (Closed& c : closed_) all.push_back({&c.table, &c.refused, &c.failed});
    all.push_back({&picking, &picking_refused_, &picking_failed_});
    return all;
}

bool ReportFiles::pending(bool with_refused) const {
    for (const Output& o : outs_)
        if (o.pending() && (with_refused || !o.refused)) return true;
    if (with_refused && !closed_.empty()) return true;
    return picking.pending() && (with_refused || !picking_refused_);
}

bool ReportFiles::refused() const {
    for (const Output& o : outs_)
        if (o.refused && o.pending()) return true;
    return !closed_.empty() || (picking_refused_ && picking.pending());
}

size_t ReportFiles::ready() const {
    size_t n = 0;
    for (const Output& o : outs_)
        if (!o.refused) n += o.committed;
    return n;
}

size_t ReportFiles::held() const {
    size_t n = picking_refused_ ? picking.held_bytes() : 0;
    for (const Closed& c : closed_) n += c.table.held_bytes();
    for (const Output& o : outs_)
        if (o.refused) n += o.data.size();
    return n + flight_held_;
}

void ReportFiles::commit(const RunGuard& g) {
    if (first_order_) {  // the headers do not count: the first write-out holds one order
        first_order_ = false;
        written_ = 0;
        write_out_bytes_ = kFirstWriteOutBytes;
    }
    // The files given up keep as much as memory allows; before the order is
    // dropped from them, the disk and then the user are asked. The others
    // keep it.
    const bool drop = hold_full() && !make_room(g);
    for (Output& o : outs_) {
        o.dropped = drop && o.refused && o.data.size() > o.committed;
        if (o.dropped) o.data.resize(o.committed);
        o.committed = o.data.size();
    }
    picking_dropped_ = drop && picking_refused_;
    if (picking_dropped_) picking.rollback();
    picking.commit();
    write_out_when_due(g);
}

void ReportFiles::rollback() {
    for (Output& o : outs_) o.data.resize(o.committed);
    picking.rollback();
}

bool ReportFiles::make_room(const RunGuard& g) {
    if (may_drop_ || writing_) return false;
    Writing w(writing_);
    (void)settle(g);
    FileSystem& fs = g.con.platform.fs;
    last_retry_ms_ = g.con.platform.clock.monotonic_ms();
    (void)write_step(fs, true);  // a file not given up that fails is reported at the next write-out
    if (!hold_full()) return true;
    // Told on row 24 again, not passed over as a failure already given up.
    sync_status_panel(g.con, g.status);
    g.con.errors.state = 0;
    for (;;) {
        if (!handle_error(g.con, refused_error_ ? refused_error_ : int{kDiskFull})) {
            may_drop_ = true;
            after_error_wait(g.con, g.day_line);
            return false;
        }
        (void)write_step(fs, true);
        if (!hold_full()) {
            after_error_wait(g.con, g.day_line);
            return true;
        }
    }
}

void ReportFiles::write_out_when_due(const RunGuard& g) {
    const int64_t now = g.con.platform.clock.monotonic_ms();
    // The files given up are asked again on time only.
    const bool retry = now - last_retry_ms_ >= kWriteOutMs && refused();
    // A step in flight is taken back on time too, so that its failure is
    // told within the same time while nothing new is gathered.
    const bool due = retry || ready() >= write_out_bytes_ ||
                     (now - last_write_ms_ >= kWriteOutMs && (in_flight_ || pending(false)));
    if (due) write_out(g, retry, Where::Behind);
}

bool ReportFiles::touches_flight(bool with_refused) const {
    for (const Output& o : outs_)
        if (o.flying && o.pending() && (with_refused || !o.refused)) return true;
    for (const Closed& c : closed_)
        if (c.flying && c.table.pending()) return true;
    return picking_flying_ && picking.pending();
}

void ReportFiles::wait_for(std::string_view prefix) {
    if (!in_flight_) return;
    const Text p = to_upper(prefix);
    for (size_t i = 0; i < flight_.count; ++i) {
        const Target& t = flight_.targets[i];
        if (to_upper(t.out >= 0 ? std::string_view(t.path) : t.changes.path()).starts_with(p)) {
            finish_flight();
            return;
        }
    }
}

bool ReportFiles::write_out(const RunGuard& g, bool with_refused, Where where) {
    const int64_t now = g.con.platform.clock.monotonic_ms();
    last_write_ms_ = now;
    if (with_refused) {
        last_retry_ms_ = now;
        may_drop_ = false;
    }
    if (!in_flight_ && !pending(with_refused)) return true;
    Writing w(writing_);
    FileSystem& fs = g.con.platform.fs;
    // Beside a step in flight that holds none of its files, a first attempt
    // goes at once; one that fails waits for the step in flight, whose own
    // failure is told first, and is then told and retried as ever.
    int beside_error = 0;
    if (where == Where::Beside && in_flight_ && !touches_flight(with_refused)) {
        if (!pending(with_refused)) return true;
        beside_error = write_step(fs, with_refused);
        if (!beside_error) {
            write_out_bytes_ = std::clamp(written_ + flight_bytes_, kFirstWriteOutBytes, most_write_out_bytes());
            last_write_ms_ = g.con.platform.clock.monotonic_ms();
            return true;
        }
    }
    const bool settled = settle(g);
    if (!pending(with_refused)) return settled;
    if (where == Where::Behind && writer_.running()) {
        prepare_step(flight_, with_refused);
        for (size_t i = 0; i < flight_.count; ++i) {
            const Target& t = flight_.targets[i];
            if (t.out >= 0) outs_[static_cast<size_t>(t.out)].flying = true;
            else if (static_cast<size_t>(t.table) < closed_.size()) closed_[static_cast<size_t>(t.table)].flying = true;
            else picking_flying_ = true;
        }
        flight_held_ = flight_.held;
        flight_bytes_ = flight_.bytes;
        in_flight_ = true;
        writer_.hand_over([this](FileSystem& wfs) {
            try {
                execute_step(flight_, wfs);
            } catch (...) {
                flight_.thrown = std::current_exception();
            }
        });
        // Counted as written, as the step will be on a healthy disk.
        write_out_bytes_ = std::clamp(written_ + flight_bytes_, kFirstWriteOutBytes, most_write_out_bytes());
        last_write_ms_ = g.con.platform.clock.monotonic_ms();
        return settled;
    }
    // The files given up go with the first attempt; the retries are for the
    // failures the user is told of.
    bool first = beside_error == 0;
    bool ok = run_guarded(g, [&] {
        if (int e = std::exchange(beside_error, 0)) return e;
        int e = write_step(fs, with_refused && first);
        first = false;
        return e;
    });
    if (!ok) give_up_failed();
    write_out_bytes_ = std::clamp(written_ + flight_bytes_, kFirstWriteOutBytes, most_write_out_bytes());
    last_write_ms_ = g.con.platform.clock.monotonic_ms();
    return ok && settled;
}

bool ReportFiles::settle(const RunGuard& g) {
    finish_flight();
    const int e = std::exchange(flight_error_, 0);
    if (!e) return true;
    // Reported as the step's own failure would have been, and retried here.
    FileSystem& fs = g.con.platform.fs;
    bool first = true;
    bool ok = run_guarded(g, [&] {
        if (!first) return write_step(fs, false);
        first = false;
        return e;
    });
    if (!ok) give_up_failed();
    return ok;
}

void ReportFiles::finish_flight() {
    if (!in_flight_) return;
    writer_.wait();
    in_flight_ = false;
    flight_held_ = flight_bytes_ = 0;
    for (Output& o : outs_) o.flying = false;
    for (Closed& c : closed_) c.flying = false;
    picking_flying_ = false;
    // What the writer could not do is done again: its files are taken back
    // as failed, and what it threw goes on here.
    std::exception_ptr thrown = std::exchange(flight_.thrown, nullptr);
    if (thrown)
        for (size_t i = 0; i < flight_.count; ++i) {
            flight_.targets[i].file.reset();
            flight_.targets[i].error = kDeviceIoError;
        }
    const int e = finish_step(flight_);
    if (thrown) std::rethrow_exception(thrown);
    if (!flight_error_) flight_error_ = e;
}

void ReportFiles::give_up_failed() {
    for (Output& o : outs_)
        if (o.failed) o.refused = true;
    for (const Table& t : tables())
        if (*t.failed) *t.refused = true;
}

void ReportFiles::emergency_write_out(FileSystem& fs) noexcept {
    try {
        Writing w(writing_);
        finish_flight();
        rollback();
        if (pending(true)) (void)write_step(fs, true);
    } catch (...) {
        // Nothing more can be saved while unwinding.
    }
}

void ReportFiles::end_seller(const RunGuard& g) {
    for (Output& o : outs_) o.committed = o.data.size();  // the closing blocks are whole
    picking.commit();
    // The last seller's final write-out is done first, and its complete files
    // let go: the ids of a step in flight stay as they are until it is done.
    {
        Writing w(writing_);
        (void)settle(g);
    }
    release_done();
    std::erase_if(outs_, [](const Output& o) { return o.done && !o.pending(); });
    for (Output& o : outs_) o.done = !o.whole_run;
    // On the writer's thread while the next seller begins.
    write_out(g, true, Where::Behind);
    release_done();
    if (picking_flying_) {  // closed while its write-out is in flight, at the index it went with
        closed_.push_back({std::move(picking), picking_refused_, picking_failed_, true});
    } else if (picking.pending()) {  // given up: tried again with the next seller's files
        picking.shed();
        closed_.push_back({std::move(picking), true, picking_failed_});
    }
    picking = PickingTable();
    picking_refused_ = picking_failed_ = picking_dropped_ = picking_flying_ = false;
}

void ReportFiles::release_done() {
    for (Output& o : outs_) {
        if (!o.done || o.pending() || (o.data.capacity() == 0 && o.spare.capacity() == 0)) continue;
        o.data.clear();
        o.spare.clear();
        Text ext(extension(o.key));
        auto it = std::find_if(spare_.begin(), spare_.end(), [&](const Spare& sp) { return sp.ext == ext; });
        if (it == spare_.end()) {
            spare_.push_back({ext, {}, {}});
            it = spare_.end() - 1;
        }
        if (o.data.capacity() < o.spare.capacity()) o.data.swap(o.spare);  // the larger one gathers first
        if (o.data.capacity() > it->data.capacity()) it->data.swap(o.data);
        if (o.spare.capacity() > it->other.capacity()) it->other.swap(o.spare);
        Text().swap(o.data);
        Text().swap(o.spare);
    }
}

void ReportFiles::reset() {
    if (in_flight_) {  // unwinding without a final write-out: only waited for
        writer_.wait();
        in_flight_ = false;
    }
    writer_.stop();
    step_ = Step();
    flight_ = Step();
    flight_error_ = 0;
    flight_held_ = flight_bytes_ = 0;
    outs_.clear();
    spare_.clear();
    closed_.clear();
    picking.stop();
    picking_refused_ = picking_failed_ = picking_dropped_ = picking_flying_ = false;
    writing_ = may_drop_ = false;
    refused_error_ = 0;
    first_order_ = true;
    last_write_ms_ = last_retry_ms_ = 0;
    write_out_bytes_ = kFirstWriteOutBytes;
    written_ = 0;
}

int ReportFiles::write_step(FileSystem& fs, bool with_refused) {
    prepare_step(step_, with_refused);
    execute_step(step_, fs);
    return finish_step(step_);
}

void ReportFiles::prepare_step(Step& s, bool with_refused) {
    s.count = 0;
    s.held = s.bytes = 0;
    auto next = [&]() -> Target& {
        if (s.count == s.targets.size()) s.targets.emplace_back();
        Target& t = s.targets[s.count++];
        t.out = t.table = -1;
        t.at = 0;
        t.error = 0;
        return t;
    };
    auto goes = [&](const Output& o) { return o.pending() && (with_refused || !o.refused) && !o.flying; };
    size_t total = 0;  // the whole orders' bytes of the step
    for (const Output& o : outs_)
        if (goes(o)) total += o.committed;
    // A step due on size is followed by larger ones, up to the most any
    // write-out waits for (the picking file's lines raise it as they grow):
    // the buffers take their room for that at once, an address range only
    // until it is filled, so that none takes fresh memory again to grow.
    // One due on time or at a seller's end is followed by one about as
    // large as itself, which the buffers that held it hold again.
    const size_t most_bytes = total >= write_out_bytes_ ? kMostWriteOutBytes : 0;
    for (size_t i = 0; i < outs_.size(); ++i) {
        Output& o = outs_[i];
        if (!goes(o)) continue;
        Target& t = next();
        t.out = static_cast<int>(i);
        t.path = o.path;
        t.mode = o.fresh ? OpenMode::Write : OpenMode::ReadWrite;
        t.disk = o.disk;
        t.bytes.clear();
        if (o.committed > 0) {  // the whole orders go, the order in progress stays
            // The other buffer gathers next: it is empty now, so its room
            // is taken with nothing to copy, in place of doubling as it
            // fills (each doubling a fresh block that all it holds is copied
            // into, the old one given back).
            if (most_bytes) make_gathering_room(o, gathering_room(o.committed, total, most_bytes));
            o.spare.assign(o.data, o.committed);
            o.data.resize(o.committed);
            t.bytes.swap(o.data);
            o.data.swap(o.spare);
        }
        if (o.refused) s.held += t.bytes.size();
        s.bytes += t.bytes.size();
        o.committed = 0;
        o.fresh = false;
    }
    const std::vector<Table> all = tables();
    for (size_t k = 0; k < all.size(); ++k) {
        const Table& tb = all[k];
        if (!tb.table->pending() || (!with_refused && *tb.refused)) continue;
        if (k < closed_.size() ? closed_[k].flying : picking_flying_) continue;
        Target& t = next();
        t.table = static_cast<int>(k);
        tb.table->take_changes(&t.changes);
        if (*tb.refused) s.held += t.changes.size();
    }
}

void ReportFiles::execute_step(Step& step, FileSystem& fs) {
    const std::span<Target> targets(step.targets.data(), step.count);
    // Every file is opened before any is written, and a write that fails is
    // cut back through the descriptor it was made with: opens that begin to
    // fail half way (no descriptor left, a directory made read-only) hold
    // back only their own files.
    for (Target& t : targets)
        t.error = t.out >= 0 ? fs.open(t.path, t.mode, &t.file) : t.changes.open(fs, &t.file);
    for (Target& t : targets)
        if (!t.error) t.error = t.out >= 0 ? write_output(*t.file, t, &t.at) : t.changes.write(*t.file);
    // A close that fails may leave the step's bytes in its file: the next
    // attempt at the file begins where the run's bytes end and writes them again.
    for (Target& t : targets)
        if (t.file) {
            int c = t.file->close();
            if (!t.error) t.error = c;
            t.file.reset();
        }
}

int ReportFiles::finish_step(Step& step) {
    const std::vector<Table> all = tables();
    int first = 0;
    refused_error_ = 0;
    for (size_t i = 0; i < step.count; ++i) {
        Target& t = step.targets[i];
        Output* o = t.out >= 0 ? &outs_[static_cast<size_t>(t.out)] : nullptr;
        bool& refused = o ? o->refused : *all[static_cast<size_t>(t.table)].refused;
        (o ? o->failed : *all[static_cast<size_t>(t.table)].failed) = t.error != 0;
        if (t.error) {
            int& e = refused ? refused_error_ : first;
            if (!e) e = t.error;
        } else {
            refused = false;  // back, and caught up
        }
        if (!o) {
            PickingTable& table = *all[static_cast<size_t>(t.table)].table;
            if (t.error) table.unwritten(&t.changes);
            else table.written(&t.changes);
            continue;
        }
        const size_t n = t.bytes.size();
        if (t.error) {  // the step's orders go back in front of those gathered since
            t.bytes.append(o->data);
            o->data.swap(t.bytes);
            o->committed += n;
            o->fresh = o->fresh || t.mode == OpenMode::Write;
        } else {
            o->disk = t.at + n;
            written_ += n;
        }
        t.bytes.clear();
        if (t.bytes.capacity() > o->spare.capacity()) o->spare.swap(t.bytes);
        Text().swap(t.bytes);
    }
    // A step in flight names its tables by their place.
    if (!in_flight_) std::erase_if(closed_, [](const Closed& c) { return !c.table.pending(); });
    release_done();
    return first;
}

void ReportFiles::make_gathering_room(Output& o, size_t room) {
    if (!o.spare.empty() || o.spare.capacity() >= room) return;  // empty at every hand-over
    // A complete file's buffer of the kind serves first: at a seller's first
    // write-out the last seller's came back from its final one meanwhile.
    Text ext(extension(o.key));
    for (Spare& sp : spare_)
        if (sp.ext == ext)
            for (Text* b : {&sp.data, &sp.other})
                if (b->capacity() > o.spare.capacity()) o.spare.swap(*b);
    o.spare.reserve(room);
}

size_t ReportFiles::gathering_room(size_t part, size_t total, size_t step_bytes) {
    // The file's part of this step, scaled to step_bytes, with an eighth to
    // spare for the parts shifting and the order that makes a write-out due
    // on top.
    const uint64_t room = static_cast<uint64_t>(part) * step_bytes / std::max<size_t>(total, 1);
    // A power of two, as doubling gives: a buffer let go is then of the size
    // the next one asks for, and its memory serves it again.
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(room + room / 8, kMostWriteOutBytes));
    return std::bit_ceil(wanted + kOrderRoomBytes);
}

int ReportFiles::write_output(File& f, const Target& t, uint64_t* at) {
    uint64_t len = 0;
    if (int e = f.length(&len)) return e;  // nothing is known of the file yet: it stays as it is
    // Written where the run's bytes end; a file cut behind the run's back is
    // continued at its end, without a gap.
    const uint64_t pos = std::min(len, t.disk);
    int e = len > pos ? f.truncate(pos) : kOk;
    if (!e && !t.bytes.empty()) e = f.seek(pos);
    if (!e && !t.bytes.empty()) e = f.write(t.bytes.data(), t.bytes.size());
    if (e) {
        f.truncate(pos);  // a short write leaves nothing of the step
        return e;
    }
    *at = pos;
    return kOk;
}

void before_error_report(const RunGuard& g) {
    sync_status_panel(g.con, g.status);
    if (!g.files.writing()) g.files.write_out(g, false);
}

void show_day_line(Console& con, DayLine& line) {
    const int h = con.highlight;
    print_at(con, 24, 1, 7, "Extracting: ");
    print_at(con, 24, 13, h, line.path);
    print_at(con, 24, 32, 7, "Order Number:");
    print_at(con, 24, 58, 7, "Output:");
    print_at(con, 24, 46, h, blanks(10));
    line.shown = true;
}

void after_error_wait(Console& con, DayLine& line) {
    if (!line.shown) return;
    clear_prompt_line(con);  // nothing of the message stays between its fields
    show_day_line(con, line);
}

Text output_path(const Settings& s, std::string_view name) {
    return trim_right(s.output_dir) + "\\" + trim_right(name);
}

bool create_empty(const RunGuard& g, std::string_view path) {
    FileSystem& fs = g.con.platform.fs;
    g.files.wait_for(path);
    std::unique_ptr<File> f;
    if (!run_guarded(g, [&] { return fs.open(path, OpenMode::Write, &f); })) return false;
    bool ok = run_guarded(g, [&] { return f->close(); });
    f->close();
    return ok;
}

}  // namespace qvx
