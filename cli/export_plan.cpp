// Expanding the FILEs of a batch export into sources, naming their targets, refusing the targets
// that would replace a source or lead out of their folder, and grouping the files that meet.
#include "cli/export_plan.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>

#include "document/html_export.h"
#include "document/output_names.h"
#include "platform/path_resolver.h"

namespace tintwell {
namespace {

constexpr std::string_view kReplacesItsSource = "output would replace the input";
constexpr std::string_view kReplacesAnotherSource = "output would replace another input";
constexpr std::string_view kLeadsOut = "output leads out of its folder through a link";

// The pages, pictures and LaTeX texts are written beside their sources; the other texts go to
// standard output.
bool WrittenBesideSources(ExportFormat format) {
    return format == ExportFormat::Html || format == ExportFormat::Svg ||
           format == ExportFormat::Latex;
}

// A planned file and the folder its target must stay inside (none for an OUT the user names).
struct Candidate {
    PlannedFile file;
    std::optional<std::string> bound;
};

// relative: the source's path below the FILE that named it (its own name for a plain FILE), which
// an output folder mirrors. beside: the folder a page beside its source must stay inside.
Candidate Planned(const ExportJob& job, const std::string& source, const std::string& relative,
                  const std::string& beside) {
    Candidate candidate;
    PlannedFile& planned = candidate.file;
    planned.source = source;
    if (job.outputIsFolder && job.output) {
        planned.target =
            JoinPath(*job.output, ProposeOutputName(relative, ExtensionOf(job.format)));
        planned.makesFolders = true;
        planned.links = LinkAtPath::Replace;
        candidate.bound = *job.output;
    } else if (job.output) {
        planned.target = *job.output;
    } else if (WrittenBesideSources(job.format) && source != kStandardStream) {
        planned.target = ProposeOutputName(source, ExtensionOf(job.format));
        planned.links = LinkAtPath::Replace;
        candidate.bound = beside;
    } else {
        planned.target = std::string(kStandardStream);
    }
    return candidate;
}

bool Hidden(const std::string& name) {
    return name.starts_with('.');
}

// The folder's sources, depth first in sorted order, without recursion: a tree of any depth
// costs one listing per folder and one step per entry.
void Walk(const ExportJob& job, const std::string& top, std::vector<Candidate>& planned) {
    struct Level {
        std::string folder;
        std::string relative;
        std::vector<std::pair<std::string, bool>> entries;  // name, is a folder
        std::size_t next = 0;
    };
    std::vector<Level> levels;
    const auto enter = [&](const std::string& folder, const std::string& relative) {
        const std::optional<FolderContents> contents = ListFolderContents(folder, kSourcePatterns);
        if (!contents) {
            Candidate failure;
            failure.file.source = folder;
            failure.file.failure = WithReason("cannot read the folder", LastFileError());
            planned.push_back(std::move(failure));
            return;
        }
        Level level{folder, relative, {}, 0};
        for (const std::string& name : contents->files) {
            if (!Hidden(name)) level.entries.emplace_back(name, false);
        }
        for (const std::string& name : contents->folders) {
            if (!Hidden(name)) level.entries.emplace_back(name, true);
        }
        std::sort(level.entries.begin(), level.entries.end());
        levels.push_back(std::move(level));
    };
    enter(top, "");
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.entries.size()) {
            levels.pop_back();
            continue;
        }
        const auto& [name, isFolder] = level.entries[level.next++];
        std::string path = JoinPath(level.folder, name);
        std::string below = JoinPath(level.relative, name);
        if (isFolder) {
            enter(path, below);  // may move the levels: nothing of level is used after it
        } else {
            planned.push_back(Planned(job, path, below, top));
        }
    }
}

