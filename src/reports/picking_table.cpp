// Index, pages and in-place write-back of the picking file's lines.
#include "reports/picking_table.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "reports/report_numbers.h"
#include "reports/report_output.h"
#include "screen/console.h"

namespace qvx {

namespace {

uint64_t load_bytes(const char* p, size_t n) {
    uint64_t v = 0;
    std::memcpy(&v, p, n);
    return v;
}

constexpr size_t kCodeCol = 0, kPriceCol = 46;  // 0-based columns of the key parts
constexpr size_t kMostRanges = 256;             // in one positioned write

}  // namespace

uint32_t PickingTable::key_hash(std::string_view code, std::string_view price) {
    // Each part multiplied by an odd constant of its own, the sum mixed once:
    // enough spread for the index at a third of the instructions of a mix a part.
    uint64_t a = load_bytes(code.data(), 8), b = load_bytes(code.data() + 8, 4);
    uint64_t c = load_bytes(price.data(), 8);
    uint64_t h = a * 0x9E3779B97F4A7C15ull + b * 0xC2B2AE3D27D4EB4Full + c * 0x165667B19E3779F9ull;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return static_cast<uint32_t>(h ^ (h >> 32));
}

uint32_t PickingTable::line_hash(const char* line) {
    return key_hash(std::string_view(line + kCodeCol, 12), std::string_view(line + kPriceCol, 8));
}

void PickingTable::start(std::string_view path, std::string_view header) {
    stop();
    active_ = true;
    path_ = Text(path);
    header_ = Text(header);
    slots_.assign(1024, Slot{});
}

void PickingTable::close_with(std::string_view block) { block_ = Text(block); }

void PickingTable::stop() {
    active_ = false;
    lines_ = disk_lines_ = order_lines_ = 0;
    resident_ = dirty_pages_ = 0;
    Text().swap(header_);
    Text().swap(block_);
    std::vector<std::unique_ptr<Page>>().swap(pages_);
    std::vector<Slot>().swap(slots_);
    undo_.clear();
    std::vector<Undo>().swap(changed_);
    std::vector<uint64_t>().swap(changed_bits_);
}

void PickingTable::insert_slot(const Slot& e) {
    size_t mask = slots_.size() - 1;
    size_t s = e.hash & mask;
    while (slots_[s].line) s = (s + 1) & mask;
    slots_[s] = e;
}

void PickingTable::grow() {
    // Room for a whole order at a load of at most 3/4, so that no order
    // rebuilds the index half way (rollback clears its own slots).
    size_t want = slots_.size();
    while ((lines_ + kOrderItems) * 4 > want * 3) want *= 2;
    if (want == slots_.size()) return;
    std::vector<Slot> old(want, Slot{});
    old.swap(slots_);
    for (const Slot& e : old)
        if (e.line) insert_slot(e);
}

bool PickingTable::load(const RunGuard& g, uint64_t p, Page* pg) {
    uint64_t first = p * kPageLines;
    size_t n = static_cast<size_t>(std::min<uint64_t>(kPageLines, disk_lines_ - first)) * kLineBytes;
    pg->bytes.fill(' ');
    FileSystem& fs = g.con.platform.fs;
    std::unique_ptr<File> f;
    if (!run_guarded(g, [&] { return fs.open(path_, OpenMode::Read, &f); })) return false;
    bool ok = run_guarded(g, [&] {
        size_t got = 0;
        if (int e = f->seek(kFirstLine + first * kLineBytes)) return e;
        return f->read(pg->bytes.data(), n, &got);
    });
    f->close();
    return ok;
}

PickingTable::Page* PickingTable::page(const RunGuard& g, uint64_t p) {
    if (p >= pages_.size()) pages_.resize(p + 1);
    if (!pages_[p]) {
        auto pg = std::make_unique<Page>();
        if (p * kPageLines < disk_lines_ && !load(g, p, pg.get())) return nullptr;
        pages_[p] = std::move(pg);
        resident_ += kPageBytes;
    }
    pages_[p]->last_use = tick_;
    return pages_[p].get();
}

int64_t PickingTable::found_out_of_memory(const RunGuard& g, uint64_t i) {
    return page(g, i / kPageLines) ? static_cast<int64_t>(i) : -2;
}

void PickingTable::prefetch_slot(uint32_t hash) const {
    __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

void PickingTable::put(int64_t i, size_t slot, const char* bytes, Figures figures, uint32_t hash) {
    if (i >= 0) {
        uint64_t line = static_cast<uint64_t>(i);
        Page* pg = pages_[line / kPageLines].get();
        char* l = pg->bytes.data() + (line % kPageLines) * kLineBytes;
        Slot& e = slots_[slot];
        if (line < disk_lines_ && !(changed_bits_[line / 64] >> (line % 64) & 1)) {
            changed_bits_[line / 64] |= uint64_t{1} << (line % 64);
            changed_.emplace_back(line, l, Figures{});  // as on disk
        }
        undo_.emplace_back(line, l, Figures{e.quantity, e.amount});
        std::memcpy(l, bytes, kLineBytes);
        e.quantity = figures.quantity;
        e.amount = figures.amount;
        mark_dirty(pg);
        return;
    }
    uint64_t n = lines_++;
    uint64_t p = n / kPageLines;
    if (p >= pages_.size()) pages_.resize(p + 1);
    if (!pages_[p]) {  // a fresh page: the page lines are appended to is never evicted
        pages_[p] = std::make_unique<Page>();
        resident_ += kPageBytes;
    }
    Page* pg = pages_[p].get();
    std::memcpy(pg->bytes.data() + (n % kPageLines) * kLineBytes, bytes, kLineBytes);
    mark_dirty(pg);
    pg->last_use = tick_;
    Slot e;
    e.hash = hash;
    e.line = static_cast<uint32_t>(n + 1);
    std::memcpy(e.key.data(), bytes + kCodeCol, 12);
    std::memcpy(e.key.data() + 12, bytes + kPriceCol, 8);
    e.quantity = figures.quantity;
    e.amount = figures.amount;
    insert_slot(e);
}

void PickingTable::rollback() {
    if (!active_) return;
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
        Page& pg = *pages_[it->line / kPageLines];
        std::memcpy(pg.bytes.data() + (it->line % kPageLines) * kLineBytes, it->bytes.data(), kLineBytes);
        Slot& e = slots_[slot_of(line_hash(it->bytes.data()), it->line)];
        e.quantity = it->figures.quantity;
        e.amount = it->figures.amount;
    }
    undo_.clear();
    // The order's new lines are the latest keys: clearing their slots, newest
    // first, gives back the index as it was.
    while (lines_ > order_lines_) {
        uint64_t i = --lines_;
        slots_[slot_of(line_hash(line(i)), i)] = Slot{};
    }
}

void PickingTable::mark_dirty(Page* pg) {
    if (pg->dirty) return;
    pg->dirty = true;
    ++dirty_pages_;
}

void PickingTable::commit() {
    if (!active_) return;
    undo_.clear();
    order_lines_ = lines_;
    ++tick_;
    if ((lines_ + kOrderItems) * 4 > slots_.size() * 3) grow();
}

void PickingTable::evict(size_t keep_bytes) {
    // Kept: the page lines are appended to, and the pages of the order being
    // merged (a write-out before a failure can come while its items are found).
    uint64_t keep = lines_ / kPageLines;
    std::vector<uint64_t> clean;
    for (uint64_t p = 0; p < pages_.size(); ++p)
        if (pages_[p] && !pages_[p]->dirty && !pages_[p]->in_flight && p != keep && pages_[p]->last_use != tick_) clean.push_back(p);
    std::sort(clean.begin(), clean.end(),
              [&](uint64_t a, uint64_t b) { return pages_[a]->last_use < pages_[b]->last_use; });
    for (uint64_t p : clean) {
        if (resident_ <= keep_bytes) break;
        pages_[p].reset();
        resident_ -= kPageBytes;
    }
}

namespace {

// Writes of bytes that follow each other in the file, gathered into one
// positioned write of several ranges.
class GatheredWrite {
public:
    explicit GatheredWrite(File& f) : f_(f) {}
    int add(uint64_t at, const char* p, size_t n) {
        if (count_ > 0 && (at != end_ || count_ == kMost))
            if (int e = flush()) return e;
        if (count_ == 0) start_ = end_ = at;
        ranges_[count_++] = {p, n};
        end_ += n;
        return kOk;
    }
    int flush() {
        if (count_ == 0) return kOk;
        size_t n = count_;
        count_ = 0;
        return f_.write_ranges_at(start_, ranges_, n);
    }

private:
    static constexpr size_t kMost = kMostRanges;
    File& f_;
    File::Range ranges_[kMost];
    size_t count_ = 0;
    uint64_t start_ = 0, end_ = 0;
};

}  // namespace

// The positioned writes of a write-out, recorded with copies of their bytes
// instead of being made: every other operation is refused.
class PickingTable::Recorder : public File {
public:
    explicit Recorder(Changes* c) : c_(c) {}
    int write_ranges_at(uint64_t offset, const Range* ranges, size_t count) override {
        c_->writes_.push_back({offset, count});
        for (size_t i = 0; i < count; ++i) {
            c_->bytes_.append(static_cast<const char*>(ranges[i].data), ranges[i].size);
            c_->sizes_.push_back(ranges[i].size);
        }
        return kOk;
    }
    int read(void*, size_t, size_t*) override { return kBadFileMode; }
    int write(const void*, size_t) override { return kBadFileMode; }
    int seek(uint64_t) override { return kBadFileMode; }
    int tell(uint64_t*) override { return kBadFileMode; }
    int length(uint64_t*) override { return kBadFileMode; }
    int truncate(uint64_t) override { return kBadFileMode; }
    int close() override { return kOk; }
    bool is_open() const override { return true; }

private:
    Changes* c_;
};

void PickingTable::take_changes(Changes* c) {
    // A write-out in the middle of an order (before a failure is told) takes
    // the table as of the orders before it: the order's lines are recorded
    // as they were, its new lines not at all, and its changes stay pending,
    // so a rollback of the order leaves nothing of it on disk.
    const bool order_open = !undo_.empty() || lines_ > order_lines_;
    std::vector<Undo> now;  // the order's changed lines as they are
    const uint64_t all_lines = lines_;
    if (order_open) {
        for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
            if (it->line >= order_lines_) continue;
            char* l = pages_[it->line / kPageLines]->bytes.data() + (it->line % kPageLines) * kLineBytes;
            now.emplace_back(it->line, l, Figures{});
            std::memcpy(l, it->bytes.data(), kLineBytes);
        }
        lines_ = order_lines_;
    }
    c->path_ = path_;
    c->mode_ = header_.empty() ? OpenMode::ReadWrite : OpenMode::Write;
    c->old_length_ = disk_length();
    c->old_disk_lines_ = disk_lines_;
    c->bytes_.swap(spare_bytes_);
    c->bytes_.clear();
    c->writes_.clear();
    c->sizes_.clear();
    Recorder rec(c);
    (void)write_changes(rec);  // a recording never fails
    record_changed_lines(c);
    c->undo_.clear();
    c->undo_.swap(changed_);
    for (const Undo& u : c->undo_) changed_bits_[u.line / 64] = 0;
    c->header_.clear();
    c->header_.swap(header_);
    c->block_.clear();
    c->block_.swap(block_);
    for (auto& pg : pages_)
        if (pg && pg->dirty) {
            pg->dirty = false;
            pg->in_flight = true;
        }
    dirty_pages_ = 0;
    // Changes made from now on are changes of lines on disk.
    disk_lines_ = lines_;
    changed_bits_.resize((disk_lines_ + 63) / 64, 0);
    if (!order_open) return;
    // The order's lines as they are again, newest bytes last; each line it
    // changed is a change of a line on disk, whose bytes there are the ones
    // before the order.
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        Page* pg = pages_[it->line / kPageLines].get();
        char* l = pg->bytes.data() + (it->line % kPageLines) * kLineBytes;
        if (!(changed_bits_[it->line / 64] >> (it->line % 64) & 1)) {
            changed_bits_[it->line / 64] |= uint64_t{1} << (it->line % 64);
            changed_.emplace_back(it->line, l, Figures{});
        }
        std::memcpy(l, it->bytes.data(), kLineBytes);
        mark_dirty(pg);
    }
    lines_ = all_lines;
    for (uint64_t p = disk_lines_ / kPageLines; disk_lines_ < lines_ && p <= (lines_ - 1) / kPageLines; ++p)
        mark_dirty(pages_[p].get());
}

