// Streaming a text into a view, the same on both toolkits: the chunks of a stream appended while
// the window answers, the new text shown once it holds what the view shows of it. Standard
// library only; the toolkits run their events through the answer callback.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/text/rtf_stream.h"
#include "toolkit/text/view_content.h"

namespace tintwell {

// Where a view stands, to be put back once the new text holds it (the view's place).
struct StreamPlace {
    std::size_t topLine = 0;
    int left = 0;  // the horizontal scroll position in pixels
    std::size_t anchor = 0;
    std::size_t caret = 0;
};

// What a view offers the stream that fills it.
class StreamedView {
  public:
    virtual ~StreamedView() = default;
    virtual bool FollowsEnd() const = 0;
    virtual std::size_t RowsShown() const = 0;
    virtual void SetContent(std::shared_ptr<ViewContent> content) = 0;
    virtual void AppendContent(const std::string& text, const std::vector<RtfRun>& runs,
                               const std::vector<RtfCharFormat>& formats) = 0;
    virtual void PutPlace(const StreamPlace& place) = 0;
    virtual void Select(std::size_t anchor, std::size_t caret) = 0;
    // Told apart from the content shown before and after: a stream that sees another stops.
    virtual std::uint64_t ContentSerial() const = 0;
};

// Runs the window's events for a moment; false when the view went meanwhile.
using AnswerEvents = std::function<bool()>;

// The text of the program's callback (see RtfChunkSource), read on this thread, into view, at
// place when given: the bytes taken; error gets the callback's non-zero answer. Throws
// std::bad_alloc when the text does not fit in memory; the view shows what was read.
std::int64_t StreamCallbackInto(StreamedView& view, RtfChunkSource callback, std::uintptr_t cookie,
                                std::uint32_t& error, const StreamPlace* place,
                                const AnswerEvents& answer);
// The text write hands its sink, written on a thread of its own, into view: 0, or 1 when the
// writer failed or memory ran out.
std::uint32_t StreamWriterInto(StreamedView& view, const RtfPipe::Writer& write,
                               const StreamPlace* place, const AnswerEvents& answer);

}  // namespace tintwell
