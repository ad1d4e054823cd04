// The one source document, reading a file into it, and the trailing-option scan.
#include "document/read_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <numeric>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "document/spill_file.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/ordered_work.h"

namespace tintwell {
namespace {

// Reads go through a piece of this size, which stays in the processor's cache.
constexpr std::size_t kReadPiece = std::size_t{256} << 10;

constexpr bool IsCrOrLf(std::uint8_t byte) {
    return byte == '\r' || byte == '\n';
}

// Whether the line starting at position start (bytes up to length; beyond it counts as the
// terminating zero) begins with the option, compared without regard to the case of A to Z.
bool LineHoldsOption(const std::uint8_t* bytes, std::size_t length, std::size_t start) {
    static constexpr char kOption[] = "; enableasm";
    for (std::size_t k = 0; k + 1 < sizeof kOption; ++k) {
        const std::size_t at = start + k;
        const std::uint8_t byte = at < length ? bytes[at] : 0;
        if (byte == 0) return false;  // a zero byte ends the 11 bytes early
        if (LowerAscii(byte) != static_cast<std::uint8_t>(kOption[k])) return false;
    }
    return true;
}

// Pieces of less than this are not worth a thread of their own.
constexpr std::size_t kLeastClassifyPiece = std::size_t{1} << 20;

// The first line border after `from`, or `size` when there is none.
std::size_t LineBorderFrom(const SourceDocument& document, std::size_t from) {
    const std::uint8_t* const bytes = document.sourceBytes.data();
    const std::size_t size = document.sourceBytes.size();
    while (from < size) {
        const void* lf = std::memchr(bytes + from, '\n', size - from);
        if (lf == nullptr) return size;
        from = static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) - bytes) + 1;
        if (IsLineBorder(document, from)) return from;
    }
    return size;
}

void SetError(SourceReadError* error, SourceReadError value) {
    if (error != nullptr) *error = value;
}

SourceReadHook& ReadHook() {
    static SourceReadHook hook;
    return hook;
}

// The size of an open file, from its end; nothing when it has none.
std::optional<std::uint64_t> SizeOf(std::ifstream& file) {
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0 || !file) return std::nullopt;
    file.seekg(0, std::ios::beg);
    return static_cast<std::uint64_t>(size);
}

std::optional<std::filesystem::file_time_type> TimeOfChange(const std::string& native) {
    std::error_code error;
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(native, error);
    if (error) return std::nullopt;
    return time;
}

// A new document of length bytes, which read gives in pieces (read(buffer, count) returns how
// many it gave, fewer only at the end); nothing when it gives fewer than length. Throws when the
// arrays cannot be allocated.
template <typename ReadPiece>
std::optional<SourceDocument> FillDocument(std::uint64_t length, const ReadPiece& read) {
    SourceDocument document;
    if (length >= document.sourceBytes.max_size()) throw std::length_error("source too large");
    const auto count = static_cast<std::size_t>(length);
    // The text goes through a small buffer into reserved storage, so that it is written once
    // instead of zero-filled first and overwritten by the read.
    document.sourceBytes.reserve(count + 1);
    UseLargePages(document.sourceBytes.data(), count + 1);
    const std::unique_ptr<char[]> piece(new char[kReadPiece]);
    while (document.sourceBytes.size() < count) {
        const std::size_t want = std::min(kReadPiece, count - document.sourceBytes.size());
        const std::size_t got = read(piece.get(), want);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(piece.get());
        document.sourceBytes.insert(document.sourceBytes.end(), bytes, bytes + got);
        if (ReadHook()) ReadHook()(document.sourceBytes.size());
        if (got < want) return std::nullopt;
    }
    document.sourceBytes.push_back(0);
    document.styleBytes.reserve(count + 1);
    UseLargePages(document.styleBytes.data(), count + 1);
    document.styleBytes.assign(count + 1, 0);
    return document;
}

}  // namespace

void ClassifyDocument(SourceDocument& document, bool asmEnabled, unsigned threads) {
    const std::size_t size = document.sourceBytes.size();
    const std::size_t pieceCount =
        std::min<std::size_t>(threads, std::max<std::size_t>(size / kLeastClassifyPiece, 1));
    if (pieceCount <= 1 || !IsLineBorder(document, 0)) {
        ClassifySource(document, asmEnabled);
        return;
    }
    // Borders near equal shares. Each search starts at the earliest at the border before it, so
    // that a text with few borders is scanned once; pieces at the end may come out empty.
    std::vector<std::size_t> borders{0};
    for (std::size_t k = 1; k < pieceCount; ++k) {
        borders.push_back(
            LineBorderFrom(document, std::max(borders.back(), size / pieceCount * k)));
    }
    borders.push_back(size);
    std::vector<std::size_t> groupOf(pieceCount);  // every piece a group of its own
    std::iota(groupOf.begin(), groupOf.end(), std::size_t{0});
    RunInOrder(
        groupOf, threads, pieceCount,
        [&](std::size_t k) {
            if (borders[k] < borders[k + 1]) {
                ClassifyLines(document, asmEnabled, borders[k], borders[k + 1]);
            }
        },
        [](std::size_t) {});
}

