// Waits for a condition while the toolkit's events run, with a deadline, for the GUI tests.
#pragma once

#include <chrono>
#include <functional>

#include "toolkit/toolkit_testing.h"

namespace tintwell::test {

// Runs the toolkit's event processing until condition holds; false when the deadline passed
// first. Needs a running toolkit.
inline bool ProcessEventsUntil(const std::function<bool()>& condition,
                               std::chrono::milliseconds deadline = std::chrono::seconds(5)) {
    return tintwell::ProcessEventsUntil(condition, static_cast<int>(deadline.count()));
}

}  // namespace tintwell::test
