// Index, pages and in-place write-back of the picking file's lines.
#include "reports/picking_table.h"

#include <algorithm>
#include <cstring>

#include "core/app.h"
#include "engine/report_output.h"

namespace qvx {

namespace {

uint64_t load_bytes(const char* p, size_t n) {
    uint64_t v = 0;
    std::memcpy(&v, p, n);
    return v;
}

uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

constexpr size_t kCodeCol = 0, kPriceCol = 46;  // 0-based columns of the key parts
constexpr size_t kOrderItems = 100;             // most lines one order can add

}  // namespace

uint32_t PickingTable::key_hash(std::string_view code, std::string_view price) {
    uint64_t a = load_bytes(code.data(), 8), b = load_bytes(code.data() + 8, 4);
    uint64_t c = load_bytes(price.data(), 8);
    uint64_t h = mix(a ^ mix(b + 0x9E3779B97F4A7C15ull) ^ (mix(c) << 1));
    return static_cast<uint32_t>(h ^ (h >> 32));
}

uint32_t PickingTable::line_hash(const char* line) {
    return key_hash(std::string_view(line + kCodeCol, 12), std::string_view(line + kPriceCol, 8));
}

void PickingTable::start(std::string_view path) {
    stop();
    active_ = true;
    path_ = Text(path);
    slots_.assign(1024, 0);
}

void PickingTable::stop() {
    active_ = false;
    lines_ = disk_lines_ = order_lines_ = 0;
    resident_ = 0;
    write_failed_ = false;
    pages_.clear();
    std::vector<uint64_t>().swap(slots_);
    undo_.clear();
}

void PickingTable::insert_slot(uint32_t hash, uint64_t i) {
    size_t mask = slots_.size() - 1;
    size_t s = hash & mask;
    while (slots_[s]) s = (s + 1) & mask;
    slots_[s] = static_cast<uint64_t>(hash) << 32 | (i + 1);
}

void PickingTable::grow() {
    // Room for a whole order at a load of at most 3/4, so that no order
    // rebuilds the index half way (rollback clears its own slots).
    size_t want = slots_.size();
    while ((lines_ + kOrderItems) * 4 > want * 3) want *= 2;
    if (want == slots_.size()) return;
    std::vector<uint64_t> old(want, 0);
    old.swap(slots_);
    for (uint64_t v : old)
        if (v) insert_slot(static_cast<uint32_t>(v >> 32), (v & 0xFFFFFFFFu) - 1);
}

bool PickingTable::load(App& app, uint64_t p, Page* pg) {
    uint64_t first = p * kPageLines;
    size_t n = static_cast<size_t>(std::min<uint64_t>(kPageLines, disk_lines_ - first)) * kLineBytes;
    pg->bytes.fill(' ');
    FileSystem& fs = app.platform.fs;
    std::unique_ptr<File> f;
    if (!run_guarded(app, [&] { return fs.open(path_, OpenMode::Read, &f); })) return false;
    bool ok = run_guarded(app, [&] {
        size_t got = 0;
        if (int e = f->seek(kFirstLine + first * kLineBytes)) return e;
        return f->read(pg->bytes.data(), n, &got);
    });
    f->close();
    return ok;
}

PickingTable::Page* PickingTable::page(App& app, uint64_t p) {
    if (p >= pages_.size()) pages_.resize(p + 1);
    if (!pages_[p]) {
        auto pg = std::make_unique<Page>();
        if (p * kPageLines < disk_lines_ && !load(app, p, pg.get())) return nullptr;
        pages_[p] = std::move(pg);
        resident_ += kPageBytes;
    }
    pages_[p]->last_use = tick_;
    return pages_[p].get();
}

int64_t PickingTable::find(App& app, uint32_t h, std::string_view code, std::string_view price) {
    size_t mask = slots_.size() - 1;
    for (size_t s = h & mask; slots_[s]; s = (s + 1) & mask) {
        if (static_cast<uint32_t>(slots_[s] >> 32) != h) continue;
        uint64_t i = (slots_[s] & 0xFFFFFFFFu) - 1;
        Page* pg = page(app, i / kPageLines);
        if (!pg) return -2;
        const char* l = pg->bytes.data() + (i % kPageLines) * kLineBytes;
        if (std::memcmp(l + kCodeCol, code.data(), 12) == 0 &&
            std::memcmp(l + kPriceCol, price.data(), 8) == 0)
            return static_cast<int64_t>(i);
    }
    return -1;
}

void PickingTable::prefetch_slot(uint32_t hash) const {
    __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

void PickingTable::prefetch_line(uint32_t hash) const {
    uint64_t v = slots_[hash & (slots_.size() - 1)];
    if (!v) return;
    uint64_t i = (v & 0xFFFFFFFFu) - 1;
    const Page* pg = i / kPageLines < pages_.size() ? pages_[i / kPageLines].get() : nullptr;
    if (pg) __builtin_prefetch(pg->bytes.data() + (i % kPageLines) * kLineBytes);
}

const char* PickingTable::line(uint64_t i) const {
    return pages_[i / kPageLines]->bytes.data() + (i % kPageLines) * kLineBytes;
}

void PickingTable::put(int64_t i, const char* bytes) {
    if (i >= 0) {
        Page* pg = pages_[static_cast<uint64_t>(i) / kPageLines].get();
        char* l = pg->bytes.data() + (static_cast<uint64_t>(i) % kPageLines) * kLineBytes;
        undo_.push_back({static_cast<uint64_t>(i), {}});
        std::memcpy(undo_.back().bytes.data(), l, kLineBytes);
        std::memcpy(l, bytes, kLineBytes);
        pg->dirty = true;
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
    pg->dirty = true;
    pg->last_use = tick_;
    insert_slot(line_hash(bytes), n);
}

void PickingTable::rollback() {
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
        char* l = pages_[it->line / kPageLines]->bytes.data() + (it->line % kPageLines) * kLineBytes;
        std::memcpy(l, it->bytes.data(), kLineBytes);
    }
    undo_.clear();
    // The order's new lines are the latest keys: clearing their slots, newest
    // first, gives back the index as it was.
    size_t mask = slots_.size() - 1;
    while (lines_ > order_lines_) {
        uint64_t i = --lines_;
        size_t s = line_hash(line(i)) & mask;
        while ((slots_[s] & 0xFFFFFFFFu) != i + 1) s = (s + 1) & mask;
        slots_[s] = 0;
    }
}

void PickingTable::commit(App& app) {
    undo_.clear();
    order_lines_ = lines_;
    ++tick_;
    grow();
    if (resident_ <= budget_) return;
    if (!write_failed_) flush(app);
    evict();
}

void PickingTable::evict() {
    uint64_t keep = lines_ / kPageLines;  // the page lines are appended to
    std::vector<uint64_t> clean;
    for (uint64_t p = 0; p < pages_.size(); ++p)
        if (pages_[p] && !pages_[p]->dirty && p != keep) clean.push_back(p);
    std::sort(clean.begin(), clean.end(),
              [&](uint64_t a, uint64_t b) { return pages_[a]->last_use < pages_[b]->last_use; });
    for (uint64_t p : clean) {
        if (resident_ <= budget_ / 4 * 3) break;
        pages_[p].reset();
        resident_ -= kPageBytes;
    }
}

bool PickingTable::flush(App& app, bool once) {
    if (!active_) return true;
    bool any = false;
    for (auto& pg : pages_) any = any || (pg && pg->dirty);
    if (!any) return true;
    FileSystem& fs = app.platform.fs;
    std::unique_ptr<File> f;
    auto attempt = [&](auto&& op) { return once ? op() == kOk : run_guarded(app, op); };
    if (!attempt([&] { return fs.open(path_, OpenMode::ReadWrite, &f); })) {
        write_failed_ = true;
        return false;
    }
    bool ok = true;
    for (uint64_t p = 0; p < pages_.size() && ok; ++p) {
        Page* pg = pages_[p].get();
        if (!pg || !pg->dirty) continue;
        uint64_t first = p * kPageLines;
        size_t n = static_cast<size_t>(std::min<uint64_t>(kPageLines, lines_ - first)) * kLineBytes;
        ok = attempt([&] {
            if (int e = f->seek(kFirstLine + first * kLineBytes)) return e;
            return f->write(pg->bytes.data(), n);
        });
        if (!ok) break;
        pg->dirty = false;
        disk_lines_ = std::max<uint64_t>(disk_lines_, first + n / kLineBytes);
    }
    if (ok) ok = attempt([&] { return f->close(); });
    f->close();
    if (!ok) write_failed_ = true;
    return ok;
}

}  // namespace qvx
