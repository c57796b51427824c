// Index, lines and in-place write-back of the picking file's table.
#include "reports/picking_table.h"

#include <algorithm>
#include <cstring>

namespace qvx {

namespace {

uint64_t load_bytes(const char* p, size_t n) {
    uint64_t v = 0;
    std::memcpy(&v, p, n);
    return v;
}

constexpr size_t kCodeCol = 0;  // 0-based column of the key's code
constexpr size_t kChangedAhead = 16;  // changed lines asked for before they are copied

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
    dirty_groups_ = 0;
    Text().swap(header_);
    Text().swap(block_);
    std::vector<std::unique_ptr<Block>>().swap(blocks_);
    std::vector<uint8_t>().swap(groups_);
    std::vector<Slot>().swap(slots_);
    undo_.clear();
    std::vector<uint64_t>().swap(changed_bits_);
    changed_count_ = 0;
    image_.reset();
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

void PickingTable::mark_dirty(uint64_t i) {
    uint8_t& g = groups_[i / kGroupLines];
    if (g & kDirty) return;
    g |= kDirty;
    ++dirty_groups_;
}

void PickingTable::put(int64_t i, const char* bytes, Figures figures, uint32_t hash) {
    if (i >= 0) {
        uint64_t line = static_cast<uint64_t>(i);
        Line& l = at(line);
        if (line < disk_lines_ && !(changed_bits_[line / 64] >> (line % 64) & 1)) {
            changed_bits_[line / 64] |= uint64_t{1} << (line % 64);
            ++changed_count_;
        }
        undo_.push_back({line, l});
        std::memcpy(l.bytes.data(), bytes, kLineBytes);
        l.quantity = figures.quantity;
        l.amount = figures.amount;
        mark_dirty(line);
        return;
    }
    uint64_t n = lines_++;
    if (n / kBlockLines >= blocks_.size()) blocks_.push_back(std::unique_ptr<Block>(new Block));  // filled as lines come
    if (n / kGroupLines >= groups_.size()) groups_.push_back(0);
    Line& l = at(n);
    std::memcpy(l.bytes.data(), bytes, kLineBytes);
    l.quantity = figures.quantity;
    l.amount = figures.amount;
    mark_dirty(n);
    insert_slot({hash, static_cast<uint32_t>(n + 1)});
}

void PickingTable::rollback() {
    if (!active_) return;
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) at(it->line) = it->was;
    undo_.clear();
    // The order's new lines are the latest keys: clearing their slots, newest
    // first, gives back the index as it was.
    while (lines_ > order_lines_) {
        uint64_t i = --lines_;
        slots_[slot_of(line_hash(line(i)), i)] = Slot{};
    }
}

void PickingTable::commit() {
    if (!active_) return;
    undo_.clear();
    order_lines_ = lines_;
    if ((lines_ + kOrderItems) * 4 > slots_.size() * 3) grow();
}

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
            now.push_back({it->line, at(it->line)});
            at(it->line) = it->was;
        }
        lines_ = order_lines_;
    }
    c->path_ = path_;
    c->mode_ = header_.empty() ? OpenMode::ReadWrite : OpenMode::Write;
    c->old_length_ = disk_length();
    c->old_disk_lines_ = disk_lines_;
    c->bytes_.swap(spare_bytes_);
    // No lines on disk: the image of them is empty, also after a failure.
    if (!image_ && disk_lines_ == 0) image_ = std::make_unique<Image>();
    c->image_ = std::move(image_);
    record_writes(c);
    record_changed_lines(c);
    for (uint64_t line : c->lines_) changed_bits_[line / 64] = 0;
    changed_count_ = 0;
    c->header_.clear();
    c->header_.swap(header_);
    c->block_.clear();
    c->block_.swap(block_);
    for (uint8_t& g : groups_)
        if (g & kDirty) g = kInFlight;
    dirty_groups_ = 0;
    // Changes made from now on are changes of lines on disk.
    disk_lines_ = lines_;
    changed_bits_.resize((disk_lines_ + 63) / 64, 0);
    if (!order_open) return;
    // The order's lines as they are again, newest bytes last; each line it
    // changed is a change of a line on disk.
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        if (!(changed_bits_[it->line / 64] >> (it->line % 64) & 1)) {
            changed_bits_[it->line / 64] |= uint64_t{1} << (it->line % 64);
            ++changed_count_;
        }
        at(it->line) = it->was;
        mark_dirty(it->line);
    }
    lines_ = all_lines;
    for (uint64_t i = disk_lines_; i < lines_; i += kGroupLines) mark_dirty(i);
    if (disk_lines_ < lines_) mark_dirty(lines_ - 1);
}

