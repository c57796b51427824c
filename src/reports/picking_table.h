// The picking file as a working table: its lines live in pages of the file
// image, found by an index of their key (item code and unit price) instead of
// a scan. Pages stay in memory within a budget; at each write-out of the run
// the changes are written back in place, and a write-out that fails puts the
// file back as it was, so the file on disk is always the table as of the
// orders written.
#pragma once
#include <array>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/money.h"
#include "core/text.h"
#include "platform/file_system.h"

namespace qvx {

struct RunGuard;

class PickingTable {
public:
    static constexpr size_t kLineBytes = 68;
    static constexpr uint64_t kFirstLine = 416;  // byte offset of line 0
    static constexpr size_t kPageLines = 128;
    static constexpr size_t kPageBytes = kPageLines * kLineBytes;
    static constexpr size_t kDefaultBudget = 8u << 20;  // bytes of pages kept in memory
    static constexpr size_t kOrderItems = 100;           // most lines one order can add

    // A new picking file: the header, no lines yet. The file is created with
    // its header at the next write-out, so it is whole from its header on.
    void start(std::string_view path, std::string_view header);
    // The statistics block that closes the file at the next write-out.
    void close_with(std::string_view block);
    void stop();  // the seller is done: memory is given back
    void set_budget(size_t bytes) { budget_ = bytes; }

    // The line whose key is code (12) + price (8): its index, -1 when there is
    // none, -2 when the file could not be read and the user gave up.
    int64_t find(const RunGuard& g, std::string_view code, std::string_view price) {
        return find(g, key_hash(code, price), code, price);
    }
    // *slot: where the line's index slot is, for figures() and put(), until
    // the order is committed or rolled back.
    int64_t find(const RunGuard& g, uint32_t hash, std::string_view code, std::string_view price,
                 size_t* slot = nullptr) {
        const size_t mask = slots_.size() - 1;
        for (size_t s = hash & mask; slots_[s].line; s = (s + 1) & mask) {
            const Slot& e = slots_[s];
            if (e.hash != hash || std::memcmp(e.key.data(), code.data(), 12) != 0 ||
                std::memcmp(e.key.data() + 12, price.data(), 8) != 0)
                continue;
            // Its page is brought into memory for the merge that follows.
            if (slot) *slot = s;
            const uint64_t i = e.line - 1, p = i / kPageLines;
            if (p >= pages_.size() || !pages_[p]) return found_out_of_memory(g, i);
            pages_[p]->last_use = tick_;
            return static_cast<int64_t>(i);
        }
        return -1;
    }
    static uint32_t key_hash(std::string_view code, std::string_view price);
    // Hints that bring a key's index slot towards the cache before the key
    // is looked up, and then the line it names (when it is the key's first
    // slot, as it mostly is) or a line found, before it is merged: the merge
    // reads the line as it was. They change nothing.
    void prefetch_slot(uint32_t hash) const;
    void prefetch_line(uint32_t hash) const {
        const Slot& e = slots_[hash & (slots_.size() - 1)];
        if (e.line && e.hash == hash) prefetch_line(uint64_t{e.line - 1});
    }
    void prefetch_line(uint64_t i) const {
        const uint64_t p = i / kPageLines;
        if (p >= pages_.size() || !pages_[p]) return;
        const char* l = pages_[p]->bytes.data() + (i % kPageLines) * kLineBytes;
        __builtin_prefetch(l, 1);  // 68 bytes: on two cache lines, or three
        __builtin_prefetch(l + 64, 1);
        __builtin_prefetch(l + kLineBytes - 1, 1);
    }
    // The running figures of a line (its quantity and amount), kept in its
    // index slot for all lines of the file: their true values, which a
    // figure too wide for its columns no longer shows.
    struct Figures {
        float quantity = 0;
        Money amount;
    };
    // The 68 bytes of line i (found before, so its page is in memory) and
    // its figures; hash is key_hash of its key.
    const char* line(uint64_t i) const { return pages_[i / kPageLines]->bytes.data() + (i % kPageLines) * kLineBytes; }
    Figures figures(size_t slot) const { return {slots_[slot].quantity, slots_[slot].amount}; }
    // Rewrites line i in place, or appends a line when i is -1, with its
    // figures; hash is key_hash of the line's key, slot where find() found it.
    void put(int64_t i, const char* bytes, Figures figures, uint32_t hash) {
        put(i, i >= 0 ? slot_of(hash, static_cast<uint64_t>(i)) : 0, bytes, figures, hash);
    }
    void put(int64_t i, size_t slot, const char* bytes, Figures figures, uint32_t hash);

    // Order boundaries: commit keeps the order's changes, rollback forgets them.
    void commit();
    void rollback();

