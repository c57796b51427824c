// A write-out thread beside the run.
#include "reports/write_behind.h"

#include "platform/worker.h"

namespace qvx {

// Runs jobs one by one on a worker thread, passed through job_ and busy_ under one mutex.
// hand_over raises busy_, work lowers it once the job has returned, and wait sleeps until then.
// One condition variable serves both directions.
void WriteBehind::start(std::unique_ptr<FileSystem> fs) {
    stop();
    if (!fs) return;
    fs_ = std::move(fs);
    {
        std::lock_guard lock(mutex_);
        // stop() leaves stopping_ set, which would end a new thread at once.
        stopping_ = busy_ = false;
    }
    worker_ = start_worker([this] { work(); });
}

void WriteBehind::stop() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;  // a job in hand is done first
    }
    changed_.notify_all();
    worker_.join();
    fs_.reset();
}

void WriteBehind::hand_over(Job job) {
    {
        std::lock_guard lock(mutex_);
        job_ = std::move(job);
        busy_ = true;
    }
    changed_.notify_all();
}

void WriteBehind::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !busy_; });
}

void WriteBehind::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return busy_ || stopping_; });
        if (busy_) {
            Job job = std::move(job_);
            job_ = nullptr;
            // The job runs unlocked, but busy_ stays true, so wait() still blocks until it has
            // finished.
            lock.unlock();
            job(*fs_);  // catches what it throws: the run's thread meets it
            lock.lock();
            busy_ = false;
            changed_.notify_all();
            continue;
        }
        if (stopping_) return;
    }
}

}  // namespace qvx