void PickingTable::written(Changes* c) {
    for (auto& pg : pages_)
        if (pg) pg->in_flight = false;
    c->bytes_.swap(spare_bytes_);
    if (resident_ > budget_) evict(budget_ / 4 * 3);
}

void PickingTable::unwritten(Changes* c) {
    for (auto& pg : pages_)
        if (pg && pg->in_flight) {
            pg->in_flight = false;
            mark_dirty(pg.get());
        }
    if (header_.empty()) header_.swap(c->header_);
    if (block_.empty()) block_.swap(c->block_);
    disk_lines_ = c->old_disk_lines_;
    // A line changed since keeps its bytes on disk as the failed write-out
    // left them, which are the older ones; lines added by that write-out
    // are lines added again.
    std::unordered_map<uint64_t, size_t> since;
    for (size_t i = 0; i < changed_.size(); ++i) since.emplace(changed_[i].line, i);
    for (const Undo& u : c->undo_) {
        auto it = since.find(u.line);
        if (it == since.end()) changed_.push_back(u);
        else changed_[it->second] = u;
    }
    std::erase_if(changed_, [&](const Undo& u) { return u.line >= disk_lines_; });
    changed_bits_.assign((disk_lines_ + 63) / 64, 0);
    for (const Undo& u : changed_) changed_bits_[u.line / 64] |= uint64_t{1} << (u.line % 64);
    c->bytes_.swap(spare_bytes_);
}

