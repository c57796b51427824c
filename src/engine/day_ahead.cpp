// Day files read ahead on a thread beside the run.
#include "engine/day_ahead.h"

#include <algorithm>

#include "platform/worker.h"

namespace qvx {

void DayAhead::start(std::unique_ptr<FileSystem> fs, NextPath next_path) {
    stop();
    if (fs) fs_ = std::move(fs);
    if (!fs_) return;
    next_path_ = std::move(next_path);
    {
        std::lock_guard lock(mutex_);
        ready_.clear();
        ready_count_.store(0, std::memory_order_release);
        held_ = 0;
        stopping_ = finished_ = false;
    }
    worker_ = start_worker([this] { read_all(); });
}

void DayAhead::stop() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
    std::lock_guard lock(mutex_);
    for (Day& d : ready_)
        if (d.bytes.capacity() > 0 && spare_.size() < kDays) spare_.push_back(std::move(d.bytes));
    ready_.clear();
    ready_count_.store(0, std::memory_order_release);
    held_ = 0;
    next_path_ = nullptr;
}

DayAhead::Got DayAhead::take(std::string_view path, std::vector<char>* bytes) {
    if (!worker_.joinable()) return Got::Unread;
    // A day of a few orders is done before the reader has the next: the run
    // gives way to it for a while before it sleeps, since a sleep and a wake
    // cost more than reading a day file (and on one core it lets the reader run).
    for (int i = 0; i < kYields && ready_count_.load(std::memory_order_acquire) == 0; ++i)
        std::this_thread::yield();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !ready_.empty() || stopping_ || finished_; });
    if (ready_.empty() || ready_.front().path != path) {
        lock.unlock();
        stop();  // the run went another way: nothing more is read ahead
        return Got::Unread;
    }
    Day d = std::move(ready_.front());
    ready_.pop_front();
    ready_count_.store(ready_.size(), std::memory_order_release);
    held_ -= d.bytes.size();
    lock.unlock();
    changed_.notify_all();
    if (d.got == Got::Whole) bytes->swap(d.bytes);
    give_back(std::move(d.bytes));
    return d.got;
}

void DayAhead::give_back(std::vector<char>&& bytes) {
    if (bytes.capacity() == 0 || bytes.capacity() > kMaxFile) return;
    std::lock_guard lock(mutex_);
    if (spare_.size() < kDays + 1) spare_.push_back(std::move(bytes));
}

void DayAhead::read_all() {
    std::string path;
    for (;;) {
        std::vector<char> buffer;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || (ready_.size() < kDays && held_ < kMaxHeld); });
            if (stopping_) return;
            if (!spare_.empty()) {
                buffer = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        Day d;
        try {
            if (!next_path_(&path)) break;
            d = read_one(path, std::move(buffer));
        } catch (...) {  // no memory for it: the run reads it at its turn
            d = Day{path, Got::Unread, {}};
        }
        {
            std::lock_guard lock(mutex_);
            held_ += d.bytes.size();
            ready_.push_back(std::move(d));
            ready_count_.store(ready_.size(), std::memory_order_release);
        }
        changed_.notify_all();
    }
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}

DayAhead::Day DayAhead::read_one(const std::string& path, std::vector<char> buffer) {
    Day d{path, Got::OpenFailed, {}};
    std::unique_ptr<File> f;
    if (fs_->open(path, OpenMode::Read, &f)) return d;
    d.got = Got::Unread;
    uint64_t len = 0;
    if (!f->opened_length(&len) && len <= kMaxFile) {
        const size_t n = static_cast<size_t>(len);
        if (buffer.capacity() < n) {
            // A new block, once, with room for the days to come being a
            // little longer: growing the buffer would copy what the read
            // overwrites anyway, and the next longer day would grow it again.
            buffer.clear();
            buffer.reserve(std::min(n + n / 4, kMaxFile));
        }
        buffer.resize(n);
        size_t got = 0;
        if (!f->read_at(0, buffer.data(), buffer.size(), &got) && got == buffer.size()) {
            d.got = Got::Whole;
            d.bytes = std::move(buffer);
        }
    }
    f->close();
    return d;
}

}  // namespace qvx
