// What each implementation of the toolkit gives the calls that are written once for both
// (toolkit_overloads.cpp). Only the toolkit's own sources include this header.
#pragma once

#include <cstdint>

#include "toolkit/toolkit.h"

namespace tintwell {

// StreamIn and StreamInWritten: the new text put at place as RestoreViewPlace puts it, or
// where the view's stream leaves it when place is null.
std::int64_t StreamInAt(int number, EditStream& stream, const ViewPlace* place);
std::uint32_t StreamInWrittenAt(int number, const RtfWriter& write, const ViewPlace* place);

}  // namespace tintwell