int PickingTable::Changes::write(File& f) const {
    uint64_t len = 0;
    int e = f.length(&len);
    if (e) return e;  // nothing is known of the file yet: it stays as it is
    if (len > old_length_)  // the remains of a write-out that could not be put back
        e = f.truncate(old_length_);
    // The lines between changed ones are read back once the lines added are
    // written: in a file cut behind the run's back they would not be there.
    for (const Run& r : runs_)
        if (!e && r.changed < r.end - r.first && kFirstLine + r.end * kLineBytes > len) e = kInputPastEnd;
    File::Range ranges[kMostRanges];
    const char* from = bytes_.data();
    const size_t* size = sizes_.data();
    for (size_t w = 0; !e && w < writes_.size(); ++w) {
        for (size_t r = 0; r < writes_[w].ranges; ++r, ++size) {
            ranges[r] = {from, *size};
            from += *size;
        }
        e = f.write_ranges_at(writes_[w].at, ranges, writes_[w].ranges);
    }
    const uint64_t* lines = lines_.data();
    const char* bytes = line_bytes_.data();
    for (size_t r = 0; !e && r < runs_.size(); ++r) {
        e = write_run(f, runs_[r], lines, bytes);
        lines += runs_[r].changed;
        bytes += runs_[r].changed * kLineBytes;
    }
    if (e) put_back(f, std::min(len, old_length_));
    return e;
}

