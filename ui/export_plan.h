// What a batch export writes: every source its FILEs stand for, in order, each with its target.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/command_line.h"

namespace tintwell {

// The names -r takes from a folder (matched as the platform's folder listing matches them).
inline const std::vector<std::string> kSourcePatterns{"*.zt", "*.zti"};

struct PlannedFile {
    std::string source;         // "-" for standard input
    std::string target;         // "-" for standard output
    bool makesFolders = false;  // -o DIR: the target's folders are made when it is written
    // A failure found while planning (a folder that cannot be listed), reported in this place of
    // the run instead of an export; empty for an export.
    std::string failure;
};

struct ExportPlan {
    std::vector<PlannedFile> files;
    // -r where every FILE exists and none is a folder.
    std::optional<UsageError> usageError;
};

// The sources in argument order. With -r a FILE that is a folder stands for its sources below
// it, in sorted order (by name, bytewise, folder by folder, depth first); entries whose names
// begin with "." are skipped below it, and so are links to folders (followed, they could loop or
// leave the tree), while links to files are taken. The targets: with -o DIR the name the Save
// command proposes (or .rtf) for the source's path below its FILE (a plain FILE's own name) in
// DIR; else -o OUT, or for --html the proposed name beside the source, or standard output.
ExportPlan PlanExport(const ExportJob& job);

}  // namespace tintwell
