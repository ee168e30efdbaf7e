#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace vq::fw {

// How often a page whose web process ended is loaded again: a few times within a
// window of time, so that a page that kills its process on every load ends up on
// an error page instead of a crash loop.
class ReloadBudget {
  public:
    using Clock = std::chrono::steady_clock;

    ReloadBudget(std::size_t reloads, Clock::duration window) : reloads_(reloads), window_(window) {}

    // Whether a reload at `now` is within the budget; one that is counts against it.
    bool take(Clock::time_point now);
    // A reload the user asked for starts afresh.
    void reset() { taken_.clear(); }

  private:
    std::size_t reloads_;
    Clock::duration window_;
    std::deque<Clock::time_point> taken_;
};

}  // namespace vq::fw