void PickingTable::written(Changes* c) {
    for (uint8_t& g : groups_) g &= ~kInFlight;
    c->bytes_.swap(spare_bytes_);
    image_ = std::move(c->image_);
}

void PickingTable::unwritten(Changes* c) {
    for (size_t k = 0; k < groups_.size(); ++k)
        if (groups_[k] & kInFlight) {
            groups_[k] &= ~kInFlight;
            mark_dirty(k * kGroupLines);
        }
    if (header_.empty()) header_.swap(c->header_);
    if (block_.empty()) block_.swap(c->block_);
    disk_lines_ = c->old_disk_lines_;
    // The lines it changed are changed again, beside those changed since;
    // the lines it added are lines added again, also where changed since.
    changed_bits_.resize((disk_lines_ + 63) / 64);
    if (disk_lines_ % 64) changed_bits_.back() &= (uint64_t{1} << (disk_lines_ % 64)) - 1;
    for (uint64_t line : c->lines_) changed_bits_[line / 64] |= uint64_t{1} << (line % 64);
    changed_count_ = 0;
    for (uint64_t bits : changed_bits_) changed_count_ += static_cast<size_t>(__builtin_popcountll(bits));
    c->bytes_.swap(spare_bytes_);
    c->image_.reset();  // what the file holds now is not known for sure
}

int PickingTable::Changes::write(File& f) const {
    uint64_t len = 0;
    int e = f.length(&len);
    if (e) return e;  // nothing is known of the file yet: it stays as it is
    if (len > old_length_)  // the remains of a write-out that could not be put back
        e = f.truncate(old_length_);
    // A file cut behind the run's back has lost lines on disk: the lines
    // between changed ones would not be there, and lines added would leave a
    // gap before them.
    if (!e && len < old_length_) e = kInputPastEnd;
    if (image_ && image_->lines() != old_disk_lines_) image_.reset();  // an attempt made again
    if (!e && !image_) e = load_image(f);
    if (!e && !bytes_.empty()) {
        File::Range ranges[3];
        size_t n = 0;
        const char* from = bytes_.data();
        for (size_t size : sizes_)
            if (size) {
                ranges[n++] = {from, size};
                from += size;
            }
        e = f.write_ranges_at(at_, ranges, n);
    }
    // Each run is brought up to date in the image and written from it while
    // its bytes are still near; the bytes it replaces are kept for a failure
    // first. Without an error there is an image.
    Image* image = image_.get();
    was_.resize(lines_.size() * kLineBytes);
    size_t kept = 0;  // lines whose bytes on disk are in was_
    const char* bytes = line_bytes_.data();
    // With many items the changed lines are spread through the image, far
    // beyond the cache: each is asked for some lines ahead.
    const size_t ahead = e ? 0 : std::min(lines_.size(), kChangedAhead);
    for (size_t k = 0; k < ahead; ++k) __builtin_prefetch(image->line(lines_[k]), 1);
    for (size_t r = 0; !e && r < runs_.size(); ++r) {
        const Run& run = runs_[r];
        for (size_t k = 0; k < run.changed; ++k, ++kept, bytes += kLineBytes) {
            if (kept + kChangedAhead < lines_.size()) __builtin_prefetch(image->line(lines_[kept + kChangedAhead]), 1);
            char* line = image->line(lines_[kept]);
            std::memcpy(was_.data() + kept * kLineBytes, line, kLineBytes);
            std::memcpy(line, bytes, kLineBytes);
        }
        uint64_t at = kFirstLine + run.first * kLineBytes;
        e = image->each_part(run.first, run.end, [&](char* data, size_t size) {  // mostly one part
            const File::Range part{data, size};
            at += size;
            return f.write_ranges_at(at - size, &part, 1);
        });
    }
    if (e) {
        put_back(f, std::min(len, old_length_), kept);
        image_.reset();  // what the file holds now is not known for sure
        return e;
    }
    // The lines added follow the lines on disk.
    const char* added = bytes_.data() + sizes_[0];
    image->resize(old_disk_lines_ + sizes_[1] / kLineBytes);
    image->each_part(old_disk_lines_, image->lines(), [&](char* data, size_t size) {
        std::memcpy(data, added, size);
        added += size;
        return 0;
    });
    return kOk;
}

