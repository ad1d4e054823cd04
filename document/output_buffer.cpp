// The writers' shared input policy and output buffer.
#include "document/output_buffer.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <numeric>
#include <stdexcept>
#include <utility>
#include <vector>

#include "document/output_sink.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/ordered_work.h"

namespace tintwell::writer_detail {
namespace {

// Pieces handed to a sink: large enough that writing costs few calls, small enough to stay cheap
// (a piece may run over by the room of one block).
constexpr std::size_t kSinkPiece = std::size_t{1} << 20;
// An in-memory buffer is made usable in steps of this size, so that only what is written gets
// touched of a generous first reservation.
constexpr std::size_t kGrowStep = std::size_t{1} << 20;

}  // namespace

WrittenText::WrittenText(const SourceDocument& document)
    : WrittenText(document, TextEncoding::Windows1252) {}

WrittenText::WrittenText(const SourceDocument& document, TextEncoding encoding) {
    const std::vector<std::uint8_t>& source = document.sourceBytes;
    size_ = source.empty() || source.back() != 0 ? source.size() : source.size() - 1;
    bytes_ = source.data();
    if (document.styleBytes.size() >= size_) {
        styles_ = document.styleBytes.data();
    } else {
        paddedStyles_.assign(size_, 0);
        std::copy(document.styleBytes.begin(), document.styleBytes.end(), paddedStyles_.begin());
        styles_ = paddedStyles_.data();
    }
    if (encoding != TextEncoding::Utf8) return;
    const std::size_t hidden = HiddenPrefixLength(bytes_, size_, encoding);
    bytes_ += hidden;
    styles_ += hidden;
    size_ -= hidden;
    // The styles are copied only for a character whose bytes differ in style, which the
    // classifier, knowing no multi-byte characters, may give.
    std::uint8_t* unified = paddedStyles_.empty() ? nullptr : paddedStyles_.data() + hidden;
    for (std::size_t i = 0; i < size_;) {
        if (bytes_[i] < 0x80) {
            ++i;
            continue;
        }
        std::uint32_t codePoint = 0;
        const std::size_t length =
            std::max<std::size_t>(1, Utf8SequenceAt(bytes_ + i, size_ - i, codePoint));
        for (std::size_t k = 1; k < length; ++k) {
            if (styles_[i + k] == styles_[i]) continue;
            if (unified == nullptr) {
                paddedStyles_.assign(styles_, styles_ + size_);
                styles_ = unified = paddedStyles_.data();
            }
            unified[i + k] = unified[i];
        }
        i += length;
    }
}

ColourSlots::ColourSlots(const ColourScheme& scheme) {
    colours_.push_back(scheme.colours[1] & 0xFFFFFF);
    for (std::size_t c = 1; c < slotOfClass_.size(); ++c) {
        const std::uint32_t colour = scheme.colours[c] & 0xFFFFFF;
        const auto found = std::find(colours_.begin(), colours_.end(), colour);
        slotOfClass_[c] = static_cast<std::size_t>(found - colours_.begin());
        if (found == colours_.end()) colours_.push_back(colour);
    }
}

OutputBuffer::OutputBuffer(std::size_t firstCapacity) {
    buffer_.reserve(firstCapacity);
    UseLargePages(buffer_.data(), buffer_.capacity());
}

OutputBuffer::OutputBuffer(Sink sink) : sink_(std::move(sink)) {
    buffer_.reserve(kSinkPiece);
}

char* OutputBuffer::Room(std::size_t count) {
    if (sink_) {
        // A piece goes to the sink once it is full; the buffer is made usable only as far as
        // asked, so that a small output clears no whole piece.
        if (used_ > 0 && used_ + count > kSinkPiece) {
            if (!sinkFailed_ && !sink_(std::string_view(buffer_.data(), used_))) {
                sinkFailed_ = true;
            }
            used_ = 0;
        }
        if (buffer_.size() - used_ < count) buffer_.resize(used_ + count);
        return buffer_.data() + used_;
    }
    if (buffer_.size() - used_ < count) {
        // Up to a step of what is reserved anyway, but no more than asked beyond it.
        const std::size_t reserved = buffer_.capacity() - used_;
        buffer_.resize(used_ + std::max(count, std::min(kGrowStep, reserved)));
    }
    return buffer_.data() + used_;
}

void OutputBuffer::Put(std::string_view bytes) {
    if (!sink_) {
        // Appended, so that the room the bytes fill is not cleared first: a text built of
        // pieces written elsewhere (Pass) is then copied once.
        buffer_.resize(used_);
        buffer_.append(bytes);
        used_ = buffer_.size();
        return;
    }
    char* out = Room(bytes.size());
    if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
    Commit(out + bytes.size());
}

void OutputBuffer::Pass(std::string_view bytes) {
    if (!sink_) {
        Put(bytes);
        return;
    }
    if (!Finish()) return;
    if (!bytes.empty() && !sink_(bytes)) sinkFailed_ = true;
}

bool OutputBuffer::Finish() {
    if (sink_ && used_ > 0 && !sinkFailed_) {
        if (!sink_(std::string_view(buffer_.data(), used_))) sinkFailed_ = true;
    }
    used_ = 0;
    return !sinkFailed_;
}

std::string OutputBuffer::TakeText() {
    buffer_.resize(used_);
    used_ = 0;
    return std::move(buffer_);
}

void WritePiecesInOrder(std::size_t count, unsigned threads, std::size_t firstCapacity,
                        OutputBuffer& output,
                        const std::function<void(std::size_t, OutputBuffer&)>& write) {
    // A piece is written only once the one `ahead` before it was handed on, so that a few
    // buffers serve in turn.
    const std::size_t ahead = 2 * std::size_t{threads};
    std::vector<OutputBuffer> buffers;
    for (std::size_t k = 0; k < ahead; ++k)
        buffers.emplace_back(firstCapacity);
    std::vector<std::exception_ptr> failures(ahead);
    std::exception_ptr failure;
    std::vector<std::size_t> groupOf(count);
    std::iota(groupOf.begin(), groupOf.end(), std::size_t{0});
    RunInOrder(
        groupOf, threads, ahead,
        [&](std::size_t k) {
            OutputBuffer& buffer = buffers[k % ahead];
            buffer.Clear();
            try {
                write(k, buffer);
            } catch (...) {
                failures[k % ahead] = std::current_exception();
            }
        },
        [&](std::size_t k) {
            if (failures[k % ahead] && !failure) failure = failures[k % ahead];
            if (failure) return;
            try {
                output.Pass(buffers[k % ahead].Text());
            } catch (...) {
                failure = std::current_exception();
            }
        });
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tintwell::writer_detail

namespace tintwell {

bool WriteOutputFile(const std::string& path, const std::function<bool(const OutputSink&)>& write,
                     LinkAtPath links) {
    try {
        AtomicFileWriter file;
        if (!file.Open(path, Durability::LeaveToSystem, links)) return false;
        const bool written = write([&file](std::string_view piece) { return file.Write(piece); });
        return written && file.Commit();
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

}  // namespace tintwell
