// libFuzzer target for the preferences reader and writer: any bytes load, kept lines survive a
// save, and every value written reads back after saving and loading again.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "settings/prefs_file.h"

namespace {

using namespace tintwell;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

std::string Fold(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool IsSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

// Names and keys the format can hold: a key never starts a comment or header, never holds "="
// and has no blanks at its edges; a name never holds "]". Neither holds a line end. A key that
// starts with the byte-order mark would turn a plain file into a UTF-8 one when it comes first.
std::string SaveableName(std::string name, bool isKey) {
    std::string out;
    for (char c : name) {
        if (c == '\r' || c == '\n' || (isKey ? c == '=' : c == ']')) continue;
        out.push_back(c);
    }
    if (isKey) {
        for (;;) {
            if (!out.empty() &&
                (IsSpaceOrTab(out.front()) || out.front() == ';' || out.front() == '[')) {
                out.erase(0, 1);
            } else if (out.starts_with("\xEF\xBB\xBF")) {
                out.erase(0, 3);
            } else {
                break;
            }
        }
        while (!out.empty() && IsSpaceOrTab(out.back()))
            out.pop_back();
    }
    return out;
}

// What a text value reads as: a written line break became a blank; edges are trimmed.
std::string AsRead(std::string value) {
    for (char& c : value) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    std::size_t begin = 0, end = value.size();
    while (begin < end && IsSpaceOrTab(value[begin]))
        ++begin;
    while (end > begin && IsSpaceOrTab(value[end - 1]))
        --end;
    return value.substr(begin, end - begin);
}

struct Written {
    bool isNumber;
    std::int32_t number;
    std::string text;
};

// Group (folded, or none for the lines before the first header) -> folded key -> last write.
struct Expected {
    std::map<std::string, std::string> groupSpelling;
    std::map<std::optional<std::string>, std::map<std::string, std::pair<std::string, Written>>>
        values;
};

void CheckValues(const Expected& expected) {
    for (const auto& [group, keys] : expected.values) {
        if (group) {
            Check(SelectGroup(expected.groupSpelling.at(*group)), "written group found");
        } else {
            // Back to the lines before the first header, as right after opening.
            CurrentPrefs()->selectedGroup.reset();
            CurrentPrefs()->pendingGroup.reset();
        }
        for (const auto& [folded, keyAndValue] : keys) {
            const auto& [key, written] = keyAndValue;
            if (written.isNumber) {
                Check(ReadNumber(key, written.number ^ 1) == written.number, "number reads back");
            } else {
                Check(ReadText(key, "\x01 missing") == AsRead(written.text), "text reads back");
            }
        }
    }
}

std::string ScratchPath() {
    static const std::string path = [] {
        std::error_code ec;
        std::filesystem::path folder = "/dev/shm";
        if (!std::filesystem::is_directory(folder, ec))
            folder = std::filesystem::temp_directory_path();
        return (folder / ("tintwell-prefs-fuzz-" + std::to_string(::getpid()) + ".prefs")).string();
    }();
    static const bool cleanUp = [] {
        std::atexit([] { std::remove(path.c_str()); });
        return true;
    }();
    (void)cleanUp;
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool throughDisk = in.ConsumeIntegralInRange<int>(0, 15) == 0;
    const std::string bytes =
        in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, in.remaining_bytes()));

    // Any bytes load, and saving what was loaded keeps every line as it was read.
    const PrefsFile loaded = ParsePrefs("fuzz.prefs", bytes);
    const PrefsFile again = ParsePrefs("fuzz.prefs", PrefsText(loaded));
    Check(again.isUtf8 == loaded.isUtf8 && again.lines == loaded.lines, "kept lines survive");

    const std::string path = throughDisk ? ScratchPath() : std::string("fuzz.prefs");
    if (throughDisk) {
        Check(WriteFileAtomically(path, bytes), "scratch file written");
        Check(OpenPrefs(path), "scratch file opens");
        Check(CurrentPrefs()->lines == loaded.lines, "disk load equals memory load");
    } else {
        CurrentPrefs() = loaded;
    }

    Expected expected;
    std::optional<std::string> group;
    const int operations = in.ConsumeIntegralInRange<int>(0, 24);
    for (int i = 0; i < operations && in.remaining_bytes() > 0; ++i) {
        switch (in.ConsumeIntegralInRange<int>(0, 4)) {
            case 0: {
                const std::string name = SaveableName(in.ConsumeRandomLengthString(16), false);
                SelectGroup(name);
                group = Fold(name);
                expected.groupSpelling.emplace(*group, name);
                break;
            }
            case 1:
            case 2: {
                const std::string key = SaveableName(in.ConsumeRandomLengthString(16), true);
                const std::string value = in.ConsumeRandomLengthString(32);
                WriteText(key, value);
                expected.values[group][Fold(key)] = {key, {false, 0, value}};
                break;
            }
            case 3: {
                const std::string key = SaveableName(in.ConsumeRandomLengthString(16), true);
                const std::int32_t value = in.ConsumeIntegral<std::int32_t>();
                WriteNumber(key, value);
                expected.values[group][Fold(key)] = {key, {true, value, {}}};
                break;
            }
            default: {
                const std::string key = in.ConsumeRandomLengthString(16);
                ReadText(key, "");
                ReadNumber(key, 0);
                break;
            }
        }
    }
    CheckValues(expected);  // before saving, in memory

    const bool changed = CurrentPrefs()->changed;
    const std::string saved = PrefsText(*CurrentPrefs());
    if (throughDisk) {
        ClosePrefs();
        const auto onDisk = ReadWholeFile(path);
        Check(onDisk.has_value(), "saved file readable");
        const std::string text(onDisk->begin(), onDisk->end());
        Check(text == (changed ? saved : bytes), "saved only when changed, as built");
        Check(OpenPrefs(path), "saved file opens");
    } else {
        CurrentPrefs() = ParsePrefs("fuzz.prefs", saved);
    }
    CheckValues(expected);  // after saving and loading again
    CurrentPrefs().reset();
    return 0;
}
