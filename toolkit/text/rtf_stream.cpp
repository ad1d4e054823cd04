// The stream-in loop: each chunk's text goes straight into the view's storage, so the reader
// holds only the chunk.
#include "toolkit/text/rtf_stream.h"

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/text/rtf_reader.h"

namespace tintwell {
namespace {

constexpr std::int32_t kStreamChunk = 64 * 1024;

}  // namespace

RtfStreamResult ReadRtfStream(RtfChunkSource source, std::uintptr_t cookie, ViewContent& content) {
    RtfStreamResult result;
    if (source == nullptr) return result;
    RtfReader reader;
    std::string text;
    std::vector<RtfRun> runs;
    std::vector<std::uint8_t> buffer(kStreamChunk);
    while (!reader.Finished()) {
        std::int32_t count = 0;
        const std::uint32_t answer = source(cookie, buffer.data(), kStreamChunk, &count);
        if (answer != 0) {
            result.error = answer;
            break;
        }
        // A count outside the buffer is read as what fits in it.
        count = std::clamp(count, 0, kStreamChunk);
        if (count == 0) break;
        result.taken +=
            static_cast<std::int64_t>(reader.Feed(buffer.data(), static_cast<std::size_t>(count)));
        reader.TakeText(text, runs);
        content.Append(text, runs, reader.Content().formats);
    }
    reader.Finish();
    reader.TakeText(text, runs);
    content.Append(text, runs, reader.Content().formats);
    content.SetFontNames(reader.Content().fontNames);
    return result;
}

}  // namespace tintwell
