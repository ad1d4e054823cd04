// What the RTF and HTML writers share: the text and style bytes a document is written from,
// short output fragments copied as fixed blocks, and the buffer the output is built in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/source_document.h"
#include "core/style_classes.h"
#include "document/output_sink.h"
#include "document/text_encoding.h"

namespace tintwell::writer_detail {

// The bytes a writer writes, under one policy for every document, well formed or not: the text is
// every source byte except a final zero byte (a document whose last byte is not zero is written
// whole, so nothing is lost); style bytes missing at the end read as 0 (unassigned, drawn as
// NormalText) and style bytes beyond the text are ignored.
//
// A UTF-8 text begins after its byte-order mark, and each of its characters is written in the style
// of its first byte, so that no writer's colour or weight change falls inside a character.
class WrittenText {
  public:
    explicit WrittenText(const SourceDocument& document);
    WrittenText(const SourceDocument& document, TextEncoding encoding);
    WrittenText(const WrittenText&) = delete;
    WrittenText& operator=(const WrittenText&) = delete;

    const std::uint8_t* bytes() const { return bytes_; }
    const std::uint8_t* styles() const { return styles_; }
    std::size_t size() const { return size_; }

  private:
    const std::uint8_t* bytes_ = nullptr;
    const std::uint8_t* styles_ = nullptr;
    std::size_t size_ = 0;
    // Only for style bytes shorter than the text, or a character whose bytes differ in style.
    std::vector<std::uint8_t> paddedStyles_;
};

// The scheme's colours as a writer's slots: slot 0 is NormalText's colour, which the output's own
// text colour shows, then one slot per other distinct colour of the classes, in class order.
// Colours are compared by their three low bytes, so classes that look alike share a slot.
class ColourSlots {
  public:
    explicit ColourSlots(const ColourScheme& scheme);

    std::size_t size() const { return colours_.size(); }
    std::uint32_t ColourOf(std::size_t slot) const { return colours_[slot]; }
    // The slot of the colour that draws a style byte; a class beyond the table draws as
    // NormalText.
    std::size_t SlotOf(std::uint8_t style) const {
        const auto drawn = static_cast<std::size_t>(DrawnClassOf(style));
        return drawn < slotOfClass_.size() ? slotOfClass_[drawn] : 0;
    }

  private:
    std::vector<std::uint32_t> colours_;
    std::array<std::size_t, kStyleClassCount> slotOfClass_{};
};

// Every fragment is copied as a whole block of its capacity, so a writer's room for one position
// counts the full blocks, not the fragments' sizes.
template <std::size_t Capacity>
struct Fragment {
    char bytes[Capacity];
    std::uint8_t size;
};
using CharFragment = Fragment<8>;

template <std::size_t Capacity>
constexpr Fragment<Capacity> MakeFragment(std::string_view text) {
    Fragment<Capacity> fragment{};
    for (std::size_t i = 0; i < text.size() && i < Capacity; ++i)
        fragment.bytes[i] = text[i];
    fragment.size = static_cast<std::uint8_t>(text.size());
    return fragment;
}

// Each byte as itself; the writers replace the bytes they escape.
constexpr std::array<CharFragment, 256> IdentityFragments() {
    std::array<CharFragment, 256> fragments{};
    for (std::size_t b = 0; b < fragments.size(); ++b) {
        fragments[b].bytes[0] = static_cast<char>(b);
        fragments[b].size = 1;
    }
    return fragments;
}

// Copies the fragment's whole block to out (which must have room for it) and returns the end of
// the fragment's bytes.
template <std::size_t Capacity>
inline char* Emit(char* out, const Fragment<Capacity>& fragment) {
    std::memcpy(out, fragment.bytes, Capacity);
    return out + fragment.size;
}

// The code point of a byte in the Windows-1252 table, the one the view shows bytes through; 0 for
// the five bytes it leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D). Every byte but 0x80 to 0x9F
// is its own Latin-1 code point.
constexpr char16_t Windows1252CodePoint(std::uint8_t byte) {
    constexpr char16_t kHighBytes[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    return byte >= 0x80 && byte < 0xA0 ? kHighBytes[byte - 0x80] : char16_t{byte};
}

// The UTF-8 form of a code point of the Basic Multilingual Plane (one to three bytes) as a
// fragment.
template <std::size_t Capacity>
constexpr Fragment<Capacity> Utf8Fragment(char16_t codePoint) {
    char bytes[3] = {};
    std::size_t size = 0;
    if (codePoint < 0x80) {
        bytes[size++] = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        bytes[size++] = static_cast<char>(0xC0 | (codePoint >> 6));
        bytes[size++] = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        bytes[size++] = static_cast<char>(0xE0 | (codePoint >> 12));
        bytes[size++] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[size++] = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return MakeFragment<Capacity>(std::string_view(bytes, size));
}

// The buffer a writer fills through a raw pointer: either the whole text in memory, or a piece of
// bounded size that is handed to a sink whenever it is full, so that a file is written without
// ever holding all of it. Writers ask for room, write up to that much at the returned position
// and hand the new end back with Commit.
class OutputBuffer {
  public:
    using Sink = OutputSink;

    // Builds the whole text in memory; firstCapacity is reserved at once.
    explicit OutputBuffer(std::size_t firstCapacity);
    // Hands the text to sink in pieces; a sink that returns false gets nothing more.
    explicit OutputBuffer(Sink sink);

    // At least count bytes writable from the returned position.
    char* Room(std::size_t count);
    void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
    void Put(std::string_view bytes);
    // Hands bytes written elsewhere on: to the sink as they are, after what is buffered, without
    // copying them; into memory like Put.
    void Pass(std::string_view bytes);

    // What an in-memory buffer holds, and making it empty again for reuse.
    std::string_view Text() const { return std::string_view(buffer_.data(), used_); }
    void Clear() { used_ = 0; }

    // Hands the rest to the sink; false when any piece was refused.
    bool Finish();
    // The whole text of an in-memory buffer.
    std::string TakeText();

  private:
    Sink sink_;
    bool sinkFailed_ = false;
    std::string buffer_;
    std::size_t used_ = 0;
};

// Source bytes are written in blocks of this many, with one room check per block.
inline constexpr std::size_t kBlockBytes = 4096;

// Writes pieces 0 to count - 1 side by side on up to `threads` threads, piece k by write(k,
// buffer) into an in-memory buffer of its own (firstCapacity reserved), and hands them on to
// output in order: output gets what writing them one after another would give. Only a few
// pieces wait to be handed on at a time. What write throws (memory ran out) is thrown again here
// once the pieces before it are handed on; no piece after it is.
void WritePiecesInOrder(std::size_t count, unsigned threads, std::size_t firstCapacity,
                        OutputBuffer& output,
                        const std::function<void(std::size_t, OutputBuffer&)>& write);

// Runs emit(OutputBuffer&) on a buffer that hands its pieces to sink; false when the sink refused
// one or memory ran out.
template <typename EmitText>
bool EmitToSink(const OutputSink& sink, const EmitText& emit) {
    try {
        OutputBuffer output(sink);
        emit(output);
        return output.Finish();
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

}  // namespace tintwell::writer_detail
