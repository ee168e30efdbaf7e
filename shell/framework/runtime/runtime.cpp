/*
 * Runs queued tasks on a set of threads that share one queue, guarded by mutex_ and signalled
 * through wake_. Destruction sets stopping_, wakes the workers and joins them, and they drain what
 * is still queued before they leave.
 */
#include "framework/runtime/runtime.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

namespace vq::fw {

Runtime::Runtime(std::size_t workers) {
    if (workers == 0) workers = std::max<std::size_t>(2, std::thread::hardware_concurrency());
    workers_.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

Runtime::~Runtime() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) worker.join();
}

void Runtime::spawn(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void Runtime::spawn_blocking(std::function<void()> task) {
    // Held by a shared pointer so that the task is still there for the fallback when the thread
    // constructor throws.
    auto shared = std::make_shared<std::function<void()>>(std::move(task));
    try {
        std::thread([shared] { (*shared)(); }).detach();
    } catch (const std::system_error& error) {
        // Out of threads: the pool still gets the work done, only later.
        std::fprintf(stderr, "blocking task queued on the pool: %s\n", error.what());
        spawn([shared] { (*shared)(); });
    }
}

void Runtime::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The queue can be empty here only when stopping_ is set, so pending tasks run before
            // a worker ends.
            if (queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs without the lock, so a task may call spawn() itself.
        task();
    }
}

}  // namespace vq::fw
