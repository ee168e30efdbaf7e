/*
 * Only granted reloads are recorded, oldest first, and each drops out once window_ old.
 */
#include "framework/window/reload_budget.h"

namespace vq::fw {

bool ReloadBudget::take(Clock::time_point now) {
    while (!taken_.empty() && now - taken_.front() >= window_) taken_.pop_front();
    if (taken_.size() >= reloads_) return false;
    taken_.push_back(now);
    return true;
}

}  // namespace vq::fw
