// Bytes set aside in a temporary file: standard input before it is read as a file, and outputs
// that must wait for their turn to be printed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>

namespace tintwell {

// A file of its own in the system's temporary folder, written from the start and read back from
// the start. Its name is removed as soon as it is open where the system allows that (POSIX), so
// that it goes with the process even when that is killed; otherwise it is removed when the object
// goes. Nothing here throws.
class SpillFile {
  public:
    SpillFile() = default;
    ~SpillFile();
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    // Makes the file in folder (the system's temporary folder when empty); false when no
    // temporary file can be made.
    bool Open(const std::filesystem::path& folder = {});
    bool IsOpen() const { return file_.is_open(); }
    // False once a write has failed (a full disk, say); later writes are ignored.
    bool Append(std::string_view bytes);
    std::uint64_t Size() const { return size_; }

    // Back to the start for reading: then Read gives the bytes appended, in order.
    bool Rewind();
    // Up to count bytes into buffer; fewer only at the end or on a read error.
    std::size_t Read(char* buffer, std::size_t count);
    // Everything appended, handed to sink in pieces from the start; false when a read failed or
    // the sink refused a piece.
    bool Replay(const std::function<bool(std::string_view)>& sink);

  private:
    void Close();

    std::fstream file_;
    std::filesystem::path namedPath_;  // empty once the name is gone
    std::uint64_t size_ = 0;
    bool failed_ = false;
};

}  // namespace tintwell
