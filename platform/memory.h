// How the program's memory allocator treats large blocks, for runs that allocate and free many.
#pragma once

#include <cstddef>

namespace tintwell {

// From now on large blocks that are freed stay with the process for the next allocations,
// instead of going back to the system and being cleared and mapped in again: a batch export
// that reads and writes file after file, on many threads at once, then spends its time on the
// files, not on the system's page faults and their locks. For short-lived processes only: the
// memory is kept until the process ends. Nothing where the allocator offers no such choice.
void KeepFreedMemoryForReuse();

// Asks the system to back a block of many megabytes that is about to be filled with large pages
// where it can: filling it then costs a page fault per 2 MiB instead of one per 4 KiB, which is
// much of the time of reading or writing a large file. Only the whole large pages inside the
// block are asked for. Nothing where the system offers no such choice.
void UseLargePages(void* block, std::size_t bytes);

}  // namespace tintwell
