#pragma once

#include <functional>

namespace vq::fw {

// Queues a closure on the default main loop; it runs there later, in queue order,
// even when this is called on the main thread.
void post_to_main_loop(std::function<void()> task);

// Runs a closure at once when called on the main thread, else queues it there.
void run_on_main_loop(std::function<void()> task);

}  // namespace vq::fw
