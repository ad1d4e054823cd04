// The options a source states in its trailing comment lines.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tintwell {

// Whether the run of comment lines at the end of the text holds "; enableasm".
bool ScanTrailingOptions(const std::uint8_t* sourceBytes, std::size_t length);

}  // namespace tintwell
