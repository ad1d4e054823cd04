// A test's child process on POSIX systems: posix_spawn with pipes for its standard streams; the
// limits and the dropped privilege go through tintwell_limited_start, which sets them and then
// becomes the program.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <thread>
#include <utility>

#include "tests/support/child_process_system.h"

// Starts a program with posix_spawn and serves its pipes and its end through PosixChild.
// StartSystemChild opens both ends of each stream, keeps the test's ends in the PosixChild and
// holds the child's ends in locals that close when it returns. Read and Write then work on the
// test's ends, while WaitForExit and Kill share pid, which is positive only between the spawn and
// the collection of the exit status.
extern char** environ;

namespace tintwell::test {
namespace {

// A descriptor closed with its owner.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        // The exchange empties other before Reset closes anything, so even a move onto itself
        // keeps the descriptor open.
        Reset(std::exchange(other.fd_, -1));
        return *this;
    }
    ~Descriptor() { Reset(); }

    int Get() const { return fd_; }
    void Reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

// A pipe whose ends close on exec: the child gets only what the spawn's actions give it.
bool MakePipe(Descriptor& readEnd, Descriptor& writeEnd) {
    int ends[2];
    // The flag is set as the pipe is made, leaving no moment in which a spawn from another thread
    // could inherit an end. A stray copy of a write end would keep its reader from ever seeing the
    // end.
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    readEnd.Reset(ends[0]);
    writeEnd.Reset(ends[1]);
    return true;
}

// Builds the child's environment in a map keyed by name, so each name occurs once. Removal comes
// before addition: with A=1 inherited, A removed and "A=2" added, the child gets A=2.
std::vector<std::string> EnvironmentOf(const ProcessOptions& options) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string pair = *entry;
        variables[pair.substr(0, pair.find('='))] = pair;
    }
    for (const std::string& name : options.removedEnvironment)
        variables.erase(name);
    for (const std::string& pair : options.environment)
        variables[pair.substr(0, pair.find('='))] = pair;
    std::vector<std::string> environment;
    for (const auto& [name, pair] : variables)
        environment.push_back(pair);
    return environment;
}

// The pointers lead into strings, which must outlive them and stay unchanged; the null at the end
// marks where the array stops, as posix_spawn expects.
std::vector<char*> PointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

class PosixChild final : public SystemChild {
  public:
    pid_t pid = -1;
    Descriptor input;   // the test's end of standard input, when the test feeds it
    Descriptor output;  // the test's ends of standard output and error
    Descriptor error;

    std::size_t Read(ChildStream stream, char* buffer, std::size_t size) override {
        const int fd = stream == ChildStream::Output ? output.Get() : error.Get();
        // No pipe was made for this stream, as when standard output goes to a file: it counts as
        // ended.
        if (fd < 0) return 0;
        for (;;) {
            const ssize_t count = ::read(fd, buffer, size);
            if (count >= 0) return static_cast<std::size_t>(count);
            // An interrupted read is tried again; another error counts as the end, so that the
            // reading loop finishes.
            if (errno != EINTR) return 0;
        }
    }

    bool Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t count = ::write(input.Get(), bytes.data(), bytes.size());
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) return false;
            // A pipe may take only part of the bytes: if 4 of 10 are written, the next round
            // offers the other 6.
            bytes.remove_prefix(static_cast<std::size_t>(count));
        }
        return true;
    }

    void CloseInput() override { input.Reset(); }

    // Polls every 2 ms, since waitpid has no timeout of its own. The status is asked for before
    // the clock is looked at, so a timeout of 0 still notices a child that has ended.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout) override {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                // Once collected, the number may be given to another process. Clearing it keeps
                // Kill from signalling that one and lets later calls return the stored exit code.
                pid = -1;
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (pid < 0) return exitCode;
            if (std::chrono::steady_clock::now() >= end) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    void Kill() override {
        // The check matters: kill with -1 would signal every process the test has permission to
        // signal.
        if (pid > 0) ::kill(pid, SIGKILL);
    }

  private:
    int exitCode = -1;
};

}  // namespace

