// The picking file as a working table: its lines live in pages of the file
// image, found by an index of their key (item code and unit price) instead of
// a scan. Pages stay in memory within a budget; changed pages are written back
// in place, so the file on disk is always the table as of a whole order.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace qvx {

struct App;

class PickingTable {
public:
    static constexpr size_t kLineBytes = 68;
    static constexpr uint64_t kFirstLine = 416;  // byte offset of line 0
    static constexpr size_t kPageLines = 128;
    static constexpr size_t kPageBytes = kPageLines * kLineBytes;
    static constexpr size_t kDefaultBudget = 8u << 20;  // bytes of pages kept in memory

    // A new picking file whose header has just been written: no lines yet.
    void start(std::string_view path);
    void stop();  // the seller is done: memory is given back
    bool active() const { return active_; }
    void set_budget(size_t bytes) { budget_ = bytes; }

    // The line whose key is code (12) + price (8): its index, -1 when there is
    // none, -2 when the file could not be read and the user gave up.
    int64_t find(App& app, std::string_view code, std::string_view price) {
        return find(app, key_hash(code, price), code, price);
    }
    int64_t find(App& app, uint32_t hash, std::string_view code, std::string_view price);
    static uint32_t key_hash(std::string_view code, std::string_view price);
    // Hints that bring a key's index slot, and then the line it names, towards
    // the cache before the key is looked up; they change nothing.
    void prefetch_slot(uint32_t hash) const;
    void prefetch_line(uint32_t hash) const;
    // The 68 bytes of line i (found before, so its page is in memory).
    const char* line(uint64_t i) const;
    // Rewrites line i in place, or appends a line when i is -1.
    void put(int64_t i, const char* bytes);

    // Order boundaries: commit keeps the order's changes (and writes pages out
    // when the budget is exceeded), rollback forgets them.
    void commit(App& app);
    void rollback();
    bool in_order() const { return !undo_.empty() || lines_ != order_lines_; }

    // Writes every changed page in place; false when a write was given up.
    // once: a single attempt, no error handling (used while unwinding).
    bool flush(App& app, bool once = false);
    uint64_t lines() const { return lines_; }
    const Text& path() const { return path_; }

private:
    struct Page {
        std::array<char, kPageBytes> bytes;
        bool dirty = false;
        uint64_t last_use = 0;
    };
    Page* page(App& app, uint64_t p);  // loaded from the file when needed; null when given up
    bool load(App& app, uint64_t p, Page* pg);
    static uint32_t line_hash(const char* line);
    void insert_slot(uint32_t hash, uint64_t i);
    void grow();
    void evict();

    bool active_ = false;
    Text path_;
    size_t budget_ = kDefaultBudget;
    uint64_t lines_ = 0, disk_lines_ = 0, order_lines_ = 0;
    uint64_t tick_ = 0;
    size_t resident_ = 0;
    bool write_failed_ = false;
    std::vector<std::unique_ptr<Page>> pages_;
    // Open addressing: 0 empty, else the key's hash (high half) and line + 1.
    std::vector<uint64_t> slots_;
    struct Undo {
        uint64_t line;
        std::array<char, kLineBytes> bytes;
    };
    std::vector<Undo> undo_;
};

}  // namespace qvx
