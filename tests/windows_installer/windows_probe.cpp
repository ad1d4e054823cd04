// A probe that the installer test runs under Wine to read what the installer made and to drive
// the installed window program, as Windows itself sees them:
//   windows_probe shortcut LINK        the shortcut's target, arguments, folder, icon, description
//   windows_probe version FILE         the version resource's product version and description
//   windows_probe close TITLE SECONDS  waits for the shown window TITLE, closes its message boxes,
//                                      then the window, and exits with the program's exit code
//   windows_probe run COMMAND SECONDS  runs the command line and waits for all it started, and
//                                      exits with the command's exit code
//   windows_probe registry KEY...      each key (HKCU\..., HKLM\..., HKCR\...) that exists, with
//                                      its values and subkeys: "[KEY]", then "name=data" lines
// Texts are printed in UTF-8, one "name=value" a line; exit code 1 with a message on failure.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Narrowed(const std::wstring& text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                        length, nullptr, nullptr);
    return narrow;
}

void PrintField(const char* name, const std::wstring& value) {
    std::printf("%s=%s\n", name, Narrowed(value).c_str());
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "windows_probe: %s\n", message.c_str());
    return 1;
}

int PrintShortcut(const wchar_t* path) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return Fail("no COM");
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))) ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) ||
        FAILED(file->Load(path, STGM_READ))) {
        return Fail("cannot read the shortcut " + Narrowed(path));
    }
    std::vector<wchar_t> text(32768);
    const int size = static_cast<int>(text.size());
    int icon = 0;
    // The raw path: a target given with environment variables keeps them.
    if (FAILED(link->GetPath(text.data(), size, nullptr, SLGP_RAWPATH))) text[0] = 0;
    PrintField("target", text.data());
    if (FAILED(link->GetArguments(text.data(), size))) text[0] = 0;
    PrintField("arguments", text.data());
    if (FAILED(link->GetWorkingDirectory(text.data(), size))) text[0] = 0;
    PrintField("folder", text.data());
    if (FAILED(link->GetIconLocation(text.data(), size, &icon))) text[0] = 0;
    PrintField("icon", std::wstring(text.data()) + L"," + std::to_wstring(icon));
    if (FAILED(link->GetDescription(text.data(), size))) text[0] = 0;
    PrintField("description", text.data());
    file->Release();
    link->Release();
    return 0;
}

int PrintVersion(const wchar_t* path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    std::vector<char> data(size);
    if (size == 0 || !GetFileVersionInfoW(path, 0, size, data.data())) {
        return Fail("no version resource in " + Narrowed(path));
    }
    for (const wchar_t* name : {L"ProductVersion", L"FileDescription", L"OriginalFilename"}) {
        wchar_t* value = nullptr;
        UINT length = 0;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (!VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &length)) {
            value = nullptr;
        }
        PrintField(Narrowed(name).c_str(), value != nullptr ? value : L"");
    }
    return 0;
}

struct TitledWindow {
    const wchar_t* title;
    HWND window;
};

BOOL CALLBACK FindVisible(HWND window, LPARAM found) {
    auto* wanted = reinterpret_cast<TitledWindow*>(found);
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    if (IsWindowVisible(window) && std::wstring(title) == wanted->title) {
        wanted->window = window;
        return FALSE;
    }
    return TRUE;
}

// The program keeps windows it has not shown yet, some of the same title: only a shown one counts.
HWND VisibleWindow(const wchar_t* title) {
    TitledWindow wanted{title, nullptr};
    EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&wanted));
    return wanted.window;
}

struct ProcessWindows {
    DWORD process;
    std::vector<HWND> boxes;
};

// The message boxes and dialogs the process shows, which keep its main window disabled.
BOOL CALLBACK CollectBox(HWND window, LPARAM found) {
    auto* windows = reinterpret_cast<ProcessWindows*>(found);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t type[16] = {};
    GetClassNameW(window, type, 16);
    if (process == windows->process && IsWindowVisible(window) && std::wstring(type) == L"#32770") {
        windows->boxes.push_back(window);
    }
    return TRUE;
}

int CloseProgram(const wchar_t* title, int seconds) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    HWND window = nullptr;
    while ((window = VisibleWindow(title)) == nullptr) {
        if (GetTickCount64() > deadline) return Fail("no window \"" + Narrowed(title) + "\"");
        Sleep(100);
    }
    ProcessWindows windows{0, {}};
    GetWindowThreadProcessId(window, &windows.process);
    HANDLE process =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, windows.process);
    if (process == nullptr) return Fail("cannot open the window's process");
    // Closes the boxes the program shows as it starts; the window itself once it has been free
    // of them for half a second.
    ULONGLONG freeSince = GetTickCount64();
    for (;;) {
        if (GetTickCount64() > deadline) return Fail("the program kept showing message boxes");
        windows.boxes.clear();
        EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&windows));
        for (HWND box : windows.boxes)
            PostMessageW(box, WM_CLOSE, 0, 0);
        if (!windows.boxes.empty() || !IsWindowEnabled(window)) {
            freeSince = GetTickCount64();
        } else if (GetTickCount64() - freeSince > 500) {
            break;
        }
        Sleep(100);
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
    const ULONGLONG left = deadline > GetTickCount64() ? deadline - GetTickCount64() : 0;
    if (WaitForSingleObject(process, static_cast<DWORD>(left)) != WAIT_OBJECT_0) {
        return Fail("the program did not end when its window was closed");
    }
    DWORD code = 1;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return static_cast<int>(code);
}

