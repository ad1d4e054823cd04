// What each implementation of the toolkit gives the calls that are written once for both
// (toolkit_overloads.cpp), and the steps in the toolkit's own terms that both take alike. Only
// the toolkit's own sources include this header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/toolkit.h"

namespace tintwell {

// StreamIn and StreamInWritten: the new text put at place as RestoreViewPlace puts it, or
// where the view's stream leaves it when place is null.
std::int64_t StreamInAt(int number, EditStream& stream, const ViewPlace* place);
std::uint32_t StreamInWrittenAt(int number, const RtfWriter& write, const ViewPlace* place);

// The maker of a copy's formats of start to end: the handler's, or one that hands out what the
// older form made at the copy; none when the view has neither.
CopyFormatMaker CopyFormatMakerOf(const ViewCopyHandler& handler, const ViewCopyFormats& formats,
                                  std::size_t start, std::size_t end);

}  // namespace tintwell
