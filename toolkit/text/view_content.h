// What the text view shows, held compactly: the text as bytes (Windows-1252, or UTF-8) with LF line
// ends, one format number per character into a small table of formats, and where every line starts.
// Standard library only; filled chunk by chunk from the RTF reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "toolkit/text/rtf_reader.h"

namespace tintwell {

// A growable array of trivially copyable values whose storage grows in place where the system
// can (realloc), so that a large text grows without being copied. Throws std::bad_alloc.
template <typename T>
class CompactArray {
  public:
    CompactArray() = default;
    CompactArray(CompactArray&& other) noexcept { Swap(other); }
    CompactArray& operator=(CompactArray&& other) noexcept {
        CompactArray moved(std::move(other));
        Swap(moved);
        return *this;
    }
    CompactArray(const CompactArray&) = delete;
    CompactArray& operator=(const CompactArray&) = delete;
    ~CompactArray() { std::free(data_); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T* data() const { return data_; }
    T* data() { return data_; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& back() const { return data_[size_ - 1]; }
    void push_back(T value) {
        if (size_ == capacity_) Reserve(size_ + 1);
        data_[size_++] = value;
    }
    // Makes count more values usable at the end and returns where they start (uninitialised).
    T* Extend(std::size_t count) {
        if (capacity_ - size_ < count) Reserve(size_ + count);
        T* start = data_ + size_;
        size_ += count;
        return start;
    }

  private:
    static_assert(std::is_trivially_copyable_v<T>);

    void Reserve(std::size_t needed) {
        if (needed > SIZE_MAX / sizeof(T) / 2) throw std::bad_alloc();
        std::size_t capacity = capacity_ < 64 ? 64 : capacity_;
        while (capacity < needed)
            capacity *= 2;
        void* grown = std::realloc(static_cast<void*>(data_), capacity * sizeof(T));
        if (grown == nullptr) throw std::bad_alloc();
        data_ = static_cast<T*>(grown);
        capacity_ = capacity;
    }
    void Swap(CompactArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

class ViewContent {
  public:
    // Formats beyond this many share the first format of their colour and weight (or the last
    // one); the program's own texts use fewer than thirty.
    static constexpr std::size_t kMaxFormats = 256;

    ViewContent();

    // Adds text read by the RTF reader; runs cover text from 0 and index readerFormats. CR is
    // taken as a line break, as LF.
    void Append(const std::string& text, const std::vector<RtfRun>& runs,
                const std::vector<RtfCharFormat>& readerFormats);
    void SetFontNames(std::map<int, std::string> names) { fontNames_ = std::move(names); }
    // Whether the bytes are UTF-8 (utf8_text.h tells their characters) or Windows-1252, one
    // character each. Positions are byte positions either way.
    bool IsUtf8() const { return utf8_; }
    void SetUtf8(bool utf8) { utf8_ = utf8; }

    std::size_t Size() const { return text_.size(); }
    const char* Text() const { return text_.data(); }  // Size() bytes; LF for line breaks
    std::string TextRange(std::size_t start, std::size_t end) const;
    std::uint8_t FormatAt(std::size_t position) const { return formatOf_[position]; }
    const RtfCharFormat& Format(std::uint8_t number) const { return formats_[number]; }
    std::size_t FormatCount() const { return formats_.size(); }
    const std::map<int, std::string>& FontNames() const { return fontNames_; }

    // Lines run from their start up to their LF (not included); there is always one line.
    std::size_t LineCount() const { return lineStarts_.size(); }
    std::size_t LineStart(std::size_t line) const { return lineStarts_[line]; }
    std::size_t LineEnd(std::size_t line) const;
    std::size_t LineOf(std::size_t position) const;
    // The line with the most characters (the first of them), a guess at the widest.
    std::size_t LongestLine() const { return longestLine_; }

  private:
    std::uint8_t ViewFormatOf(std::size_t readerFormat,
                              const std::vector<RtfCharFormat>& readerFormats);
    void IndexLines(std::size_t from);

    CompactArray<char> text_;
    CompactArray<std::uint8_t> formatOf_;
    CompactArray<std::size_t> lineStarts_;
    std::vector<RtfCharFormat> formats_;
    std::vector<std::int16_t> formatOfReaderFormat_;  // -1 until seen
    std::map<int, std::string> fontNames_;
    std::size_t longestLine_ = 0;
    std::size_t longestLength_ = 0;
    bool utf8_ = false;
};

}  // namespace tintwell
