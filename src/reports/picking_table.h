// The picking file as a working table: its lines, each with its running
// figures, live in blocks that never move, found by an index of their key
// (item code and unit price) instead of a scan. At each write-out of the run
// the changes are written back in place, and a write-out that fails puts the
// file back as it was, so the file on disk is always the table as of the
// orders written.
#pragma once
#include <algorithm>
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

class PickingTable {
public:
    static constexpr size_t kLineBytes = 68;
    static constexpr uint64_t kFirstLine = 416;  // byte offset of line 0
    static constexpr size_t kBlockLines = 1024;  // lines of one block of the table, which never moves
    static constexpr size_t kGroupLines = 128;   // lines counted as one unit of the bytes held for the disk
    static constexpr size_t kOrderItems = 100;   // most lines one order can add

    // A new picking file: the header, no lines yet. The file is created with
    // its header at the next write-out, so it is whole from its header on.
    void start(std::string_view path, std::string_view header);
    // The statistics block that closes the file at the next write-out.
    void close_with(std::string_view block);
    void stop();  // the seller is done: memory is given back

    // The line whose key is code (12) + price (8), hash its key_hash: its
    // index, or -1 when there is none.
    int64_t find(uint32_t hash, std::string_view code, std::string_view price) const {
        const size_t mask = slots_.size() - 1;
        for (size_t s = hash & mask; slots_[s].line; s = (s + 1) & mask) {
            if (slots_[s].hash != hash) continue;
            const uint64_t i = slots_[s].line - 1;
            const char* l = at(i).bytes.data();
            if (std::memcmp(l, code.data(), 12) == 0 && std::memcmp(l + kPriceCol, price.data(), 8) == 0)
                return static_cast<int64_t>(i);
        }
        return -1;
    }
    static uint32_t key_hash(std::string_view code, std::string_view price);
    // Hints that bring a key's index slot towards the cache before the key
    // is looked up, and then the line it names (when it is among the key's
    // first slots, as it mostly is) or a line found, before it is merged: the
    // merge reads the line as it was. They change nothing, and so are
    // always inlined: a call of its own that only reads and hints counts as
    // free of effects for the compiler, which leaves it out.
    [[gnu::always_inline]] void prefetch_slot(uint32_t hash) const {
        __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }
    [[gnu::always_inline]] void prefetch_line(uint32_t hash) const {
        const size_t mask = slots_.size() - 1;
        for (size_t s = hash & mask, n = 0; slots_[s].line && n < kPrefetchProbes; s = (s + 1) & mask, ++n)
            if (slots_[s].hash == hash) return prefetch_line(uint64_t{slots_[s].line - 1});
    }
    [[gnu::always_inline]] void prefetch_line(uint64_t i) const {
        const char* l = reinterpret_cast<const char*>(&at(i));
        __builtin_prefetch(l, 1);  // 80 bytes, on two cache lines
        __builtin_prefetch(l + sizeof(Line) - 1, 1);
    }
    // The running figures of a line (its quantity and amount), kept with it
    // for all lines of the file: their true values, which a figure too wide
    // for its columns no longer shows.
    struct Figures {
        float quantity = 0;
        Money amount;
    };
    // The 68 bytes of line i and its figures.
    const char* line(uint64_t i) const { return at(i).bytes.data(); }
    Figures figures(uint64_t i) const { return {at(i).quantity, at(i).amount}; }
    // Rewrites line i in place, or appends a line when i is -1, with its
    // figures; hash is key_hash of the line's key.
    void put(int64_t i, const char* bytes, Figures figures, uint32_t hash);

    // Order boundaries: commit keeps the order's changes, rollback forgets them.
    void commit();
    void rollback();

    // Something is not on disk yet: the header, changed lines, the block.
    bool pending() const { return active_ && (!header_.empty() || dirty_groups_ > 0 || !block_.empty()); }
    // Bytes held for the disk (the groups of lines changed, header and
    // block) and those a write-out of them takes to put the lines on disk
    // back.
    size_t held_bytes() const {
        return dirty_groups_ * kGroupLines * kLineBytes + changed_count_ * kLineBytes + header_.size() + block_.size();
    }
    // The bytes of the lines: what a write-out rewrites at most.
    uint64_t line_bytes() const { return lines_ * kLineBytes; }

private:
    static constexpr size_t kPriceCol = 46;  // 0-based column of the key's price
    static constexpr size_t kPrefetchProbes = 4;  // slots a hint looks at: mostly within one cache line
    // A line of the file with its figures: one look-up and its merge read
    // nothing else.
    struct alignas(16) Line {
        std::array<char, kLineBytes> bytes;
        float quantity;
        Money amount;
    };
    struct Undo {
        uint64_t line;
        Line was;
    };

public:
    // The lines as they are on disk, from line 0 on, kept by the thread
    // that writes them: a write-out then writes the lines between near
    // changed ones without reading them back. It goes with each write-out
    // and comes back with one that stands; one that fails drops it, and the
    // next reads the lines back from the file once. Its chunks never move:
    // growing it copies nothing and takes only the memory the lines fill.
    class Image {
    public:
        static constexpr uint64_t kChunkLines = 16384;
        uint64_t lines() const { return lines_; }
        char* line(uint64_t i) { return chunks_[i / kChunkLines].get() + i % kChunkLines * kLineBytes; }
        void resize(uint64_t lines);  // the bytes of lines added are to be filled
        // Calls f(data, size) for the parts of lines [first, end) that lie
        // in one chunk each, in order, while it returns 0; returns the first
        // other value.
        template <class F>
        int each_part(uint64_t first, uint64_t end, F&& f) {
            for (uint64_t i = first; i < end;) {
                uint64_t n = std::min(end, (i / kChunkLines + 1) * kChunkLines) - i;
                if (int e = f(line(i), static_cast<size_t>(n * kLineBytes))) return e;
                i += n;
            }
            return 0;
        }

