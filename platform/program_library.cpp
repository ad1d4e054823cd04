// Loading the program's own shared libraries: dlopen beside /proc/self/exe on Linux, LoadLibrary
// beside the module's file on Windows.
#include "platform/program_library.h"

#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace tintwell {

#ifdef _WIN32

namespace {

// Both platform branches find the running program's own file, cut its path after the last
// separator, append the library's relative path, load that and look the function up by name.
// Failures come back as a null pointer, with the system's reason in error. On Windows the path
// stays wide all the way to the loader, and only ProgramFolder narrows it for its callers.
std::string LastErrorText() {
    char* text = nullptr;
    // Read first, since the calls below can replace the thread's last error.
    const DWORD code = GetLastError();
    // The system allocates the buffer and stores its address in text, hence the cast. Inserts such
    // as %1 are left as they stand because no arguments are passed for them.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
    LocalFree(text);
    // System messages end in a line break, which would split the caller's error line.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message;
}

// The program's own file as the system names it, wide, so that no code page can spoil it.
std::wstring ProgramFile() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        // A path that does not fit is cut and reported as the full buffer size, so only a smaller
        // length proves it complete. Otherwise the buffer doubles: 260, 520, 1040.
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring Widened(const std::string& text) {
    // The first call only measures and the second fills. The length is passed explicitly, so no
    // terminator is counted.
    const int length =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    // LoadLibraryExW needs backslashes in a path, while callers may pass '/'.
    for (wchar_t& c : wide) {
        if (c == L'/') c = L'\\';
    }
    return wide;
}

}  // namespace

std::string ProgramFolder() {
    const std::wstring program = ProgramFile();
    const std::size_t cut = program.find_last_of(L"\\/");
    if (cut == std::wstring::npos) return {};
    // Keeps the separator: for C:\App\run.exe cut is 6, which gives C:\App\.
    const std::wstring folder = program.substr(0, cut + 1);
    BOOL lost = FALSE;
    // Without WC_NO_BEST_FIT_CHARS a similar letter could replace one the code page lacks and
    // leave lost unset, so the result would name a different folder.
    const int length =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, folder.data(),
                            static_cast<int>(folder.size()), nullptr, 0, nullptr, &lost);
    if (length <= 0 || lost) return {};
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, folder.data(),
                        static_cast<int>(folder.size()), narrow.data(), length, nullptr, nullptr);
    return narrow;
}

LibraryFunction LoadProgramFunction(const std::string& libraryPath, const char* name,
                                    std::string& error) {
    const std::wstring program = ProgramFile();
    const std::size_t cut = program.find_last_of(L"\\/");
    if (cut == std::wstring::npos) {
        error = "cannot find the program's folder: " + LastErrorText();
        return nullptr;
    }
    const std::wstring path = program.substr(0, cut + 1) + Widened(libraryPath);
    // The library's own folder is searched for the libraries it needs.
    HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library == nullptr) {
        error = libraryPath + ": " + LastErrorText();
        return nullptr;
    }
    const FARPROC function = GetProcAddress(library, name);
    if (function == nullptr) {
        error = libraryPath + ": " + name + ": " + LastErrorText();
        return nullptr;
    }
    return reinterpret_cast<LibraryFunction>(function);
}

#else

namespace {

std::string ProgramFolderOf(std::string& error) {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            error = std::string("cannot find the program's folder: ") + std::strerror(errno);
            return {};
        }
        // readlink neither ends the text with a zero nor reports a cut, so a completely filled
        // buffer may hold only part of the path and is doubled for another try.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            const std::string program(buffer.data(), static_cast<std::size_t>(length));
            // "/opt/app/run" gives "/opt/app/", so a relative path can be appended directly.
            return program.substr(0, program.rfind('/') + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

LibraryFunction LoadProgramFunction(const std::string& libraryPath, const char* name,
                                    std::string& error) {
    const std::string folder = ProgramFolderOf(error);
    if (folder.empty()) return nullptr;
    // The folder puts a slash in the path, so dlopen opens exactly this file and does not go
    // through the library search path. RTLD_LOCAL keeps its symbols from resolving those of
    // libraries loaded later.
    void* library = ::dlopen((folder + libraryPath).c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        error = ::dlerror();
        return nullptr;
    }
    ::dlerror();
    void* function = ::dlsym(library, name);
    if (function == nullptr) {
        // dlerror returns null when the symbol exists but its value is null, and a string must not
        // be built from a null pointer, hence the text of our own. The call before dlsym cleared
        // any older error.
        const char* reason = ::dlerror();
        error = reason != nullptr ? reason : libraryPath + ": " + name + " not found";
        return nullptr;
    }
    return reinterpret_cast<LibraryFunction>(function);
}

std::string ProgramFolder() {
    std::string error;
    // The reason is dropped here; an empty result is the only sign of failure.
    return ProgramFolderOf(error);
}

#endif

}  // namespace tintwell
