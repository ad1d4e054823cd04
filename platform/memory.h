// How the program's memory allocator treats large blocks, for runs that allocate and free many.
#pragma once

namespace tintwell {

// From now on large blocks that are freed stay with the process for the next allocations,
// instead of going back to the system and being cleared and mapped in again: a batch export
// that reads and writes file after file, on many threads at once, then spends its time on the
// files, not on the system's page faults and their locks. For short-lived processes only: the
// memory is kept until the process ends. Nothing where the allocator offers no such choice.
void KeepFreedMemoryForReuse();

}  // namespace tintwell