HKEY RootKey(const std::wstring& name) {
    if (name == L"HKCU") return HKEY_CURRENT_USER;
    if (name == L"HKLM") return HKEY_LOCAL_MACHINE;
    if (name == L"HKCR") return HKEY_CLASSES_ROOT;
    return nullptr;
}

// Prints the key, "[ROOT\path]" and then "name=data" for its values ("@" names the default
// value), and its subkeys after it; nothing when the key is missing.
void PrintKey(const std::wstring& rootName, HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    std::printf("[%s]\n", Narrowed(rootName + L"\\" + path).c_str());
    std::vector<wchar_t> name(16384);
    std::vector<BYTE> data(65536);
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataLength = static_cast<DWORD>(data.size());
        DWORD type = 0;
        if (RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(),
                          &dataLength) != ERROR_SUCCESS) {
            break;
        }
        std::wstring value;
        if (type == REG_SZ || type == REG_EXPAND_SZ) {
            value.assign(reinterpret_cast<const wchar_t*>(data.data()), dataLength / 2);
            while (!value.empty() && value.back() == L'\0')
                value.pop_back();
        } else if (type == REG_DWORD && dataLength == 4) {
            value = std::to_wstring(*reinterpret_cast<const DWORD*>(data.data()));
        } else if (type != REG_NONE || dataLength != 0) {
            value = L"(type " + std::to_wstring(type) + L")";
        }
        PrintField(nameLength == 0 ? "@" : Narrowed(std::wstring(name.data(), nameLength)).c_str(),
                   value);
    }
    std::vector<std::wstring> subkeys;
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        if (RegEnumKeyExW(key, index, name.data(), &nameLength, nullptr, nullptr, nullptr,
                          nullptr) != ERROR_SUCCESS) {
            break;
        }
        subkeys.emplace_back(name.data(), nameLength);
    }
    RegCloseKey(key);
    for (const std::wstring& subkey : subkeys)
        PrintKey(rootName, root, path + L"\\" + subkey);
}

int PrintKeys(int count, wchar_t** keys) {
    for (int i = 0; i < count; ++i) {
        const std::wstring key = keys[i];
        const std::size_t cut = key.find(L'\\');
        HKEY root = RootKey(key.substr(0, cut));
        if (root == nullptr || cut == std::wstring::npos)
            return Fail("not a key: " + Narrowed(key));
        PrintKey(key.substr(0, cut), root, key.substr(cut + 1));
    }
    return 0;
}

// Runs the command line and waits until it and every process it started have ended, as an
// uninstaller that hands over to a copy of itself: they all share one job.
int RunAll(const wchar_t* commandLine, int seconds) {
    // Wine starts its desktop process for the first program that asks for a window; started
    // from the command it would join the job and never end.
    GetDesktopWindow();
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    std::wstring line = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (job == nullptr || !CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                                          CREATE_SUSPENDED, nullptr, nullptr, &startup, &started)) {
        return Fail("cannot start " + Narrowed(commandLine));
    }
    if (!AssignProcessToJobObject(job, started.hProcess)) return Fail("no job for the command");
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(started.hProcess, &code);
    CloseHandle(started.hProcess);
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    for (;;) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION account{};
        if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &account,
                                       sizeof(account), nullptr)) {
            return Fail("cannot follow the command's processes");
        }
        if (account.ActiveProcesses == 0) break;
        if (GetTickCount64() > deadline) return Fail("the command's processes did not end");
        Sleep(50);
    }
    CloseHandle(job);
    return static_cast<int>(code);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"shortcut" && argc == 3) return PrintShortcut(argv[2]);
    if (command == L"version" && argc == 3) return PrintVersion(argv[2]);
    if (command == L"close" && argc == 4) return CloseProgram(argv[2], _wtoi(argv[3]));
    if (command == L"run" && argc == 4) return RunAll(argv[2], _wtoi(argv[3]));
    if (command == L"registry" && argc > 2) return PrintKeys(argc - 2, argv + 2);
    std::fputs(
        "usage: windows_probe shortcut LINK | version FILE | close TITLE SECONDS | "
        "run COMMAND-LINE SECONDS | registry KEY...\n",
        stderr);
    return 2;
}
