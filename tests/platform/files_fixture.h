// The platform tests' fixture: a fresh folder per test, whole files put and got as bytes, the
// folder's names, and on POSIX a child process to run a body in (as an ordinary user if need be).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/files.h"
#include "tests/support/test_files.h"

namespace tintwell::test {

class FilesTest : public testing::Test {
  protected:
    void SetUp() override { folder_ = MakeTempFolder("tintwell-files"); }
    void TearDown() override {
        SetAtomicWriteHookForTesting({});
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Get(const std::string& path) {
        const auto bytes = ReadWholeFile(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
    }
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder_;
};

#ifndef _WIN32
// Runs body in a child process and gives its exit code (-1 when it did not exit normally). A
// body that hangs is killed after limitSeconds, so a test fails instead of hanging.
inline int RunInChild(const std::function<int()>& body, unsigned limitSeconds = 60) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(limitSeconds);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Root may write any file; a file's protection only shows for an ordinary user.
inline bool BecomeOrdinaryUser() {
    if (::geteuid() != 0) return true;
    return ::setgid(65534) == 0 && ::setuid(65534) == 0;
}
#endif

}  // namespace tintwell::test
