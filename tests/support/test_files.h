// Files for tests: fresh temporary folders, and whole files written and read as bytes.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace tintwell::test {

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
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

// A fresh temporary folder as the working directory for the lifetime of the object (the
// program's paths are relative to it); the previous one comes back and the folder goes after.
class WorkingFolder {
  public:
    explicit WorkingFolder(std::string_view prefix)
        : previous_(std::filesystem::current_path()), folder_(MakeTempFolder(prefix)) {
        std::filesystem::current_path(folder_);
    }
    ~WorkingFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(folder_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    const std::filesystem::path& path() const { return folder_; }

  private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

}  // namespace tintwell::test
