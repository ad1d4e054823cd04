// Tests of the registry key choice, and of the query: under Wine on a key the test registers.
#include "platform/file_associations.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace tintwell {
namespace {

TEST(IdeOpenCommandKey, BitsSixteenToTwentyThreeChooseTheRoot) {
    struct Case {
        std::uint32_t version;
        bool classesRoot;
    };
    const Case cases[] = {
        {0x23F00206u, true},   // NT family: low byte of the build number
        {0x00010000u, true},   // lowest bit of the range
        {0x00FF0000u, true},   // highest bit of the range
        {0x80000004u, false},  // only bit 31 set
        {0xFF00FFFFu, false},  // everything but the range
        {0u, false},
    };
    for (const Case& c : cases) {
        const IdeCommandKey where = IdeOpenCommandKey(c.version);
        EXPECT_EQ(where.classesRoot, c.classesRoot) << std::hex << c.version;
        EXPECT_STREQ(where.key, c.classesRoot
                                    ? "Applications\\Zanthic.exe\\shell\\open\\command"
                                    : "Software\\Classes\\Zanthic.exe\\shell\\open\\command");
    }
}

#ifndef _WIN32
TEST(ReadIdeOpenCommand, FindsNothingWithoutARegistry) {
    EXPECT_EQ(PlatformVersionValue(), 0u);
    EXPECT_FALSE(ReadIdeOpenCommand().has_value());
}
#else
bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Runs the system's reg.exe with arguments; its exit code, or -1 when it did not run.
int RunReg(const std::wstring& arguments) {
    std::wstring commandLine = L"reg.exe " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
        return -1;
    }
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0;
    const bool done = GetExitCodeProcess(process.hProcess, &code) && code != STILL_ACTIVE;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return done ? static_cast<int>(code) : -1;
}

// One argument for reg.exe: in double quotes, with the quotes inside escaped.
std::wstring Quoted(const std::wstring& text) {
    std::wstring quoted = L"\"";
    for (wchar_t c : text) {
        if (c == L'"') quoted += L'\\';
        quoted += c;
    }
    return quoted + L"\"";
}

TEST(ReadIdeOpenCommand, ReadsTheRegisteredCommandAsText) {
    if (!UnderWine()) {
        GTEST_SKIP() << "writes the IDE's registration into the registry: runs only in the Wine "
                        "prefix of the test run, never on a real system";
    }
    const IdeCommandKey where = IdeOpenCommandKey(PlatformVersionValue());
    const std::string narrowKey = where.key;
    const std::wstring key = (where.classesRoot ? L"HKCR\\" : L"HKLM\\") +
                             std::wstring(narrowKey.begin(), narrowKey.end());
    const std::wstring add = L"add " + Quoted(key);
    const std::wstring below = Quoted(key + L"\\below");
    struct Case {
        const char* what;
        std::vector<std::wstring> steps;     // reg.exe's arguments, run in turn
        std::optional<std::string> command;  // what the lookup gives
    };
    const Case cases[] = {
        {"absent key", {}, std::nullopt},
        // Wine's reg.exe gives a key it adds an empty default value; one made on the way has none.
        {"key without a default value", {L"add " + below, L"delete " + below}, std::nullopt},
        {"a number, not text", {add + L" /ve /t REG_DWORD /d 7"}, std::nullopt},
        {"the IDE's open command",
         {add + L" /ve /d " + Quoted(L"\"C:\\Program Files\\Zanthic\\Zanthic.exe\" \"%1\"")},
         "\"C:\\Program Files\\Zanthic\\Zanthic.exe\" \"%1\""},
        {"a value shorter than the cut", {add + L" /ve /d ab"}, "ab"},
        {"an empty value", {add + L" /ve /d \"\""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunReg(L"delete " + Quoted(key) + L" /f");
        for (const std::wstring& step : c.steps) {
            ASSERT_EQ(RunReg(step + L" /f"), 0)
                << "reg.exe " << std::string(step.begin(), step.end());
        }
        EXPECT_EQ(ReadIdeOpenCommand(), c.command);
    }
    RunReg(L"delete " + Quoted(key) + L" /f");
}
#endif

}  // namespace
}  // namespace tintwell
