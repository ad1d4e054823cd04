// How many processors the program may use, for work done side by side.
#pragma once

namespace tintwell {

// The processors this process may run on (its affinity where the system has one, so a run
// pinned to a few cores counts those), at least 1.
unsigned ProcessorCount();

}  // namespace tintwell
