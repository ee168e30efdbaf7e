#pragma once

namespace vq::fw {

// Chooses how the page processes paint, from the machine: to be called before any other
// thread runs, since it sets the process's environment, which they inherit.
void choose_page_painting();

}  // namespace vq::fw
