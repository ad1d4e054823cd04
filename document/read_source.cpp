// Reading a source file, or a stream, into a new document, and noticing a file that changes
// while it is read.
#include "document/read_source.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "document/spill_file.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace tintwell {
namespace {

// Reads go through a piece of this size, which stays in the processor's cache.
constexpr std::size_t kReadPiece = std::size_t{256} << 10;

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

}  // namespace tintwell
