// What a batch export writes: every source its FILEs stand for, in order, each with its target,
// the targets it must not write, and which files must run one after the other.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/command_line.h"
#include "platform/files.h"

namespace tintwell {

// The names -r takes from a folder (matched as the platform's folder listing matches them).
inline const std::vector<std::string> kSourcePatterns{"*.zt", "*.zti"};

struct PlannedFile {
    std::string source;         // "-" for standard input
    std::string target;         // "-" for standard output
    bool makesFolders = false;  // -o DIR: the target's folders are made when it is written
    // A failure found while planning (a folder that cannot be listed), reported in this place of
    // the run instead of an export, with the source as the culprit; empty for an export.
    std::string failure;
    // Why the target must not be written (it is a source of the run, or it leads out of its
    // folder through a link), reported with the target as the culprit; empty when it may be.
    std::string refusal;
    // A page the program names (beside its source, or in -o DIR) replaces a link in its place;
    // an OUT the user names is written as the link says.
    LinkAtPath links = LinkAtPath::Follow;
};

struct ExportPlan {
    std::vector<PlannedFile> files;
    // Per file: the first file of its group. Files that could touch one file (the target of one
    // is the source or target of another, by any spelling or link, ASCII letters compared
    // without regard to case) are in one group, so that they run in argument order.
    std::vector<std::size_t> groups;
    // -r where every FILE exists and none is a folder.
    std::optional<UsageError> usageError;
};

// The sources in argument order. With -r a FILE that is a folder stands for its sources below
// it, in sorted order (by name, bytewise, folder by folder, depth first); entries whose names
// begin with "." are skipped below it, and so are links to folders (followed, they could loop or
// leave the tree), while links to files are taken. The targets: with -o DIR the name the Save
// command proposes (with the format's extension: .rtf, .svg, .tex) for the source's path below
// its FILE (a plain FILE's own name) in DIR; else -o OUT, or for pages, pictures and LaTeX texts
// the proposed name beside the source, or standard output.
//
// A target is refused when it is a file that is a source of the run (by any name, links
// followed), and a target the program names when it leads out of its folder through a link (in
// a folder on the way, or at its own place): its folder is DIR, or beside its source the FILE
// that named the source (the source's folder for a plain FILE). A link at its place that stays
// inside is replaced by the page. The cost grows with the number of entries, not their depth.
ExportPlan PlanExport(const ExportJob& job);

// The extension of an output's file name: "html", "rtf", "svg", "tex", "txt" (terminal text and
// BBCode, in a file only when -o names one).
const char* ExtensionOf(ExportFormat format);

// what, followed by the system's reason in parentheses when there is one:
// "cannot write (permission denied)".
std::string WithReason(std::string_view what, const std::error_code& reason);

}  // namespace tintwell
