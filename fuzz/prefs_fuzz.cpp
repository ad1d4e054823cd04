// libFuzzer target for the preferences reader and writer: any bytes load; reads, writes and the
// saved text agree with a plain model that holds the lines as a list; lines of no known shape
// that were not written come back byte for byte; kept lines survive a save; every value written
// reads back after saving and loading again; a file without settings is never rewritten.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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

// The model: every kept line in a list, changed in place, as the format's rules say.
struct ModelLine {
    PrefsLineKind kind = PrefsLineKind::Entry;
    std::string text, key, value;
    std::optional<std::string> asItStood;  // a line of no known shape: its bytes and line end
};

struct Model {
    bool isUtf8 = false;
    bool holdsSettings = true;
    std::vector<ModelLine> lines;
    std::optional<std::size_t> selected;
    std::optional<std::string> pending;
};

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool SameFolded(const std::string& a, const std::string& b) {
    return Fold(a) == Fold(b);
}

std::string EncodeForModel(const Model& model, const std::string& text) {
    if (!model.isUtf8) return text;
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 + b / 64));
            out.push_back(static_cast<char>(0x80 + b % 64));
        }
    }
    return out;
}

Model ParseModel(std::string_view bytes) {
    Model model;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        model.isUtf8 = true;
        bytes.remove_prefix(3);
    }
    bool anyLine = false, anySetting = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        while (i < bytes.size() && IsLineEnd(bytes[i]))
            ++i;
        const std::size_t start = i;
        while (i < bytes.size() && !IsLineEnd(bytes[i]))
            ++i;
        std::string_view line = bytes.substr(start, i - start);
        while (!line.empty() && IsSpaceOrTab(line.front()))
            line.remove_prefix(1);
        if (line.empty()) continue;
        anyLine = true;
        ModelLine kept;
        if (line.front() == ';') {
            kept.kind = PrefsLineKind::Comment;
            line.remove_prefix(1);
            if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
            kept.text = line;
        } else if (line.front() == '[') {
            kept.kind = PrefsLineKind::GroupHeader;
            kept.text =
                line.substr(1, line.find(']') == std::string_view::npos ? std::string_view::npos
                                                                        : line.find(']') - 1);
            anySetting = true;
        } else {
            const std::size_t equals = line.find('=');
            std::string_view key = line.substr(0, equals);
            while (!key.empty() && IsSpaceOrTab(key.back()))
                key.remove_suffix(1);
            kept.key = key;
            if (equals != std::string_view::npos) {
                std::string_view value = line.substr(equals + 1);
                while (!value.empty() && IsSpaceOrTab(value.front()))
                    value.remove_prefix(1);
                kept.value = value;
                anySetting = true;
            } else {
                const std::size_t end = i + (bytes.substr(i, 2) == "\r\n" ? 2 : i < bytes.size());
                kept.asItStood = std::string(bytes.substr(start, end - start));
            }
        }
        model.lines.push_back(std::move(kept));
    }
    model.holdsSettings = anySetting || !anyLine;
    return model;
}

std::size_t ModelGroupEnd(const Model& model, std::size_t begin) {
    while (begin < model.lines.size() && model.lines[begin].kind != PrefsLineKind::GroupHeader)
        ++begin;
    return begin;
}

std::size_t ModelGroupBegin(const Model& model) {
    return model.selected ? *model.selected + 1 : 0;
}

ModelLine* ModelFind(Model& model, const std::string& key) {
    if (model.pending) return nullptr;
    const std::size_t begin = ModelGroupBegin(model);
    for (std::size_t i = begin; i < ModelGroupEnd(model, begin); ++i) {
        ModelLine& line = model.lines[i];
        if (line.kind == PrefsLineKind::Entry && SameFolded(line.key, key)) return &line;
    }
    return nullptr;
}