int PickingTable::Changes::write_run(File& f, const Run& r, const uint64_t* lines, const char* bytes) const {
    const uint64_t at = kFirstLine + r.first * kLineBytes;
    const size_t n = static_cast<size_t>(r.end - r.first) * kLineBytes;
    if (r.changed == r.end - r.first) {  // every line of it changed
        const File::Range whole{bytes, n};
        return f.write_ranges_at(at, &whole, 1);
    }
    if (run_bytes_.size() < n) run_bytes_.resize(n);
    size_t got = 0;
    if (int e = f.read_at(at, run_bytes_.data(), n, &got)) return e;
    if (got < n) return kInputPastEnd;  // the file was cut behind the run's back
    for (size_t k = 0; k < r.changed; ++k)
        std::memcpy(run_bytes_.data() + (lines[k] - r.first) * kLineBytes, bytes + k * kLineBytes, kLineBytes);
    const File::Range whole{run_bytes_.data(), n};
    return f.write_ranges_at(at, &whole, 1);
}

void PickingTable::Changes::put_back(File& f, uint64_t length) const {
    for (const Undo& u : undo_)
        if (f.seek(kFirstLine + u.line * kLineBytes) == kOk) f.write(u.bytes.data(), kLineBytes);
    f.truncate(length);  // a file cut behind the run's back stays as short as it was
}

