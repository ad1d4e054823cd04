// The view's stream-in: an RTF text read chunk by chunk from the caller's callback straight into
// the view's storage, or read as a writer writes it, on a thread of its own, in chunks the view
// appends while its window goes on answering. Standard library only.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "toolkit/text/rtf_reader.h"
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

// Text read since the chunk before, with its runs (from 0 in text); the reader's formats and
// font names when they changed since (else empty), and the text's encoding.
struct RtfChunk {
    std::string text;
    std::vector<RtfRun> runs;
    std::vector<RtfCharFormat> formats;
    std::map<int, std::string> fontNames;
    bool utf8 = false;
};

// What a view keeps of the chunks it appends: the formats and font names given last.
struct RtfChunkFormats {
    std::vector<RtfCharFormat> formats;
    std::map<int, std::string> fontNames;
    // Takes what chunk gives of them.
    void Take(RtfChunk& chunk);
};

// An RTF reader whose text is handed on in chunks, small ones first so that a view's first page
// comes soon, then larger ones.
class RtfChunker {
  public:
    // The bytes the reader took (it takes none once the document has ended).
    std::size_t Feed(const std::uint8_t* data, std::size_t size);
    // The input has ended (see RtfReader::Finish).
    void Finish() { reader_.Finish(); }
    bool Finished() const { return reader_.Finished(); }
    // Enough text for a chunk has been read.
    bool ChunkReady() const { return reader_.Content().text.size() >= threshold_; }
    bool HasText() const { return !reader_.Content().text.empty(); }
    void TakeChunk(RtfChunk& chunk);

  private:
    RtfReader reader_;
    std::size_t threshold_ = 16 * 1024;
    std::size_t formatsGiven_ = 0;
    std::size_t fontNamesGiven_ = 0;
};

// The RTF write hands its sink, read into chunks on a thread of its own while the caller takes
// them. At most a few chunks wait at a time: a writer faster than its reader waits for it.
class RtfPipe {
  public:
    using Writer = std::function<bool(const std::function<bool(std::string_view)>& sink)>;
    explicit RtfPipe(Writer write);
    // Stops the writer (its sink answers false from then on) and waits for its thread.
    ~RtfPipe();
    RtfPipe(const RtfPipe&) = delete;
    RtfPipe& operator=(const RtfPipe&) = delete;

    enum class Step { Chunk, Waiting, Done };
    // The next chunk if one comes within wait; Done once the writer has returned and every
    // chunk was taken.
    Step Next(RtfChunk& chunk, std::chrono::milliseconds wait);
    // The reader takes nothing more: the writer's sink answers false.
    void Stop();
    // The writer failed (returned false while the reader still took its text), or memory ran
    // out.
    bool Failed() const;

  private:
    void Run(const Writer& write);
    // Hands a chunk to the caller, waiting while the queue is full; false once stopped.
    bool Hand(RtfChunk chunk);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<RtfChunk> chunks_;
    bool stopped_ = false;
    bool done_ = false;
    bool failed_ = false;
    std::thread thread_;
};

}  // namespace tintwell
