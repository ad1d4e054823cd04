// Groups of items on a few threads, their results taken in item order.
#include "platform/ordered_work.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace tintwell {
namespace {

class OrderedWork {
  public:
    OrderedWork(const std::vector<std::size_t>& groupOf, std::size_t ahead,
                const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t)>& take)
        : work_(work), take_(take), ahead_(std::max<std::size_t>(ahead, 1)), done_(groupOf.size()) {
        // Groups in the order of their first items.
        std::map<std::size_t, std::size_t> groupIndex;
        for (std::size_t item = 0; item < groupOf.size(); ++item) {
            // A group gets its index when first seen: groupOf {7, 3, 7} gives groups_ {{0, 2},
            // {1}}.
            const auto [found, added] = groupIndex.emplace(groupOf[item], groups_.size());
            if (added) groups_.emplace_back();
            groups_[found->second].push_back(item);
        }
    }

    std::size_t GroupCount() const { return groups_.size(); }

    void Worker() {
        for (;;) {
            std::size_t group = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [this] {
                    return nextGroup_ == groups_.size() ||
                           groups_[nextGroup_].front() < taken_ + ahead_;
                });
                if (nextGroup_ == groups_.size()) return;
                group = nextGroup_++;
            }
            for (const std::size_t item : groups_[group]) {
                work_(item);
                std::unique_lock<std::mutex> lock(mutex_);
                done_[item] = true;
                // One thread takes at a time, outside the lock: a take that writes a file must
                // not keep the others from marking their items done and starting the next.
                if (!taking_) {
                    taking_ = true;
                    while (taken_ < done_.size() && done_[taken_]) {
                        const std::size_t next = taken_;
                        lock.unlock();
                        take_(next);
                        lock.lock();
                        // Only now may an item `ahead` beyond it start, reusing what it used.
                        ++taken_;
                        changed_.notify_all();
                    }
                    taking_ = false;
                }
                changed_.notify_all();
            }
        }
    }

  private:
    const std::function<void(std::size_t)>& work_;
    const std::function<void(std::size_t)>& take_;
    const std::size_t ahead_;
    std::vector<std::vector<std::size_t>> groups_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t nextGroup_ = 0;
    std::size_t taken_ = 0;
    bool taking_ = false;  // a thread is taking results
    std::vector<bool> done_;
};

}  // namespace

void RunInOrder(const std::vector<std::size_t>& groupOf, unsigned threads, std::size_t ahead,
                const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t)>& take) {
    OrderedWork ordered(groupOf, ahead, work, take);
    // More threads than groups would only wait.
    const std::size_t groups = ordered.GroupCount();
    const std::size_t helpers =
        threads > 1 && groups > 1 ? std::min<std::size_t>(threads, groups) - 1 : 0;
    std::vector<std::thread> started;
    for (std::size_t k = 0; k < helpers; ++k) {
        try {
            started.emplace_back([&ordered] { ordered.Worker(); });
        } catch (const std::system_error&) {
            break;  // the system has no more threads to give: fewer do the work
        }
    }
    if (started.empty()) {
        for (std::size_t item = 0; item < groupOf.size(); ++item) {
            work(item);
            take(item);
        }
        return;
    }
    ordered.Worker();
    // The helpers use ordered by reference, so they must end before it is destroyed.
    for (std::thread& thread : started)
        thread.join();
}

}  // namespace tintwell
