// The thread that puts a run's write-outs on disk while the run goes on
// gathering. It takes one job at a time, with a file system of its own; the
// job touches only what was handed over with it, and the run's thread takes
// the outcome back once the job is done.
#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/file_system.h"

namespace qvx {

class WriteBehind {
public:
    using Job = std::function<void(FileSystem&)>;

    WriteBehind() = default;
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    ~WriteBehind() { stop(); }

    // Starts the thread with fs (null: none, every write-out stays on the
    // run's thread). A thread already running is stopped first.
    void start(std::unique_ptr<FileSystem> fs);
    // Waits for the job in hand, then ends the thread.
    void stop();
    bool running() const { return worker_.joinable(); }

    // Hands a job over; the one before must be waited for.
    void hand_over(Job job);
    // Until the job handed over is done (at once when there is none).
    void wait();

private:
    void work();

    std::unique_ptr<FileSystem> fs_;  // used on the thread only
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_:
    Job job_;
    bool busy_ = false;  // a job is handed over and not done
    bool stopping_ = false;
};

}  // namespace qvx
