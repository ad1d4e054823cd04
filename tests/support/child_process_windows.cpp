// A test's child process on Windows: CreateProcessW with pipes for its standard streams, its
// command line quoted as the C runtime splits it, its environment as a block of its own.
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <utility>

#include "tests/support/child_process_system.h"

namespace tintwell::test {
namespace {

// The program's bytes (the active code page) as a wide string.
std::wstring Widen(std::string_view bytes) {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), length);
    return wide;
}

// One argument as the C runtime reads it back from a command line: quoted when it holds a blank,
// a tab, a line break or a quote (or is empty), with the backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < argument.size() && argument[i] == L'\\') {
            ++backslashes;
            ++i;
        }
        if (i == argument.size()) {
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        quoted.append(argument[i] == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        quoted += argument[i];
    }
    return quoted + L"\"";
}

std::wstring UpperCase(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
    return text;
}

// The test's environment with the options' changes, as CreateProcessW takes it: "NAME=value"
// strings, sorted by name without regard to case, each ended by a zero, and one zero more.
std::wstring EnvironmentBlock(const ProcessOptions& options) {
    std::map<std::wstring, std::wstring> variables;  // by the upper-case name
    const auto nameOf = [](const std::wstring& pair) {
        // A name may begin with "=" (the drives' current folders): its own "=" comes after.
        return UpperCase(pair.substr(0, pair.find(L'=', 1)));
    };
    if (wchar_t* strings = ::GetEnvironmentStringsW()) {
        for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
            variables[nameOf(entry)] = entry;
        }
        ::FreeEnvironmentStringsW(strings);
    }
    for (const std::string& name : options.removedEnvironment)
        variables.erase(UpperCase(Widen(name)));
    for (const std::string& pair : options.environment) {
        const std::wstring wide = Widen(pair);
        variables[nameOf(wide)] = wide;
    }
    std::wstring block;
    for (const auto& [name, pair] : variables) {
        block += pair;
        block += L'\0';
    }
    block += L'\0';
    return block;
}

// A handle closed with its owner.
class Handle {
  public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        Reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    ~Handle() { Reset(); }

    HANDLE Get() const { return handle_; }
    void Reset(HANDLE handle = nullptr) {
        if (handle_ != nullptr) ::CloseHandle(handle_);
        handle_ = handle;
    }

  private:
    HANDLE handle_ = nullptr;
};

// A pipe whose end for the child is inherited and whose end for the test is not. childReads:
// the child reads from it (its standard input), else it writes into it.
bool MakePipe(bool childReads, Handle& childEnd, Handle& testEnd) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return false;
    childEnd.Reset(childReads ? readEnd : writeEnd);
    testEnd.Reset(childReads ? writeEnd : readEnd);
    return ::SetHandleInformation(testEnd.Get(), HANDLE_FLAG_INHERIT, 0) != 0;
}

Handle OpenInherited(const std::wstring& path, DWORD access) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return Handle(::CreateFileW(path.c_str(), access,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

class WindowsChild final : public SystemChild {
  public:
    Handle process;
    Handle input;  // the test's ends of the pipes
    Handle output;
    Handle error;

    std::size_t Read(ChildStream stream, char* buffer, std::size_t size) override {
        const HANDLE from = stream == ChildStream::Output ? output.Get() : error.Get();
        DWORD count = 0;
        if (from == nullptr ||
            !::ReadFile(from, buffer, static_cast<DWORD>(size), &count, nullptr)) {
            return 0;  // the pipe has ended (ERROR_BROKEN_PIPE)
        }
        return count;
    }

    bool Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            DWORD count = 0;
            if (!::WriteFile(input.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &count,
                             nullptr) ||
                count == 0) {
                return false;
            }
            bytes.remove_prefix(count);
        }
        return true;
    }

    void CloseInput() override { input.Reset(); }

    std::optional<int> WaitForExit(std::chrono::milliseconds timeout) override {
        if (::WaitForSingleObject(process.Get(), static_cast<DWORD>(timeout.count())) !=
            WAIT_OBJECT_0) {
            return std::nullopt;
        }
        DWORD code = 0;
        ::GetExitCodeProcess(process.Get(), &code);
        return static_cast<int>(code);
    }

    void Kill() override { ::TerminateProcess(process.Get(), 1); }
};

}  // namespace

std::unique_ptr<SystemChild> StartSystemChild(const std::filesystem::path& program,
                                              const std::vector<std::string>& arguments,
                                              const ProcessOptions& options, std::string& error) {
    const auto fail = [&error](std::string reason) -> std::unique_ptr<SystemChild> {
        error = std::move(reason);
        return nullptr;
    };
    if (!options.closedDescriptors.empty() || options.addressSpaceLimit != 0 ||
        options.fileSizeLimit != 0 || options.withoutOverride) {
        return fail("closed descriptors, limits and dropped privileges are POSIX's");
    }
    auto child = std::make_unique<WindowsChild>();
    Handle input, output, errors;  // the child's ends
    if (options.inputFromTest) {
        if (!MakePipe(true, input, child->input)) return fail("no pipe");
    } else {
        input = OpenInherited(options.inputFile ? Widen(options.inputFile->string()) : L"NUL",
                              GENERIC_READ);
        if (input.Get() == nullptr) return fail("cannot open the standard input");
    }
    if (options.outputFile) {
        output = OpenInherited(Widen(options.outputFile->string()), GENERIC_WRITE);
        if (output.Get() == nullptr) return fail("cannot open " + options.outputFile->string());
    } else if (!MakePipe(false, output, child->output)) {
        return fail("no pipe");
    }
    if (!MakePipe(false, errors, child->error)) return fail("no pipe");

    std::wstring application = Widen(program.string());
    std::replace(application.begin(), application.end(), L'/', L'\\');
    std::wstring commandLine = Quoted(application);
    for (const std::string& argument : arguments)
        commandLine += L" " + Quoted(Widen(argument));
    std::wstring environment = EnvironmentBlock(options);
    const std::wstring folder = Widen(options.workingFolder.string());

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.Get();
    startup.hStdOutput = output.Get();
    startup.hStdError = errors.Get();
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                          CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(),
                          folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
        return fail("cannot start " + program.string() + " (error " +
                    std::to_string(::GetLastError()) + ")");
    }
    ::CloseHandle(started.hThread);
    child->process.Reset(started.hProcess);
    return child;
}

}  // namespace tintwell::test