    private:
        std::vector<std::unique_ptr<char[]>> chunks_;
        uint64_t lines_ = 0;
    };

    // The changes of a write-out, taken out of the table so that another
    // thread can write them while the table goes on changing: a new file's
    // header, the lines added and the closing block, as one positioned
    // write; the lines changed in place, as they are now and as they are on
    // disk. Near changed lines are written in one write with the lines
    // between them, as the image of the lines on disk has them; without an
    // image, it is read from the file first, and a read that fails or comes
    // short fails the attempt like a write. The bytes on disk of the lines
    // changed, which a failure puts back, come from the image too: the
    // table keeps only which lines they are.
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
        size_t size() const { return bytes_.size() + line_bytes_.size() + lines_.size() * kLineBytes; }

    private:
        friend class PickingTable;
        struct Run {
            uint64_t first, end;  // lines of the file, end not included
            size_t changed;       // of lines_ in it
        };
        int load_image(File& f) const;
        void put_back(File& f, uint64_t length, size_t lines) const;
        Text path_;
        OpenMode mode_ = OpenMode::ReadWrite;
        uint64_t old_length_ = 0, old_disk_lines_ = 0;
        // The header, the lines added and the block, one after the other
        // from at_ on: sizes_ says which are there.
        Text bytes_;
        uint64_t at_ = 0;
        std::array<size_t, 3> sizes_{};
        // The lines changed in place, in file order: their numbers and their
        // bytes one after the other, in runs of near ones.
        std::vector<uint64_t> lines_;
        Text line_bytes_;
        std::vector<Run> runs_;
        // With the write-out, on the thread that writes it: as on disk
        // before it, as on disk after it once written.
        mutable std::unique_ptr<Image> image_;
        mutable Text was_;    // of lines_, as on disk before: taken as they are written
        Text header_, block_;  // as they were, for a failure
    };
    // Takes every change out for a write-out: from now on the table counts
    // them as written, until written() or unwritten() says how the
    // write-out went.
    void take_changes(Changes* c);
    // The write-out stands: the changes are on disk.
    void written(Changes* c);
    // It failed: its changes are pending again, in front of those made since
    // (a line changed again since is written as it is now).
    void unwritten(Changes* c);
    // Given up for now: the index goes, the lines stay for the write-out
    // that still owes them to the disk.
    void shed();

private:
    // An index slot: the hash of a line's key and the line; the key itself
    // is compared on the line, which a merge reads anyway.
    struct Slot {
        uint32_t hash = 0;
        uint32_t line = 0;  // + 1; 0: empty
    };
    using Block = std::array<Line, kBlockLines>;
    const Line& at(uint64_t i) const { return (*blocks_[i / kBlockLines])[i % kBlockLines]; }
    Line& at(uint64_t i) { return (*blocks_[i / kBlockLines])[i % kBlockLines]; }
    size_t slot_of(uint32_t hash, uint64_t i) const {  // of line i, which is in the index
        size_t mask = slots_.size() - 1, s = hash & mask;
        while (slots_[s].line != i + 1) s = (s + 1) & mask;
        return s;
    }
    // Groups of kGroupLines lines: changed since the last write-out, or in
    // one being written.
    enum : uint8_t { kDirty = 1, kInFlight = 2 };
    void mark_dirty(uint64_t i);
    uint64_t disk_length() const { return header_.empty() ? kFirstLine + disk_lines_ * kLineBytes : 0; }
    void record_writes(Changes* c) const;
    void record_changed_lines(Changes* c) const;
    static uint32_t line_hash(const char* line);
    void insert_slot(const Slot& e);
    void grow();

    bool active_ = false;
    Text path_;
    Text header_, block_;  // not on disk yet
    uint64_t lines_ = 0, disk_lines_ = 0, order_lines_ = 0;
    size_t dirty_groups_ = 0;
    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<uint8_t> groups_;
    // Open addressing, of every line.
    std::vector<Slot> slots_;
    std::vector<Undo> undo_;  // the order in progress: lines as they were
    // The lines on disk changed since the last write-out: a bit per line,
    // and how many.
    std::vector<uint64_t> changed_bits_;
    size_t changed_count_ = 0;
    Text spare_bytes_;  // of the last write-out's changes, for the next
    std::unique_ptr<Image> image_;  // of the lines on disk, while no write-out has it
};

}  // namespace qvx
