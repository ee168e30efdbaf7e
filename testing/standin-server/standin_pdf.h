#pragma once

#include <string>

namespace vq::standin {

// A one-page, well-formed PDF (correct cross-reference offsets) used as every tool's result.
[[nodiscard]] std::string one_page_pdf();

}  // namespace vq::standin
