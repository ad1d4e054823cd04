// A program started by a test as a process of its own, on POSIX systems and on Windows (Wine
// included): its arguments and environment, its working folder, standard input from a file or fed
// by the test, standard output and error kept apart, and its exit code, within a deadline.
//
//     test::ProcessOptions options;
//     options.workingFolder = work;
//     const test::ProcessResult result = test::RunProcess(program, {"--html", "demo.zt"}, options);
//     EXPECT_EQ(result.exitCode, 0) << result.err;
//
// The arguments, paths and environment are the program's bytes (the active code page on
// Windows), as the program itself takes them.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintwell::test {

struct ProcessOptions {
    std::filesystem::path workingFolder;          // empty: the test's own
    std::vector<std::string> environment;         // "NAME=value", added or replacing
    std::vector<std::string> removedEnvironment;  // names taken out
    // Standard input: empty unless it is read from a file or fed by the test (WriteInput).
    std::optional<std::filesystem::path> inputFile;
    bool inputFromTest = false;
    // Standard output written to this file (a device, say) instead of kept for the result.
    std::optional<std::filesystem::path> outputFile;

    // What only POSIX systems give a process; Start fails on Windows when one is asked for.
    std::vector<int> closedDescriptors;   // the program starts without them
    std::uint64_t addressSpaceLimit = 0;  // bytes; 0 for none
    // The largest file the program may write (a write beyond it fails); 0 for no limit.
    std::uint64_t fileSizeLimit = 0;
    // Started without the privilege to pass over permissions (as root has it), so that a
    // folder's protection shows as it does for an ordinary user.
    bool withoutOverride = false;
};

struct ProcessResult {
    bool started = false;
    bool ended = false;  // within the deadline; a process that did not was killed
    int exitCode = -1;   // -1 unless it ended by itself (not by a signal)
    std::string out;
    std::string err;
    std::string startError;  // why it could not be started
};

class ChildProcess {
  public:
    ChildProcess();
    ~ChildProcess();  // a process still running is killed
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program (a path, not looked up) with arguments; false when it cannot be started.
    bool Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const ProcessOptions& options);

    // With inputFromTest: bytes for its standard input, returning once the pipe took them all;
    // and the end of its standard input.
    bool WriteInput(std::string_view bytes);
    void CloseInput();

    // Whether its standard error holds text, waiting until it does or the time is over.
    bool WaitForError(std::string_view text, std::chrono::milliseconds timeout);

    // Waits for its end (killing it when the deadline passes first) and for the last of its
    // outputs.
    ProcessResult Wait(std::chrono::milliseconds deadline);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Starts, waits and collects: the result of one run; a run past the deadline is killed.
ProcessResult RunProcess(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments, const ProcessOptions& options,
                         std::chrono::milliseconds deadline = std::chrono::seconds(20));

}  // namespace tintwell::test