bool ModelSelect(Model& model, const std::string& name) {
    const std::string wanted = EncodeForModel(model, name);
    for (std::size_t i = 0; i < model.lines.size(); ++i) {
        if (model.lines[i].kind == PrefsLineKind::GroupHeader &&
            SameFolded(model.lines[i].text, wanted)) {
            model.selected = i;
            model.pending.reset();
            return true;
        }
    }
    model.selected.reset();
    std::string pending = wanted;
    for (char& c : pending) {
        if (IsLineEnd(c)) c = ' ';
    }
    model.pending = pending;
    return false;
}

// The value as found, or nothing when the entry is missing; the reading itself is the real one's.
std::optional<std::string> ModelValue(Model& model, const std::string& key) {
    const ModelLine* line = ModelFind(model, EncodeForModel(model, key));
    if (!line) return std::nullopt;
    return line->value;
}

void ModelWrite(Model& model, const std::string& key, const std::string& value) {
    auto flat = [&](std::string text) {
        for (char& c : text) {
            if (IsLineEnd(c)) c = ' ';
        }
        return EncodeForModel(model, text);
    };
    if (model.pending) {
        model.lines.push_back({PrefsLineKind::GroupHeader, *model.pending, {}, {}, {}});
        model.selected = model.lines.size() - 1;
        model.pending.reset();
    }
    if (ModelLine* line = ModelFind(model, flat(key))) {
        line->key = flat(key);
        line->value = flat(value);
        line->asItStood.reset();  // written: the program's line now
        return;
    }
    const std::size_t at = ModelGroupEnd(model, ModelGroupBegin(model));
    model.lines.insert(model.lines.begin() + static_cast<std::ptrdiff_t>(at),
                       ModelLine{PrefsLineKind::Entry, {}, flat(key), flat(value), {}});
}

std::string ModelText(const Model& model) {
    std::string text = model.isUtf8 ? "\xEF\xBB\xBF\r\n" : "";
    bool unended = false;
    for (const ModelLine& line : model.lines) {
        if (unended) text += "\r\n";
        unended = false;
        if (line.asItStood) {
            text += *line.asItStood;
            unended = line.asItStood->empty() || !IsLineEnd(line.asItStood->back());
            continue;
        }
        switch (line.kind) {
            case PrefsLineKind::GroupHeader:
                text += "[" + line.text + "]\r\n";
                break;
            case PrefsLineKind::Comment:
                text += "; " + line.text + "\r\n";
                break;
            case PrefsLineKind::Entry:
                text += line.key + " = " + line.value + "\r\n";
                break;
        }
    }
    if (!model.isUtf8 && text.starts_with("\xEF\xBB\xBF")) text.insert(0, "\r\n");
    return text;
}

