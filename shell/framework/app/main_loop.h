#pragma once

#include <functional>

namespace vq::fw {

// Queues a closure on the default main loop; it runs there later, in queue order,
// even when this is called on the main thread.
void post_to_main_loop(std::function<void()> task);

}  // namespace vq::fw
