// A temporary file for bytes set aside, written once and read back from the start.
#include "document/spill_file.h"

#include <memory>
#include <new>
#include <random>
#include <string>
#include <system_error>

namespace tintwell {
namespace {

// Pieces a file is read back in.
constexpr std::size_t kReplayPiece = std::size_t{1} << 20;

}  // namespace

SpillFile::~SpillFile() {
    Close();
}

void SpillFile::Close() {
    if (file_.is_open()) file_.close();
    if (!namedPath_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(namedPath_, ignored);
        namedPath_.clear();
    }
}

bool SpillFile::Open(const std::filesystem::path& folder) {
    Close();
    size_ = 0;
    failed_ = false;
    try {
        std::error_code error;
        const std::filesystem::path temp =
            folder.empty() ? std::filesystem::temp_directory_path(error) : folder;
        if (error) return false;
        // A name nobody can guess, so that no other user's file or link can stand in its way.
        std::random_device random;
        for (int attempt = 0; attempt < 8; ++attempt) {
            const std::uint64_t tag = (std::uint64_t{random()} << 32) ^ random();
            const std::filesystem::path path = temp / ("tintwell-" + std::to_string(tag) + ".tmp");
            if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) continue;
            file_.open(path, std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
            if (!file_.is_open()) return false;
            // Where an open file's name can go (POSIX), the file goes with the process.
            if (!std::filesystem::remove(path, error) || error) namedPath_ = path;
            return true;
        }
    } catch (const std::exception&) {  // no memory for a name, no source of random numbers
    }
    Close();
    return false;
}

bool SpillFile::Append(std::string_view bytes) {
    if (failed_ || !file_.is_open()) return false;
    if (!file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        failed_ = true;
        return false;
    }
    size_ += bytes.size();
    return true;
}

bool SpillFile::Rewind() {
    if (failed_ || !file_.is_open()) return false;
    // Errors of writes still buffered show at the flush.
    if (!file_.flush()) {
        failed_ = true;
        return false;
    }
    file_.seekg(0);
    return static_cast<bool>(file_);
}

std::size_t SpillFile::Read(char* buffer, std::size_t count) {
    if (failed_ || !file_.is_open()) return 0;
    file_.read(buffer, static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(file_.gcount());
}

bool SpillFile::Replay(const std::function<bool(std::string_view)>& sink) {
    if (!Rewind()) return false;
    try {
        const std::unique_ptr<char[]> piece(new char[kReplayPiece]);
        for (std::uint64_t left = size_; left > 0;) {
            const std::size_t want =
                left < kReplayPiece ? static_cast<std::size_t>(left) : kReplayPiece;
            const std::size_t got = Read(piece.get(), want);
            if (got != want || !sink(std::string_view(piece.get(), got))) return false;
            left -= got;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace tintwell