DocumentState& Documents() {
    static DocumentState state;
    return state;
}

std::optional<SourceDocument> ReadSourceDocument(const std::string& path, SourceReadError* error) {
    SetError(error, SourceReadError::CannotRead);
    const std::string& native = path;
    std::error_code fileError;
    // Folders cannot be read, and opening a pipe or device could block the window for good.
    if (!std::filesystem::is_regular_file(native, fileError)) return std::nullopt;
    const std::optional<std::filesystem::file_time_type> changedBefore = TimeOfChange(native);
    std::ifstream file(native, std::ios::binary);
    if (!file.is_open()) return std::nullopt;
    const std::optional<std::uint64_t> length = SizeOf(file);
    if (!length) return std::nullopt;  // not a file whose size can be taken

    try {
        std::optional<SourceDocument> document =
            FillDocument(*length, [&file](char* piece, std::size_t want) {
                file.read(piece, static_cast<std::streamsize>(want));
                return static_cast<std::size_t>(file.gcount());
            });
        // A file that ends before its size or gives more, or whose size or time of change is no
        // longer what it was, was changed while it was read: the text would be part old, part
        // new, or cut short. A failed read (bad) is an error of its own.
        const bool readFailed = file.bad();
        const bool cutShort = !document && !readFailed;
        const bool grown = document && file.peek() != std::ifstream::traits_type::eof();
        file.clear();
        const bool resized = SizeOf(file) != length;
        const bool touched = TimeOfChange(native) != changedBefore;
        if (cutShort || grown || resized || touched) {
            SetError(error, SourceReadError::ChangedWhileReading);
            return std::nullopt;
        }
        if (!document) return std::nullopt;
        SetError(error, SourceReadError::None);
        return document;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return std::nullopt;
}

std::optional<SourceDocument> ReadSourceStream(std::FILE* stream, SourceReadError* error) {
    SetError(error, SourceReadError::NoTemporaryCopy);
    SpillFile copy;
    if (!copy.Open()) return std::nullopt;
    try {
        const std::unique_ptr<char[]> piece(new char[kReadPiece]);
        std::size_t count = 0;
        while ((count = std::fread(piece.get(), 1, kReadPiece, stream)) > 0) {
            if (!copy.Append(std::string_view(piece.get(), count))) return std::nullopt;
        }
        if (std::ferror(stream)) {
            SetError(error, SourceReadError::CannotRead);
            return std::nullopt;
        }
        if (!copy.Rewind()) return std::nullopt;
        SetError(error, SourceReadError::CannotRead);
        std::optional<SourceDocument> document = FillDocument(
            copy.Size(),
            [&copy](char* buffer, std::size_t want) { return copy.Read(buffer, want); });
        if (document) SetError(error, SourceReadError::None);
        return document;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    SetError(error, SourceReadError::CannotRead);
    return std::nullopt;
}

void SetSourceReadHookForTesting(SourceReadHook hook) {
    ReadHook() = std::move(hook);
}

bool ScanTrailingOptions(const std::uint8_t* sourceBytes, std::size_t length) {
    bool enabled = false;
    // First byte after the current position that is neither CR nor LF; walking backwards keeps it
    // up to date, so a long run of line ends costs no rescan.
    std::size_t lineStart = length;
    for (std::size_t i = length; i-- > 0;) {
        const std::uint8_t byte = sourceBytes[i];
        if (!IsCrOrLf(byte)) {
            lineStart = i;
            continue;
        }
        const std::uint8_t first = lineStart < length ? sourceBytes[lineStart] : 0;
        if (first == ';') {
            if (LineHoldsOption(sourceBytes, length, lineStart)) enabled = true;
        } else if (first != 0) {
            break;
        }
    }
    return enabled;
}

std::string ProposeOutputName(const std::string& currentFile, std::string_view extension) {
    const std::string fileName = FilePart(currentFile);
    const std::size_t dot = fileName.rfind('.');
    const std::size_t old = dot == std::string::npos ? 0 : fileName.size() - dot - 1;
    return currentFile.substr(0, currentFile.size() - old) + std::string(extension);
}

SourceDocument DocumentPart(const SourceDocument& document, std::size_t start, std::size_t end) {
    const std::vector<std::uint8_t>& bytes = document.sourceBytes;
    const std::vector<std::uint8_t>& styles = document.styleBytes;
    end = std::min(end, bytes.size());
    start = std::min(start, end);
    SourceDocument part;
    part.sourceBytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                            bytes.begin() + static_cast<std::ptrdiff_t>(end));
    part.sourceBytes.push_back(0);
    part.styleBytes.assign(part.sourceBytes.size(), 0);
    const std::size_t styled = std::min(end, styles.size());
    if (styled > start) {
        std::copy(styles.begin() + static_cast<std::ptrdiff_t>(start),
                  styles.begin() + static_cast<std::ptrdiff_t>(styled), part.styleBytes.begin());
    }
    return part;
}

}  // namespace tintwell
