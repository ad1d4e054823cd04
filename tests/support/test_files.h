// Files for tests: fresh temporary folders, and whole files written and read as bytes.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <thread>

namespace tintwell::test {

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Adds bytes at the end, as a program appending to a log does.
inline void AppendBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// The whole file; empty when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh, empty folder under the system's temporary folder, unique across concurrent test
// processes (ctest runs the tests of one binary side by side).
inline std::filesystem::path MakeTempFolder(std::string_view prefix) {
    static std::atomic<unsigned> counter{0};
    static const unsigned long processTag = std::random_device{}();
    for (;;) {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() /
            (std::string(prefix) + "-" + std::to_string(processTag) + "-" +
             std::to_string(counter.fetch_add(1)));
        std::error_code error;
        if (std::filesystem::create_directory(folder, error)) return folder;
        if (error) std::filesystem::create_directories(folder.parent_path(), error);
    }
}

// Removes folder with everything in it. A dialog of the system that has just shown the folder may
// hold it for a moment after it closed (Windows' file dialogs do), so the removal is tried again
// for a while before it is given up; true when the folder is gone.
inline bool RemoveFolder(const std::filesystem::path& folder) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        if (!error && !std::filesystem::exists(folder, error)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A fresh temporary folder for the lifetime of the object; it goes with everything in it.
class TempFolder {
  public:
    explicit TempFolder(std::string_view prefix) : folder_(MakeTempFolder(prefix)) {}
    ~TempFolder() { RemoveFolder(folder_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return folder_; }

  private:
    std::filesystem::path folder_;
};

// A fresh temporary folder, or a folder `inner` made inside it, as the working directory for the
// lifetime of the object (the program's paths are relative to it; with an inner folder, "..\"
// stays inside the test's own space). The previous one comes back and the folder goes after.
class WorkingFolder {
  public:
    explicit WorkingFolder(std::string_view prefix, std::string_view inner = {})
        : previous_(std::filesystem::current_path()),
          root_(prefix),
          work_(inner.empty() ? root_.path() : root_.path() / inner) {
        std::filesystem::create_directories(work_);
        std::filesystem::current_path(work_);
    }
    ~WorkingFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    // The working directory.
    const std::filesystem::path& path() const { return work_; }
    // The fresh folder that holds it (the same folder without an inner one).
    const std::filesystem::path& root() const { return root_.path(); }

  private:
    std::filesystem::path previous_;
    TempFolder root_;
    std::filesystem::path work_;
};

}  // namespace tintwell::test