void PickingTable::shed() {
    evict(0);  // the changed pages stay until they are on disk
    std::vector<Slot>().swap(slots_);
    std::vector<Undo>().swap(undo_);
}


int PickingTable::write_changes(File& f) {
    GatheredWrite out(f);
    if (!header_.empty())
        if (int e = out.add(0, header_.data(), header_.size())) return e;
    // The lines added since the last write-out, page by page, then the block:
    // the part of the file that a failure cuts off again.
    for (uint64_t i = disk_lines_; i < lines_;) {
        uint64_t p = i / kPageLines, end = std::min<uint64_t>(lines_, (p + 1) * kPageLines);
        const char* from = pages_[p]->bytes.data() + (i % kPageLines) * kLineBytes;
        if (int e = out.add(kFirstLine + i * kLineBytes, from, (end - i) * kLineBytes)) return e;
        i = end;
    }
    if (!block_.empty())
        if (int e = out.add(kFirstLine + lines_ * kLineBytes, block_.data(), block_.size())) return e;
    return out.flush();
}

void PickingTable::record_changed_lines(Changes* c) const {
    // Runs of changed lines in file order, as their bits give them; near ones
    // are joined, the lines between read back from the file as they are on
    // disk. A write costs as much as some thousand bytes.
    constexpr uint64_t kJoin = 64;
    constexpr uint64_t kMostLines = 16384;  // of one run: a write of about a MiB
    c->lines_.clear();
    c->line_bytes_.clear();
    c->runs_.clear();
    if (changed_.empty()) return;
    c->lines_.resize(changed_.size());
    c->line_bytes_.reserve(changed_.size() * kLineBytes);
    uint64_t* to = c->lines_.data();
    Changes::Run run{0, 0, 0};
    for (size_t w = 0; w < changed_bits_.size(); ++w) {
        for (uint64_t bits = changed_bits_[w]; bits; bits &= bits - 1) {
            uint64_t i = w * 64 + static_cast<uint64_t>(__builtin_ctzll(bits));
            if (run.changed > 0 && (i - (run.end - 1) > kJoin || i - run.first >= kMostLines)) {
                c->runs_.push_back(run);
                run.changed = 0;
            }
            if (run.changed == 0) run.first = i;
            run.end = i + 1;
            ++run.changed;
            *to++ = i;
            c->line_bytes_.append(line(i), kLineBytes);
        }
    }
    if (run.changed > 0) c->runs_.push_back(run);
}

}  // namespace qvx
