#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vq::fw {

// The asynchronous runtime of the application: a fixed pool of worker threads for
// short tasks (async commands) and one thread per blocking task for long waits,
// so that a waiting task never holds up the pool.
class Runtime {
  public:
    // Zero workers means one per processor (at least two).
    explicit Runtime(std::size_t workers = 0);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Queues a task on the pool; tasks start in the order they were spawned.
    void spawn(std::function<void()> task);

    // Runs a task on a thread of its own. Blocking tasks are not joined when the
    // runtime goes away: the process ends them.
    void spawn_blocking(std::function<void()> task);

    [[nodiscard]] std::size_t worker_count() const { return workers_.size(); }

  private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace vq::fw
