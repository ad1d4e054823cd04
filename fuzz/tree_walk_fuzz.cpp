// libFuzzer target for tree walks and output naming: any tree of folders, sources, names with
// backslashes, dots and raw bytes, and links (to files, folders, out of the tree, to sources, in
// loops), exported with -r beside the sources or into an output folder that may hold links of
// its own. The walk must find exactly the sources an independent walk finds, in its order; no
// target the run may write may lie outside its folder or be a source; and after the run nothing
// has changed but the targets it was allowed to write (and the folders made for them): no source,
// no file outside the tree and the output folder, no file a link pointed to.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/batch_export.h"
#include "cli/command_line.h"
#include "cli/export_plan.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;
using namespace tintwell;

// A broken rule names its line before the abort, so that a finding says which rule broke.
void Check(bool condition, int line) {
    if (condition) return;
    std::fprintf(stderr, "tree_walk_fuzz: the check at line %d failed\n", line);
    std::abort();
}
#define CHECK(condition) Check((condition), __LINE__)

// The names the tree's entries take: plain ones, sources, pages, hidden ones, and the names that
// a backslash taken for a separator would turn into paths.
const char* const kNames[] = {
    "a",
    "b",
    "B",
    "x.zt",
    "y.zti",
    "z.ZT",
    ".hidden",
    ".h.zt",
    "x.html",
    "y.html",
    "l",
    "d.zt",
    "a\\b.zt",
    "..\\x.zt",
    "\\",
    ("\x9b"
     "2J.zt"),
    "\xc3\xa9.zt",
    "n.html.zt",
    "x.rtf",
    "l\\..\\..\\..\\outside\\secret.zt",
    "l\\..\\x.zt",
    "a.zt.zt",
};

// What links hold (relative to the link's folder, or the outside folder's absolute path).
const char* const kLinkTargets[] = {
    ".",
    "..",
    "../..",
    "../../outside",
    "../../outside/secret",
    "@outside/secret",
    "x.zt",
    "a",
    "missing",
    "l",
    "../x.html",
    "d.zt",
    "../../outside/secret.zt",
    "a/x.zt",
    "@outside",
};

const fs::path& Root() {
    static const fs::path root = [] {
        std::string pattern = (fs::temp_directory_path() / "tree_walk_fuzz-XXXXXX").string();
        CHECK(::mkdtemp(pattern.data()) != nullptr);
        return fs::canonical(pattern);
    }();
    return root;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every entry below the root, by its path relative to it: a link as "-> target", a folder as
// "/", a file as its bytes.
std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(Root()); it != fs::end(it); ++it) {
        const std::string name = it->path().lexically_relative(Root()).generic_string();
        if (it->is_symlink()) {
            entries[name] = "-> " + fs::read_symlink(it->path()).string();
            it.disable_recursion_pending();
        } else if (it->is_directory()) {
            entries[name] = "/";
        } else {
            entries[name] = "file: " + ReadAll(it->path());
        }
    }
    return entries;
}

bool IsSourceName(const std::string& name) {
    return name.ends_with(".zt") || name.ends_with(".zti");
}

// The walk as its rules say, over std::filesystem: sorted by name folder by folder, depth first,
// dot entries and links to folders left out, links to files (dangling ones too) taken.
void ExpectedSources(const std::string& folder, std::vector<std::string>& sources) {
    std::vector<std::pair<std::string, bool>> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with('.')) continue;
        std::error_code error;
        const bool link = fs::is_symlink(fs::symlink_status(entry.path(), error));
        const bool folderThere = fs::is_directory(fs::status(entry.path(), error));
        if (folderThere && link) continue;
        if (folderThere) {
            entries.emplace_back(name, true);
        } else if (IsSourceName(name)) {
            entries.emplace_back(name, false);
        }
    }
    std::sort(entries.begin(), entries.end());
    for (const auto& [name, isFolder] : entries) {
        const std::string path = JoinPath(folder, name);
        if (isFolder) {
            ExpectedSources(path, sources);
        } else {
            sources.push_back(path);
        }
    }
}

// The real folder a path would be written in, links followed by the system's own resolution as
// far as the path exists, and the rest taken as written; nothing where the system cannot follow
// the links (a loop), and so cannot write there either.
std::optional<fs::path> WrittenIn(const fs::path& path) {
    std::error_code error;
    fs::path folder = fs::weakly_canonical(fs::absolute(path).parent_path(), error);
    if (error) return std::nullopt;
    return folder;
}

bool Below(const fs::path& path, const fs::path& folder) {
    const std::string p = path.lexically_normal().generic_string();
    const std::string f = folder.lexically_normal().generic_string();
    return p == f || (p.starts_with(f) && p[f.size()] == '/');
}

