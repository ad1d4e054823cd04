// tintwell_limited_start: sets the limits a test asks for, then becomes the program to run.
//     tintwell_limited_start --address-space=BYTES --file-size=BYTES --with[out]-override --
//     PROGRAM ARGS...
// A limit of 0 is none. A write past the file size limit fails with an error instead of ending the
// process. Without the override, root's privilege to pass over permissions is dropped from the
// bounding set, so that it is gone after the exec.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool SetLimit(int resource, unsigned long long bytes) {
    if (bytes == 0) return true;
    const rlimit limit{bytes, bytes};
    return ::setrlimit(resource, &limit) == 0;
}

unsigned long long ValueOf(const char* argument, const char* prefix) {
    return std::stoull(std::string(argument + std::strlen(prefix)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || std::strcmp(argv[4], "--") != 0) {
        std::fputs(
            "usage: tintwell_limited_start --address-space=N --file-size=N "
            "--with[out]-override -- PROGRAM [ARGS...]\n",
            stderr);
        return 125;
    }
    const unsigned long long addressSpace = ValueOf(argv[1], "--address-space=");
    const unsigned long long fileSize = ValueOf(argv[2], "--file-size=");
    if (fileSize != 0) ::signal(SIGXFSZ, SIG_IGN);
    if (std::strcmp(argv[3], "--without-override") == 0) {
        ::prctl(PR_CAPBSET_DROP, 1 /* CAP_DAC_OVERRIDE */, 0, 0, 0);
        ::prctl(PR_CAPBSET_DROP, 2 /* CAP_DAC_READ_SEARCH */, 0, 0, 0);
    }
    if (!SetLimit(RLIMIT_AS, addressSpace) || !SetLimit(RLIMIT_FSIZE, fileSize)) {
        std::perror("tintwell_limited_start: setrlimit");
        return 125;
    }
    ::execv(argv[5], argv + 5);
    std::perror("tintwell_limited_start: exec");
    return 127;
}
