// The stream into a view: chunks appended, the text shown when it holds what is shown, the window
// answering every few milliseconds.
#include "toolkit/text/view_stream.h"

#include <algorithm>
#include <new>

namespace tintwell {
namespace {

// A stream that runs longer than a moment shows its text once what the view shows of it has been
// read, and the window answers every few milliseconds while the rest comes.
constexpr std::chrono::milliseconds kMoment{30};
constexpr std::chrono::milliseconds kAnswerEvery{15};
constexpr std::chrono::milliseconds kWaitForChunk{5};

using NextChunk = std::function<RtfPipe::Step(RtfChunk& chunk, std::chrono::milliseconds wait)>;

// Whether content holds what the view would show of it at place (at the top without one).
bool HoldsWhatIsShown(const StreamedView& view, const ViewContent& content,
                      const StreamPlace* place) {
    if (view.FollowsEnd()) return false;
    const std::size_t top = place != nullptr ? place->topLine : 0;
    return content.LineCount() > top + view.RowsShown() + 1;
}

// Streams the chunks next gives into the view. False when the view went or took another text
// meanwhile.
bool StreamChunks(StreamedView& view, const NextChunk& next, const StreamPlace* place,
                  const AnswerEvents& answer) {
    auto content = std::make_shared<ViewContent>();
    RtfChunkFormats formats;
    bool shown = false;
    std::uint64_t serial = 0;
    std::size_t sizeWhenShown = 0;
    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [started] { return std::chrono::steady_clock::now() - started; };
    std::chrono::steady_clock::duration answered{};
    for (;;) {
        RtfChunk chunk;
        const RtfPipe::Step step = next(chunk, kWaitForChunk);
        if (step == RtfPipe::Step::Chunk) {
            formats.Take(chunk);
            if (shown) {
                view.AppendContent(chunk.text, chunk.runs, formats.formats);
            } else {
                content->SetUtf8(chunk.utf8);
                content->SetFontNames(formats.fontNames);
                content->Append(chunk.text, chunk.runs, formats.formats);
            }
        }
        const bool done = step == RtfPipe::Step::Done;
        if (!shown && (done || (elapsed() >= kMoment && HoldsWhatIsShown(view, *content, place)))) {
            view.SetContent(content);
            if (place != nullptr) view.PutPlace(*place);
            serial = view.ContentSerial();
            sizeWhenShown = content->Size();
            shown = true;
        }
        if (done) break;
        if (elapsed() >= kMoment && elapsed() - answered >= kAnswerEvery) {
            if (!answer()) return false;
            answered = elapsed();
            if (shown && view.ContentSerial() != serial) return false;
        }
    }
    // A caret or selection beyond what was there when the text was shown is put back now.
    if (place != nullptr && std::max(place->caret, place->anchor) > sizeWhenShown) {
        view.Select(place->anchor, place->caret);
    }
    return true;
}

}  // namespace

std::int64_t StreamCallbackInto(StreamedView& view, RtfChunkSource callback, std::uintptr_t cookie,
                                std::uint32_t& error, const StreamPlace* place,
                                const AnswerEvents& answer) {
    RtfChunker chunker;
    std::vector<std::uint8_t> buffer(64 * 1024);
    std::int64_t taken = 0;
    bool ended = false;
    const auto next = [&](RtfChunk& chunk, std::chrono::milliseconds) {
        if (ended) return RtfPipe::Step::Done;
        while (!chunker.Finished() && !chunker.ChunkReady()) {
            std::int32_t count = 0;
            const std::uint32_t answered =
                callback(cookie, buffer.data(), static_cast<std::int32_t>(buffer.size()), &count);
            if (answered != 0) error = answered;
            // A count outside the buffer is read as what fits in it.
            count = std::clamp(count, 0, static_cast<std::int32_t>(buffer.size()));
            if (answered != 0 || count == 0) break;
            taken += static_cast<std::int64_t>(
                chunker.Feed(buffer.data(), static_cast<std::size_t>(count)));
        }
        if (!chunker.ChunkReady()) {
            chunker.Finish();
            ended = true;
        }
        chunker.TakeChunk(chunk);
        return RtfPipe::Step::Chunk;
    };
    StreamChunks(view, next, place, answer);
    return taken;
}

std::uint32_t StreamWriterInto(StreamedView& view, const RtfPipe::Writer& write,
                               const StreamPlace* place, const AnswerEvents& answer) {
    try {
        RtfPipe pipe(write);
        StreamChunks(
            view,
            [&pipe](RtfChunk& chunk, std::chrono::milliseconds wait) {
                return pipe.Next(chunk, wait);
            },
            place, answer);
        pipe.Stop();
        return pipe.Failed() ? 1 : 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

}  // namespace tintwell
