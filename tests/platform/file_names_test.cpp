// Tests of names beyond ASCII: the program's path bytes (UTF-8 on Linux, the code page on Windows)
// name the same file through every file function, and listing gives them back as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include "platform/files.h"
#include "tests/platform/files_fixture.h"

namespace tintwell::test {
namespace {

namespace fs = std::filesystem;

struct Name {
    const char* what;
    const char* utf8;         // the bytes on Linux
    const char* windows1252;  // the bytes under Windows' western code page
    const wchar_t* wide;      // the name as the file system holds it on Windows
};

const Name kNames[] = {
    {"ASCII", "Plain.zt", "Plain.zt", L"Plain.zt"},
    {"blanks", "two  blanks here.zt", "two  blanks here.zt", L"two  blanks here.zt"},
    {"e-acute", "caf\xC3\xA9.zt", "caf\xE9.zt", L"caf\u00E9.zt"},
    {"u-umlaut", "M\xC3\xBCller.zt", "M\xFCller.zt", L"M\u00FCller.zt"},
    {"euro sign", "\xE2\x82\xAC 5.zt", "\x80 5.zt", L"\u20AC 5.zt"},
};
const Name kFolder = {"folder", "d\xC3\xA9j\xC3\xA0 vu", "d\xE9j\xE0 vu", L"d\u00E9j\u00E0 vu"};

// The program's bytes for a name, and the name the file system is to hold.
std::string Bytes(const Name& name) {
#ifdef _WIN32
    return name.windows1252;
#else
    return name.utf8;
#endif
}
fs::path OnDisk(const Name& name) {
#ifdef _WIN32
    return fs::path(name.wide);
#else
    return fs::path(name.utf8);
#endif
}

TEST_F(FilesTest, NamesBeyondAsciiNameTheSameFileInEveryFileFunction) {
#ifdef _WIN32
    if (GetACP() != 1252) {
        GTEST_SKIP() << "the names are given as windows-1252 bytes; this system's code page is "
                     << GetACP();
    }
#endif
    fs::create_directory(folder_ / OnDisk(kFolder));
    const std::string folder = folder_.string() + "/" + Bytes(kFolder);
    std::vector<std::string> expected;
    for (const Name& name : kNames) {
        SCOPED_TRACE(name.what);
        const std::string path = folder + "/" + Bytes(name);
        EXPECT_FALSE(PathExists(path));
        ASSERT_TRUE(WriteFileAtomically(path, std::string("first ") + name.what));
        EXPECT_TRUE(fs::is_regular_file(folder_ / OnDisk(kFolder) / OnDisk(name)))
            << "the file system holds the name itself";
        ASSERT_TRUE(WriteFileAtomically(path, name.what)) << "an existing file is replaced";
        const auto bytes = ReadWholeFile(path);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), name.what);
        EXPECT_TRUE(PathExists(path));
        EXPECT_TRUE(CanOpenForReading(path));
        EXPECT_TRUE(CanOpenForWriting(path));
        expected.push_back(Bytes(name));
    }
#ifdef _WIN32
    // A name the code page cannot hold could not be opened by the program: it is not listed.
    WriteBytes(folder_ / OnDisk(kFolder) / L"\u03A9mega.zt", "");
#endif
    std::vector<std::string> listed = ListFolder(folder, "*.zt");
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(ListFolder(folder, Bytes(kNames[2])), std::vector<std::string>{Bytes(kNames[2])});
}

}  // namespace
}  // namespace tintwell::test