int PickingTable::Changes::load_image(File& f) const {
    auto image = std::make_unique<Image>();
    image->resize(old_disk_lines_);
    uint64_t at = kFirstLine;
    const int e = image->each_part(0, old_disk_lines_, [&](char* data, size_t size) {
        size_t got = 0;
        const int r = f.read_at(at, data, size, &got);
        at += got;
        return r ? r : got < size ? int{kInputPastEnd} : int{kOk};  // short: the file was cut behind the run's back
    });
    if (!e) image_ = std::move(image);
    return e;
}

void PickingTable::Image::resize(uint64_t lines) {
    while (chunks_.size() * kChunkLines < lines) chunks_.emplace_back(new char[kChunkLines * kLineBytes]);
    lines_ = lines;
}

void PickingTable::Changes::put_back(File& f, uint64_t length, size_t lines) const {
    for (size_t k = 0; k < lines; ++k)
        if (f.seek(kFirstLine + lines_[k] * kLineBytes) == kOk) f.write(was_.data() + k * kLineBytes, kLineBytes);
    f.truncate(length);  // a file cut behind the run's back stays as short as it was
}

void PickingTable::shed() {
    std::vector<Slot>().swap(slots_);
    std::vector<Undo>().swap(undo_);
}

void PickingTable::record_writes(Changes* c) const {
    // The part of the file that a failure cuts off again, in one positioned
    // write: the header of a new file, the lines added since the last
    // write-out, then the block.
    c->bytes_.clear();
    c->at_ = header_.empty() ? kFirstLine + disk_lines_ * kLineBytes : 0;
    c->bytes_.append(header_);
    c->bytes_.resize(header_.size() + (lines_ - disk_lines_) * kLineBytes);
    char* to = c->bytes_.data() + header_.size();
    for (uint64_t i = disk_lines_; i < lines_; ++i, to += kLineBytes) std::memcpy(to, line(i), kLineBytes);
    c->bytes_.append(block_);
    c->sizes_ = {header_.size(), static_cast<size_t>(lines_ - disk_lines_) * kLineBytes, block_.size()};
}

void PickingTable::record_changed_lines(Changes* c) const {
    // Runs of changed lines in file order, as their bits give them; near ones
    // are joined, the lines between written as they are on disk. A write
    // costs as much as some thousand bytes.
    constexpr uint64_t kJoin = 64;
    constexpr uint64_t kMostLines = Image::kChunkLines;  // of one run: a write of about a MiB
    c->lines_.clear();
    c->line_bytes_.clear();
    c->runs_.clear();
    if (changed_count_ == 0) return;
    c->lines_.resize(changed_count_);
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
        }
    }
    if (run.changed > 0) c->runs_.push_back(run);
    // The bytes, in the same order: with many items the lines are spread
    // far beyond the cache, so each is asked for some lines ahead.
    const size_t n = c->lines_.size();
    c->line_bytes_.resize(n * kLineBytes);
    char* bytes = c->line_bytes_.data();
    for (size_t k = 0; k < std::min(n, kChangedAhead); ++k) prefetch_line(c->lines_[k]);
    for (size_t k = 0; k < n; ++k, bytes += kLineBytes) {
        if (k + kChangedAhead < n) prefetch_line(c->lines_[k + kChangedAhead]);
        std::memcpy(bytes, line(c->lines_[k]), kLineBytes);
    }
}

}  // namespace qvx
