// A test's child process: its outputs read on threads of their own while it runs, so that neither
// pipe fills up and blocks it, and its end awaited within a deadline.
#include "tests/support/child_process.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "tests/support/child_process_system.h"

namespace tintwell::test {

// Runs one child through SystemChild and gathers what it writes. Start launches the child first
// and its reader threads after it; they append to out and err under mutex, and WaitForError
// searches err under the same mutex while they run. Wait and the destructor see to the child's end
// before they join the readers, since a reader returns only when Read gives 0. RunProcess makes
// these calls in order for a run that needs no dialogue.
struct ChildProcess::State {
    std::unique_ptr<SystemChild> child;
    std::mutex mutex;
    std::condition_variable grown;  // notified when an output has grown or ended
    std::string out;
    std::string err;
    std::thread outReader;
    std::thread errReader;
    // Empty until Wait has seen the child end; the destructor takes empty to mean that it may
    // still be running.
    std::optional<int> exitCode;
    std::string startError;

    void ReadAll(ChildStream stream, std::string& into) {
        char buffer[65536];
        for (;;) {
            // Read outside the lock, as it can block for as long as the child is silent; only the
            // append holds it.
            const std::size_t count = child->Read(stream, buffer, sizeof buffer);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                into.append(buffer, count);
            }
            grown.notify_all();
            if (count == 0) return;
        }
    }

    void JoinReaders() {
        // Not joinable when the thread was never started (standard output sent to a file) or was
        // joined before, so the destructor may call this again after Wait.
        if (outReader.joinable()) outReader.join();
        if (errReader.joinable()) errReader.join();
    }
};

ChildProcess::ChildProcess() : state_(std::make_unique<State>()) {}

ChildProcess::~ChildProcess() {
    if (state_->child && !state_->exitCode) {
        state_->child->Kill();
        state_->child->WaitForExit(std::chrono::seconds(5));
    }
    state_->JoinReaders();
}

bool ChildProcess::Start(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments, const ProcessOptions& options) {
    state_->child = StartSystemChild(program, arguments, options, state_->startError);
    if (!state_->child) return false;
    State& state = *state_;
    if (!options.outputFile) {
        state.outReader = std::thread([&state] { state.ReadAll(ChildStream::Output, state.out); });
    }
    state.errReader = std::thread([&state] { state.ReadAll(ChildStream::Error, state.err); });
    return true;
}

bool ChildProcess::WriteInput(std::string_view bytes) {
    return state_->child && state_->child->Write(bytes);
}

void ChildProcess::CloseInput() {
    if (state_->child) state_->child->CloseInput();
}

bool ChildProcess::WaitForError(std::string_view text, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(state_->mutex);
    // The text is looked for before the first wait and in all of err each time, so text already
    // there returns at once and text split between two reads is still found.
    return state_->grown.wait_for(
        lock, timeout, [this, text] { return state_->err.find(text) != std::string::npos; });
}

ProcessResult ChildProcess::Wait(std::chrono::milliseconds deadline) {
    ProcessResult result;
    State& state = *state_;
    result.startError = state.startError;
    if (!state.child) return result;
    result.started = true;
    state.exitCode = state.child->WaitForExit(deadline);
    result.ended = state.exitCode.has_value();
    if (!result.ended) {
        state.child->Kill();
        // Collects the killed child; ended stays false, so this code does not reach the result.
        state.exitCode = state.child->WaitForExit(std::chrono::seconds(5));
    }
    // The outputs end with the process, which held the pipes' other ends.
    state.JoinReaders();
    if (result.ended) result.exitCode = *state.exitCode;
    // No lock is needed here: both readers have been joined.
    result.out = std::move(state.out);
    result.err = std::move(state.err);
    return result;
}

ProcessResult RunProcess(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments, const ProcessOptions& options,
                         std::chrono::milliseconds deadline) {
    ChildProcess process;
    // Without input to come, the pipe is closed at once, or a program that reads to the end would
    // wait for the deadline. Wait follows a failed Start too, as it carries startError.
    if (process.Start(program, arguments, options) && options.inputFromTest) process.CloseInput();
    return process.Wait(deadline);
}

}  // namespace tintwell::test
