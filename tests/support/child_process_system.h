// The system's part of a test's child process: starting it with its standard streams, reading
// and writing them, waiting for its end and killing it. One implementation per system
// (child_process_posix.cpp, child_process_windows.cpp).
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/child_process.h"

namespace tintwell::test {

enum class ChildStream { Output, Error };

class SystemChild {
  public:
    virtual ~SystemChild() = default;
    // Blocks until the stream gives bytes; 0 at its end (or when it was never captured).
    virtual std::size_t Read(ChildStream stream, char* buffer, std::size_t size) = 0;
    virtual bool Write(std::string_view bytes) = 0;
    virtual void CloseInput() = 0;
    // The exit code once the child has ended, -1 for an end by a signal; nothing when it has not
    // ended within the time.
    virtual std::optional<int> WaitForExit(std::chrono::milliseconds timeout) = 0;
    virtual void Kill() = 0;
};

// Nothing, with the reason in error, when the child cannot be started.
std::unique_ptr<SystemChild> StartSystemChild(const std::filesystem::path& program,
                                              const std::vector<std::string>& arguments,
                                              const ProcessOptions& options, std::string& error);

}  // namespace tintwell::test