// Returns the running child, or null with the reason in error; on an early return the descriptors
// opened so far close with their owners.
std::unique_ptr<SystemChild> StartSystemChild(const std::filesystem::path& program,
                                              const std::vector<std::string>& arguments,
                                              const ProcessOptions& options, std::string& error) {
    const auto fail = [&error](std::string reason) -> std::unique_ptr<SystemChild> {
        error = std::move(reason);
        return nullptr;
    };
    auto child = std::make_unique<PosixChild>();
    // The child's ends of its standard streams.
    Descriptor input, output, errors;
    if (options.inputFromTest) {
        if (!MakePipe(input, child->input)) return fail("no pipe");
    } else {
        // Reading /dev/null gives the end at once, which makes the input empty. This path and the
        // output file's are opened by the test, so relative ones start from its own folder, not
        // from workingFolder.
        const std::string from = options.inputFile ? options.inputFile->string() : "/dev/null";
        input.Reset(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
        if (input.Get() < 0) return fail("cannot open " + from);
    }
    if (options.outputFile) {
        const std::string to = options.outputFile->string();
        // The file has to exist already, as a device does: it is neither created nor cut short.
        output.Reset(::open(to.c_str(), O_WRONLY | O_CLOEXEC));
        if (output.Get() < 0) return fail("cannot open " + to);
    } else if (!MakePipe(child->output, output)) {
        return fail("no pipe");
    }
    if (!MakePipe(child->error, errors)) return fail("no pipe");

    // The limits are set by the launcher, in the child, before it becomes the program.
    std::vector<std::string> argv;
    const bool limited =
        options.addressSpaceLimit != 0 || options.fileSizeLimit != 0 || options.withoutOverride;
    if (limited) {
        // The launcher's own options end at "--"; the program and its arguments follow. A file
        // size limit of 4096 alone gives --address-space=0 --file-size=4096 --with-override -- and
        // then the program.
        argv = {TINTWELL_LIMITED_START,
                "--address-space=" + std::to_string(options.addressSpaceLimit),
                "--file-size=" + std::to_string(options.fileSizeLimit),
                options.withoutOverride ? "--without-override" : "--with-override", "--"};
    }
    argv.push_back(program.string());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = EnvironmentOf(options);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, input.Get(), 0);
    ::posix_spawn_file_actions_adddup2(&actions, output.Get(), 1);
    ::posix_spawn_file_actions_adddup2(&actions, errors.Get(), 2);
    // Actions run in the order they were added, so these closes come after the dup2 calls and can
    // take away 0, 1 or 2 as well.
    for (const int fd : options.closedDescriptors)
        ::posix_spawn_file_actions_addclose(&actions, fd);
    if (!options.workingFolder.empty()) {
        ::posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
    }
    // The child starts with the signals at their defaults and none blocked, whatever the test's.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // Exec resets a handled signal to its default but leaves an ignored one ignored, so a test
    // ignoring either of these two would otherwise pass that on.
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Taken only now that argv is complete, since a later push_back could move the strings and
    // leave the pointers dangling.
    const std::vector<char*> argvPointers = PointersTo(argv);
    const std::vector<char*> environmentPointers = PointersTo(environment);
    const int spawned = ::posix_spawn(&child->pid, argvPointers[0], &actions, &attributes,
                                      argvPointers.data(), environmentPointers.data());
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, hence strerror(spawned) and not errno. With
    // limits, argv[0] is the launcher.
    if (spawned != 0) return fail("cannot start " + argv[0] + ": " + std::strerror(spawned));
    // Returning closes the test's copies of the child's ends. While a copy of a write end stayed
    // open here, Read would not see the end of that stream even after the child had gone.
    return child;
}

}  // namespace tintwell::test