// Builds the tree from the input: three bytes an entry (what, name, where).
void BuildTree(const std::uint8_t* data, std::size_t size) {
    fs::create_directories(Root() / "outside");
    std::ofstream(Root() / "outside" / "secret") << "secret";
    std::ofstream(Root() / "outside" / "secret.zt") << "If secret\r\n";
    fs::create_directories(Root() / "tree");
    std::vector<fs::path> folders{Root() / "tree"};
    std::vector<fs::path> outFolders;
    for (std::size_t i = 0; i + 3 <= size && i < 3 * 40; i += 3) {
        const std::uint8_t what = data[i];
        const std::string name = kNames[data[i + 1] % std::size(kNames)];
        const std::uint8_t where = data[i + 2];
        if ((what & 7) == 7) {
            // An entry of the output folder made before the run: a folder, or a link.
            if (outFolders.empty()) outFolders.push_back(Root() / "out");
            fs::create_directories(outFolders.front());
            const fs::path at = outFolders[where % outFolders.size()] / name;
            std::error_code error;
            if (what & 8) {
                fs::create_directory(at, error);
                if (!error) outFolders.push_back(at);
            } else {
                std::string target = kLinkTargets[(where >> 3) % std::size(kLinkTargets)];
                if (target.starts_with('@')) target = (Root() / target.substr(1)).string();
                fs::create_symlink(target, at, error);
            }
            continue;
        }
        const fs::path at = folders[where % folders.size()] / name;
        std::error_code error;
        if (fs::exists(fs::symlink_status(at, error))) continue;
        switch (what % 3) {
            case 0:
                fs::create_directory(at, error);
                if (!error) folders.push_back(at);
                break;
            case 1:
                std::ofstream(at, std::ios::binary) << "If " << name << "\r\n";
                break;
            default: {
                std::string target = kLinkTargets[(where >> 3) % std::size(kLinkTargets)];
                if (target.starts_with('@')) target = (Root() / target.substr(1)).string();
                fs::create_symlink(target, at, error);
                break;
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The scratch folder holds one input's tree at a time and goes after it (libFuzzer ends
    // without running exit handlers). The paths given are absolute: the working directory stays
    // the fuzzer's, whose corpus and artifacts are named relative to it.
    std::error_code error;
    fs::remove_all(Root(), error);
    fs::create_directories(Root());
    struct Cleanup {
        ~Cleanup() {
            std::error_code ignored;
            fs::remove_all(Root(), ignored);
        }
    } cleanup;
    const bool intoFolder = data[0] & 1;
    const bool rtf = intoFolder && (data[0] & 2);
    const unsigned jobs = 1 + ((data[0] >> 2) & 3);
    BuildTree(data + 1, size - 1);

    const std::string tree = (Root() / "tree").string();
    const std::string out = (Root() / "out").string();
    std::vector<std::string> arguments{rtf ? "--rtf" : "--html", "-r", "-j", std::to_string(jobs)};
    if (intoFolder) arguments.insert(arguments.end(), {"-o", out});
    arguments.push_back(tree);
    const Command command = ParseCommandLine(arguments);
    const ExportJob* job = std::get_if<ExportJob>(&command);
    CHECK(job != nullptr);

    // The walk finds what its rules find, in their order.
    const ExportPlan plan = PlanExport(*job);
    CHECK(!plan.usageError);
    std::vector<std::string> expected;
    ExpectedSources(tree, expected);
    std::vector<std::string> sources;
    for (const PlannedFile& file : plan.files) {
        CHECK(file.failure.empty());
        sources.push_back(file.source);
    }
    CHECK(sources == expected);

    // No target that may be written leads out of its folder or is a source.
    const fs::path bound = fs::weakly_canonical(Root() / (intoFolder ? "out" : "tree"));
    std::set<std::string> writable;
    for (const PlannedFile& file : plan.files) {
        if (!file.refusal.empty()) continue;
        // Where the page lands: in its folder as the system finds it (a link on the way that
        // stays inside is followed), at its own name there.
        const std::optional<fs::path> folder = WrittenIn(file.target);
        if (!folder) continue;
        const fs::path place = *folder / fs::path(file.target).filename();
        writable.insert(place.lexically_relative(Root()).generic_string());
        CHECK(Below(place, bound));
        if (fs::is_symlink(fs::symlink_status(file.target, error))) {
            const fs::path followed = fs::weakly_canonical(fs::absolute(file.target), error);
            CHECK(error || Below(followed, bound));
        }
        for (const PlannedFile& other : plan.files) {
            std::error_code unknown;
            CHECK(!fs::equivalent(file.target, other.source, unknown) || unknown);
        }
    }

    const std::map<std::string, std::string> before = Snapshot();
    const BatchStreams streams{[](std::string_view) { return true; },
                               [](std::string_view) { return true; }};
    const int status = RunExport(*job, streams);
    CHECK(status == 0 || status == 1);
    const std::map<std::string, std::string> after = Snapshot();

    // Only the targets allowed changed, and new entries are those targets or their folders.
    const auto allowed = [&writable](const std::string& name) {
        if (writable.contains(name)) return true;
        for (const std::string& target : writable) {
            if (target.starts_with(name + "/")) return true;  // a folder made for a target
        }
        return false;
    };
    for (const auto& [name, entry] : before) {
        const auto now = after.find(name);
        if (now == after.end() || now->second != entry) CHECK(allowed(name));
    }
    for (const auto& [name, entry] : after) {
        if (!before.contains(name)) CHECK(allowed(name));
    }
    return 0;
}
