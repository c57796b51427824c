// The coming day files of a seller, opened and read whole on a thread of
// their own a few days ahead of the run, with the same checks the run's own
// open makes (regular files only, never waiting on one). A day file is read
// as it is when read ahead: at most kDays days before its turn. A file that
// fails to be read whole, or is too large to hold, is left to the run, which
// reads it at its turn as ever, so its failure is met there and then.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"

namespace qvx {

class DayAhead {
public:
    static constexpr size_t kDays = 3;              // files held ahead at most
    static constexpr int kYields = 200;             // the run gives way this often before it sleeps
    static constexpr size_t kMaxFile = 8 << 20;     // larger ones are read at their turn
    static constexpr size_t kMaxHeld = 16 << 20;    // bytes held ahead at most (one file more may come)

    DayAhead() = default;
    DayAhead(const DayAhead&) = delete;
    DayAhead& operator=(const DayAhead&) = delete;
    ~DayAhead() { finish(); }

    // Reads the paths next_path gives, one after the other until it gives
    // false, through fs, a file system of the reader's own (null: the one
    // kept from the last reading, which knows the directories read already);
    // both are used on the reader's thread only. The run takes them in that
    // order. A reading in progress is stopped first.
    using NextPath = std::function<bool(std::string* path)>;
    void start(std::unique_ptr<FileSystem> fs, NextPath next_path);
    bool has_file_system() const { return fs_ != nullptr; }
    // Stops reading and lets go of what was read (nothing happens when idle);
    // the file system is kept for the next reading of the run.
    void stop();
    // Stops, and lets go of the file system too: the run is over.
    void finish() {
        stop();
        fs_.reset();
    }
    bool running() const { return worker_.joinable(); }

    enum class Got {
        Unread,      // not read ahead: the run reads it itself
        OpenFailed,  // the open failed as the run's own would (a missing day)
        Whole,       // *bytes holds the whole file
    };
    // The next path's outcome, waiting for it when it is being read. A path
    // other than the next one read ahead stops the reading.
    Got take(std::string_view path, std::vector<char>* bytes);
    // A buffer the run is done with, for a later file.
    void give_back(std::vector<char>&& bytes);

private:
    struct Day {
        std::string path;
        Got got = Got::Unread;
        std::vector<char> bytes;
    };
    void read_all();
    Day read_one(const std::string& path, std::vector<char> buffer);

    std::unique_ptr<FileSystem> fs_;
    NextPath next_path_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_:
    std::deque<Day> ready_;
    size_t held_ = 0;        // bytes in ready_
    bool finished_ = false;  // every path read
    bool stopping_ = false;
    std::vector<std::vector<char>> spare_;
    std::atomic<size_t> ready_count_{0};  // ready_.size(), for the run to look at without the lock
};

}  // namespace qvx
