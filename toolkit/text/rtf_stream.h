// The view's stream-in: an RTF text read chunk by chunk from the caller's callback straight into
// the view's storage. Standard library only.
#pragma once

#include <cstdint>

#include "toolkit/text/view_content.h"

namespace tintwell {

// The EDITSTREAM contract: the callback fills up to capacity bytes and sets *countOut; a non-zero
// return ends the stream and becomes the stream's error.
using RtfChunkSource = std::uint32_t (*)(std::uintptr_t cookie, std::uint8_t* buffer,
                                         std::int32_t capacity, std::int32_t* countOut);

struct RtfStreamResult {
    std::int64_t taken = 0;  // bytes the reader took
    std::uint32_t error = 0;
};

// Reads until the outermost group has closed, the callback gives nothing or fails; content holds
// whatever was read. Throws std::bad_alloc when the text does not fit in memory.
RtfStreamResult ReadRtfStream(RtfChunkSource source, std::uintptr_t cookie, ViewContent& content);

}  // namespace tintwell
