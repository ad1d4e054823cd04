// The stream-in loop: each chunk's text goes straight into the view's storage, so the reader
// holds only the chunk; and the pipe from a writer on a thread of its own to the view's chunks.
#include "toolkit/text/rtf_stream.h"

#include <algorithm>
#include <new>
#include <utility>

namespace tintwell {
namespace {

// Turns RTF into text for a view in two ways. ReadRtfStream pulls buffers from a callback on the
// caller's thread and appends the text of each one at once. RtfPipe runs a writer on a thread of
// its own: the sink feeds an RtfChunker, finished chunks go through Hand into a short queue, and
// the caller takes them out with Next. The queue and the stopped, done and failed flags are shared
// under one mutex, and one condition variable wakes both sides.
constexpr std::int32_t kStreamChunk = 64 * 1024;
constexpr std::size_t kLargestChunk = std::size_t{1} << 20;
constexpr std::size_t kWaitingChunks = 4;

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
        // An error only leaves the loop: the text read before it is still finished and appended
        // below.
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
        content.SetUtf8(reader.Content().utf8);
        content.Append(text, runs, reader.Content().formats);
    }
    reader.Finish();
    reader.TakeText(text, runs);
    content.Append(text, runs, reader.Content().formats);
    content.SetFontNames(reader.Content().fontNames);
    return result;
}

void RtfChunkFormats::Take(RtfChunk& chunk) {
    // An empty table means "unchanged since the chunk before", so the one kept must not be
    // overwritten with it.
    if (!chunk.formats.empty()) formats = std::move(chunk.formats);
    if (!chunk.fontNames.empty()) fontNames = std::move(chunk.fontNames);
}

std::size_t RtfChunker::Feed(const std::uint8_t* data, std::size_t size) {
    return reader_.Feed(data, size);
}

void RtfChunker::TakeChunk(RtfChunk& chunk) {
    reader_.TakeText(chunk.text, chunk.runs);
    const RtfContent& content = reader_.Content();
    chunk.utf8 = content.utf8;
    chunk.formats.clear();
    chunk.fontNames.clear();
    // The size tells whether the table changed, and the whole table is copied, not only what is
    // new: with 3 formats given and 5 now, the chunk carries all 5.
    if (content.formats.size() != formatsGiven_) {
        chunk.formats = content.formats;
        formatsGiven_ = content.formats.size();
    }
    if (content.fontNames.size() != fontNamesGiven_) {
        chunk.fontNames = content.fontNames;
        fontNamesGiven_ = content.fontNames.size();
    }
    // The threshold doubles with each chunk taken, from 16 KiB to 32, 64 and so on, and stays at 1
    // MiB from the sixth on.
    threshold_ = std::min(kLargestChunk, threshold_ * 2);
}

RtfPipe::RtfPipe(Writer write) {
    // Started in the body, when every member the thread uses has been initialised. The closure
    // owns the writer, so it lives as long as the thread runs it.
    thread_ = std::thread([this, write = std::move(write)] { Run(write); });
}

RtfPipe::~RtfPipe() {
    // Stop has to come before the join: a writer waiting in Hand on a full queue would otherwise
    // never wake, and the join would never return.
    Stop();
    thread_.join();
}

void RtfPipe::Stop() {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    chunks_.clear();
    changed_.notify_all();
}

bool RtfPipe::Failed() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
}

bool RtfPipe::Hand(RtfChunk chunk) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Being stopped also ends the wait, so a full queue can't hold the writer once nobody takes
    // chunks.
    changed_.wait(lock, [this] { return stopped_ || chunks_.size() < kWaitingChunks; });
    if (stopped_) return false;
    chunks_.push_back(std::move(chunk));
    changed_.notify_all();
    return true;
}

void RtfPipe::Run(const Writer& write) {
    bool failed = false;
    try {
        RtfChunker chunker;
        bool refused = false;  // the sink refused: the document had ended or the reader stopped
        const bool written = write([&](std::string_view piece) {
            std::size_t at = 0;
            while (at < piece.size() && !chunker.Finished()) {
                // A piece at a time up to the chunk's size, so that no chunk grows far beyond it.
                const std::size_t part = std::min(piece.size() - at, kLargestChunk);
                // The position moves on before the feed, which is why the pointer below steps back
                // by part.
                at += part;
                chunker.Feed(reinterpret_cast<const std::uint8_t*>(piece.data() + at - part), part);
                if (chunker.ChunkReady()) {
                    RtfChunk chunk;
                    chunker.TakeChunk(chunk);
                    // This leaves only the loop; the check of stopped_ below then makes the sink
                    // answer false.
                    if (!Hand(std::move(chunk))) break;
                }
            }
            refused = chunker.Finished() || [this] {
                const std::lock_guard<std::mutex> lock(mutex_);
                return stopped_;
            }();
            return !refused;
        });
        chunker.Finish();
        RtfChunk last;
        chunker.TakeChunk(last);
        // Handed on even when it has no text, since it may still carry formats or font names.
        // After a stop, Hand drops it.
        Hand(std::move(last));
        // A writer that returns false because its sink refused has not failed.
        failed = !written && !refused;
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    failed_ = failed;
    // Set only after the last Hand, so a caller that sees Done has no chunk still to come.
    done_ = true;
    changed_.notify_all();
}

RtfPipe::Step RtfPipe::Next(RtfChunk& chunk, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, wait, [this] { return !chunks_.empty() || done_; });
    // The queue is looked at before done_, so chunks left when the writer ended are still given
    // out. A wait that runs out with neither gives Waiting.
    if (!chunks_.empty()) {
        chunk = std::move(chunks_.front());
        chunks_.pop_front();
        changed_.notify_all();
        return Step::Chunk;
    }
    return done_ ? Step::Done : Step::Waiting;
}

}  // namespace tintwell