std::vector<PrefsLine> ModelLines(const Model& model) {
    std::vector<PrefsLine> lines;
    for (const ModelLine& line : model.lines)
        lines.push_back({line.kind, line.text, line.key, line.value});
    return lines;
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

// The real file and the model read key alike: found or missing, and in a plain file the same
// text. A found value never ends in a blank, so the default below tells them apart.
void CheckRead(Model& model, const std::string& key) {
    const std::string kMissing = "\x01 missing ";
    const std::string got = ReadText(key, kMissing);
    const std::optional<std::string> value = ModelValue(model, key);
    Check((got == kMissing) == !value.has_value(), "found or missing as the model says");
    if (value && !model.isUtf8) Check(got == AsRead(*value), "text read as the model says");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool throughDisk = in.ConsumeIntegralInRange<int>(0, 15) == 0;
    const std::string bytes =
        in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, in.remaining_bytes()));

    // Any bytes load as the model reads them, and saving what was loaded keeps every line.
    Model model = ParseModel(bytes);
    const PrefsFile loaded = ParsePrefs("fuzz.prefs", bytes);
    Check(loaded.isUtf8 == model.isUtf8 && PrefsLines(loaded) == ModelLines(model),
          "lines read as the model reads them");
    Check(HoldsSettings(loaded) == model.holdsSettings, "settings or none as the model says");
    const PrefsFile again = ParsePrefs("fuzz.prefs", PrefsText(loaded));
    Check(again.isUtf8 == loaded.isUtf8 && PrefsLines(again) == PrefsLines(loaded),
          "kept lines survive");

    const std::string path = throughDisk ? ScratchPath() : std::string("fuzz.prefs");
    if (throughDisk) {
        Check(WriteFileAtomically(path, bytes), "scratch file written");
        Check(OpenPrefs(path), "scratch file opens");
        Check(PrefsLines(*CurrentPrefs()) == PrefsLines(loaded), "disk load equals memory load");
        Check((CurrentPrefs()->access == PrefsAccess::Foreign) == !model.holdsSettings,
              "a file without settings is not the program's");
    } else {
        CurrentPrefs() = loaded;
    }

    Expected expected;
    std::optional<std::string> group;
    std::vector<std::string> writtenKeys;
    const int operations = in.ConsumeIntegralInRange<int>(0, 24);
    for (int i = 0; i < operations && in.remaining_bytes() > 0; ++i) {
        switch (in.ConsumeIntegralInRange<int>(0, 4)) {
            case 0: {
                const std::string name = SaveableName(in.ConsumeRandomLengthString(16), false);
                Check(SelectGroup(name) == ModelSelect(model, name), "group found as in the model");
                group = Fold(name);
                expected.groupSpelling.emplace(*group, name);
                break;
            }
            case 1:
            case 2: {
                const std::string key = SaveableName(in.ConsumeRandomLengthString(16), true);
                const std::string value = in.ConsumeRandomLengthString(32);
                WriteText(key, value);
                ModelWrite(model, key, value);
                writtenKeys.push_back(Fold(EncodeForModel(model, key)));
                expected.values[group][Fold(key)] = {key, {false, 0, value}};
                break;
            }
            case 3: {
                const std::string key = SaveableName(in.ConsumeRandomLengthString(16), true);
                const std::int32_t value = in.ConsumeIntegral<std::int32_t>();
                WriteNumber(key, value);
                ModelWrite(model, key, std::to_string(value));
                writtenKeys.push_back(Fold(EncodeForModel(model, key)));
                expected.values[group][Fold(key)] = {key, {true, value, {}}};
                break;
            }
            default: {
                // Any key at all, also one no line could have.
                const std::string key = in.ConsumeRandomLengthString(16);
                CheckRead(model, key);
                ReadNumber(key, 0);
                break;
            }
        }
    }
    const bool changed = CurrentPrefs()->changed;
    const std::string saved = PrefsText(*CurrentPrefs());
    Check(saved == ModelText(model), "saved text as the model builds it");
    // Lines of no known shape whose key was never written stand in the text as they were.
    std::size_t from = 0;
    for (const ModelLine& line : ParseModel(bytes).lines) {
        if (!line.asItStood) continue;
        if (std::find(writtenKeys.begin(), writtenKeys.end(), Fold(line.key)) != writtenKeys.end())
            continue;
        const std::size_t at = saved.find(*line.asItStood, from);
        Check(at != std::string::npos, "a line not written comes back byte for byte");
        from = at + line.asItStood->size();
    }
    CheckValues(expected);  // before saving, in memory

    if (throughDisk) {
        ClosePrefs();
        const auto onDisk = ReadWholeFile(path);
        Check(onDisk.has_value(), "saved file readable");
        const std::string text(onDisk->begin(), onDisk->end());
        Check(text == (changed && model.holdsSettings ? saved : bytes),
              "saved only when changed and holding settings, as built");
        Check(OpenPrefs(path), "saved file opens");
        if (!model.holdsSettings) {
            CurrentPrefs().reset();
            return 0;
        }
    } else {
        CurrentPrefs() = ParsePrefs("fuzz.prefs", saved);
    }
    CheckValues(expected);  // after saving and loading again
    CurrentPrefs().reset();
    return 0;
}
