// Expanding the FILEs of a batch export into sources and naming their targets.
#include "ui/export_plan.h"

#include <algorithm>
#include <utility>

#include "document/html_export.h"
#include "document/source_document.h"
#include "platform/files.h"

namespace tintwell {
namespace {

// relative: the source's path below the FILE that named it (its own name for a plain FILE), which
// an output folder mirrors.
PlannedFile Planned(const ExportJob& job, const std::string& source, const std::string& relative) {
    PlannedFile planned;
    planned.source = source;
    if (job.outputIsFolder && job.output) {
        const char* extension = job.format == ExportFormat::Rtf ? "rtf" : "html";
        planned.target = JoinPath(*job.output, ProposeOutputName(relative, extension));
        planned.makesFolders = true;
    } else if (job.output) {
        planned.target = *job.output;
    } else if (job.format == ExportFormat::Html && source != kStandardStream) {
        planned.target = ProposeHtmlName(source);
    } else {
        planned.target = std::string(kStandardStream);
    }
    return planned;
}

bool Hidden(const std::string& name) {
    return name.starts_with('.');
}

void Walk(const ExportJob& job, const std::string& folder, const std::string& relative,
          std::vector<PlannedFile>& planned) {
    const std::optional<FolderContents> contents = ListFolderContents(folder, kSourcePatterns);
    if (!contents) {
        PlannedFile failure;
        failure.source = folder;
        failure.failure = "cannot read the folder";
        planned.push_back(std::move(failure));
        return;
    }
    std::vector<std::pair<std::string, bool>> entries;  // name, is a folder
    for (const std::string& name : contents->files) {
        if (!Hidden(name)) entries.emplace_back(name, false);
    }
    for (const std::string& name : contents->folders) {
        if (!Hidden(name)) entries.emplace_back(name, true);
    }
    std::sort(entries.begin(), entries.end());
    for (const auto& [name, isFolder] : entries) {
        const std::string path = JoinPath(folder, name);
        const std::string below = JoinPath(relative, name);
        if (isFolder) {
            Walk(job, path, below, planned);
        } else {
            planned.push_back(Planned(job, path, below));
        }
    }
}

}  // namespace

ExportPlan PlanExport(const ExportJob& job) {
    ExportPlan plan;
    bool anyFolder = false;
    bool allExist = true;
    for (const std::string& file : job.files) {
        if (job.recursive && file != kStandardStream && IsFolder(file)) {
            anyFolder = true;
            Walk(job, file, "", plan.files);
            continue;
        }
        if (file != kStandardStream && !PathExists(file)) allExist = false;
        plan.files.push_back(Planned(job, file, FilePart(file)));
    }
    // A FILE that does not exist is more likely a mistyped folder: its own message says more.
    if (job.recursive && !anyFolder && allExist) {
        plan.usageError = UsageError{"-r needs a FILE that is a folder", "-r"};
    }
    return plan;
}

}  // namespace tintwell
