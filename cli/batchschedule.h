// The order of a batch: workers take the sources in the order given and hand in what each run
// left; the report takes the results in the same order, each as soon as it is there. A worker
// starts a source only while it is at most `ahead` places past the next one the report takes,
// so that however slow one source is, the results waiting for it stay few. A run may also be
// made alone, once every other has ended and before any other starts.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

template <class Result>
class BatchSchedule {
  public:
    BatchSchedule(std::size_t count, std::size_t ahead) : slots_(count), ahead_(ahead) {}

    // The next source to run, or count() when none is left (or the batch stopped); waits while
    // the next one is too far ahead.
    std::size_t take() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] {
            return stopped_ || next_ >= slots_.size() || (!solo_ && next_ < taken_ + ahead_);
        });
        if (stopped_ || next_ >= slots_.size()) return slots_.size();
        ++running_;
        return next_++;
    }
    // Runs `work` (a source taken and not yet put) while no other run goes on.
    template <class Work>
    auto alone(Work work) {
        std::unique_lock lock(mutex_);
        --running_;  // while it waits, it is no run that another made alone waits for
        changed_.notify_all();
        changed_.wait(lock, [this] { return !solo_; });
        solo_ = true;
        changed_.wait(lock, [this] { return running_ == 0; });
        ++running_;
        lock.unlock();
        auto result = work();
        lock.lock();
        solo_ = false;
        changed_.notify_all();
        return result;
    }
    // The result of source `i` (nothing: not even a result could be kept).
    void put(std::size_t i, std::optional<Result> result) {
        std::lock_guard lock(mutex_);
        slots_[i].result = std::move(result);
        slots_[i].done = true;
        --running_;
        changed_.notify_all();
    }
    // Waits for the result of source `i`, the next in order, and takes it out.
    std::optional<Result> get(std::size_t i) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this, i] { return slots_[i].done; });
        std::optional<Result> result = std::move(slots_[i].result);
        slots_[i].result.reset();
        taken_ = i + 1;
        changed_.notify_all();
        return result;
    }
    // No source is started any more (the report ended early).
    void stop() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }
    std::size_t count() const { return slots_.size(); }

  private:
    struct Slot {
        std::optional<Result> result;
        bool done = false;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
    std::size_t ahead_;
    std::size_t next_ = 0, taken_ = 0;
    std::size_t running_ = 0;  // sources taken and not yet put
    bool solo_ = false;        // a run waits to be made alone
    bool stopped_ = false;
};