std::string FoldedKey(std::string key) {
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

bool HasTarget(const PlannedFile& file) {
    return file.failure.empty() && file.target != kStandardStream;
}

// Refuses the targets that are sources of the run or lead out of their folder.
void RefuseUnsafeTargets(std::vector<Candidate>& candidates, PathResolver& resolver) {
    std::vector<std::optional<FileIdentity>> sources(candidates.size());
    std::set<std::pair<std::uint64_t, std::uint64_t>> isSource;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const PlannedFile& file = candidates[i].file;
        if (!file.failure.empty() || file.source == kStandardStream) continue;
        sources[i] = IdentityOfFile(file.source);
        if (sources[i]) isSource.emplace(sources[i]->device, sources[i]->file);
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        PlannedFile& file = candidates[i].file;
        if (!HasTarget(file)) continue;
        if (const std::optional<FileIdentity> target = IdentityOfFile(file.target)) {
            if (sources[i] == target) {
                file.refusal = kReplacesItsSource;
                continue;
            }
            if (isSource.contains({target->device, target->file})) {
                file.refusal = kReplacesAnotherSource;
                continue;
            }
        }
        if (!candidates[i].bound) continue;
        const std::string bound = resolver.Resolve(*candidates[i].bound);
        const std::string place = resolver.Resolve(file.target, false);
        const std::string followed = resolver.Resolve(file.target, true);
        if (!PathResolver::IsInside(place, bound) || !PathResolver::IsInside(followed, bound)) {
            file.refusal = kLeadsOut;
        }
    }
}

std::vector<std::size_t> GroupsOf(const std::vector<PlannedFile>& files, PathResolver& resolver) {
    std::vector<std::size_t> parent(files.size());
    for (std::size_t i = 0; i < parent.size(); ++i)
        parent[i] = i;
    const auto root = [&parent](std::size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    std::unordered_map<std::string, std::size_t> firstWithKey;
    const auto join = [&](std::size_t i, std::string key) {
        const auto [found, added] = firstWithKey.emplace(FoldedKey(std::move(key)), i);
        if (!added) parent[root(i)] = root(found->second);
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        const PlannedFile& file = files[i];
        if (!file.failure.empty() || !file.refusal.empty()) continue;
        if (file.source != kStandardStream) join(i, resolver.Resolve(file.source));
        if (file.target == kStandardStream) continue;
        join(i, resolver.Resolve(file.target));
        if (file.links == LinkAtPath::Replace) join(i, resolver.Resolve(file.target, false));
    }
    std::vector<std::size_t> groups(files.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
        groups[i] = root(i);
    return groups;
}

}  // namespace

ExportPlan PlanExport(const ExportJob& job) {
    ExportPlan plan;
    std::vector<Candidate> candidates;
    bool anyFolder = false;
    bool allExist = true;
    for (const std::string& file : job.files) {
        if (job.recursive && file != kStandardStream && IsFolder(file)) {
            anyFolder = true;
            Walk(job, file, candidates);
            continue;
        }
        if (file != kStandardStream && !PathExists(file)) allExist = false;
        candidates.push_back(Planned(job, file, FilePart(file), FolderPart(file)));
    }
    // A FILE that does not exist is more likely a mistyped folder: its own message says more.
    if (job.recursive && !anyFolder && allExist) {
        plan.usageError = UsageError{"-r needs a FILE that is a folder", "-r"};
    }
    PathResolver resolver;
    RefuseUnsafeTargets(candidates, resolver);
    plan.files.reserve(candidates.size());
    for (Candidate& candidate : candidates)
        plan.files.push_back(std::move(candidate.file));
    plan.groups = GroupsOf(plan.files, resolver);
    return plan;
}

std::string WithReason(std::string_view what, const std::error_code& reason) {
    std::string text = reason ? reason.message() : std::string();
    // The system's words as a part of the line: no line break or full stop at the end, no
    // control character, a small letter first.
    while (!text.empty() && (text.back() == '.' || static_cast<unsigned char>(text.back()) <= ' '))
        text.pop_back();
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') c = ' ';
    }
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] + 32);
    std::string line(what);
    if (!text.empty()) line += " (" + text + ")";
    return line;
}

const char* ExtensionOf(ExportFormat format) {
    switch (format) {
        case ExportFormat::Html:
            return "html";
        case ExportFormat::Rtf:
            return "rtf";
        case ExportFormat::Svg:
            return "svg";
        case ExportFormat::Latex:
            return "tex";
        case ExportFormat::Ansi:
        case ExportFormat::Bbcode:
            return "txt";
    }
    return "txt";
}

}  // namespace tintwell