    // Something is not on disk yet: the header, changed lines, the block.
    bool pending() const { return active_ && (!header_.empty() || dirty_pages_ > 0 || !block_.empty()); }
    // Bytes held for the disk (changed pages, header and block).
    size_t held_bytes() const {
        return dirty_pages_ * kPageBytes + changed_.size() * sizeof(Undo) + header_.size() + block_.size();
    }
    // The bytes of the lines: what a write-out rewrites at most.
    uint64_t line_bytes() const { return lines_ * kLineBytes; }
    // More pages in memory than the budget: a write-out lets them go.
    bool over_budget() const { return resident_ > budget_; }
private:
    struct Undo {
        Undo() {}  // filled in by its maker
        Undo(uint64_t l, const char* b, Figures f) : line(l), figures(f) { std::memcpy(bytes.data(), b, kLineBytes); }
        uint64_t line;
        Figures figures;
        std::array<char, kLineBytes> bytes;
    };

public:
    // The changes of a write-out, taken out of the table so that another
    // thread can write them while the table goes on changing: a new file's
    // header, the lines added and the closing block, as positioned writes;
    // the lines changed in place, as they are now and as they are on disk.
    // Near changed lines are written in one write with the lines between
    // them, which are read back from the file for it (they are on disk as
    // they are in the table): a read that fails or comes short fails the
    // attempt like a write.
    class Changes {
    public:
        // The file opened for the write-out: created anew while its header
        // is not on disk, else opened to be changed in place.
        int open(FileSystem& fs, std::unique_ptr<File>* f) const { return fs.open(path_, mode_, f); }
        const Text& path() const { return path_; }
        // One attempt at writing them through f. When it fails the file is
        // put back as it was through f and the error is returned. An attempt
        // begins by cutting off what a step left beyond the lines on disk,
        // so one whose close failed is simply repeated.
        int write(File& f) const;
        size_t size() const { return bytes_.size() + line_bytes_.size() + undo_.size() * kLineBytes; }

    private:
        friend class PickingTable;
        struct Write {
            uint64_t at;
            size_t ranges;  // sizes_ of its ranges, one after the other
        };
        struct Run {
            uint64_t first, end;  // lines of the file, end not included
            size_t changed;       // of lines_ in it
        };
        int write_run(File& f, const Run& r, const uint64_t* lines, const char* bytes) const;
        void put_back(File& f, uint64_t length) const;
        Text path_;
        OpenMode mode_ = OpenMode::ReadWrite;
        uint64_t old_length_ = 0, old_disk_lines_ = 0;
        Text bytes_;  // of every write, one after the other
        std::vector<Write> writes_;
        std::vector<size_t> sizes_;
        // The lines changed in place, in file order: their numbers and their
        // bytes one after the other, in runs of near ones.
        std::vector<uint64_t> lines_;
        Text line_bytes_;
        std::vector<Run> runs_;
        mutable std::vector<char> run_bytes_;  // a run's, on the thread that writes it
        std::vector<Undo> undo_;  // the lines changed, as on disk
        Text header_, block_;     // as they were, for a failure
    };
    // Takes every change out for a write-out: from now on the table counts
    // them as written, and their pages stay in memory until written() or
    // unwritten() says how the write-out went.
    void take_changes(Changes* c);
    // The write-out stands: the changes are on disk, and pages beyond the
    // budget are given back.
    void written(Changes* c);
    // It failed: its changes are pending again, in front of those made since
    // (a line changed again since is written as it is now).
    void unwritten(Changes* c);
    // Done with: every page that is on disk is given back.
    void shed();

private:
    // An index slot: a line's key, so that a look-up reads no page, and its
    // figures, so that a merge reads nothing else.
    struct Slot {
        uint32_t hash = 0;
        uint32_t line = 0;  // + 1; 0: empty
        std::array<char, 20> key;  // item code (12) and price (8)
        float quantity = 0;
        Money amount;
    };
    size_t slot_of(uint32_t hash, uint64_t i) const {
        size_t mask = slots_.size() - 1, s = hash & mask;
        while (slots_[s].line != i + 1) s = (s + 1) & mask;
        return s;
    }
    struct Page {
        std::array<char, kPageBytes> bytes;
        bool dirty = false;
        bool in_flight = false;  // its changes are being written: it stays in memory
        uint64_t last_use = 0;
    };
    class Recorder;
    Page* page(const RunGuard& g, uint64_t p);  // loaded from the file when needed; null when given up
    int64_t found_out_of_memory(const RunGuard& g, uint64_t i);  // line i, its page loaded; -2 when given up
    bool load(const RunGuard& g, uint64_t p, Page* pg);
    void mark_dirty(Page* pg);
    uint64_t disk_length() const { return header_.empty() ? kFirstLine + disk_lines_ * kLineBytes : 0; }
    int write_changes(File& f);
    void record_changed_lines(Changes* c) const;
    static uint32_t line_hash(const char* line);
    void insert_slot(const Slot& e);
    void grow();
    void evict(size_t keep_bytes);

    bool active_ = false;
    Text path_;
    Text header_, block_;  // not on disk yet
    size_t budget_ = kDefaultBudget;
    uint64_t lines_ = 0, disk_lines_ = 0, order_lines_ = 0;
    uint64_t tick_ = 0;
    size_t resident_ = 0, dirty_pages_ = 0;
    std::vector<std::unique_ptr<Page>> pages_;
    // Open addressing, of every line: pages come and go, these stay.
    std::vector<Slot> slots_;
    std::vector<Undo> undo_;  // the order in progress: lines as they were
    // The lines on disk changed since the last write-out, with their bytes
    // on disk (to put them back when a write-out fails), and a bit per line.
    std::vector<Undo> changed_;
    std::vector<uint64_t> changed_bits_;
    Text spare_bytes_;  // of the last write-out's changes, for the next
};

}  // namespace qvx
