// The viewer's commands: current files, reloading and going to a line.
#include "shell/commands/viewer_commands.h"

#include <algorithm>
#include <climits>

#include "platform/files.h"
#include "settings/language.h"
#include "settings/settings_store.h"
#include "shell/commands/current_document.h"
#include "shell/commands/file_commands.h"
#include "shell/commands/program_numbers.h"
#include "toolkit/toolkit.h"

namespace tintwell {

// Opens, reloads and moves within the file named by Documents().currentFile. An open stores the
// new name before LoadSourceFile runs and puts the old one back on failure, so ReloadCommand and
// SourceFileChanged, which read the name at each call and do nothing while it is empty, go on with
// the earlier file.
bool OpenAsCurrentFile(const std::string& path) {
    std::string& currentFile = Documents().currentFile;
    const std::string previous = currentFile;
    currentFile = path;
    if (LoadSourceFile(path)) return true;
    currentFile = previous;
    return false;
}

void OpenRecentFile(int index) {
    const std::vector<std::string>& files = Settings().recentFiles;
    if (index < 0 || static_cast<std::size_t>(index) >= files.size()) return;
    // A copy, not a reference: path is still needed for RemoveRecentFile after the load, and a
    // change to the list could leave a reference dangling.
    const std::string path = files[static_cast<std::size_t>(index)];
    if (!OpenAsCurrentFile(path)) RemoveRecentFile(path);
}

void ReloadCommand() {
    const std::string& currentFile = Documents().currentFile;
    if (!currentFile.empty()) ReloadSourceFile(currentFile, true);
}

void SourceFileChanged() {
    const std::string& currentFile = Documents().currentFile;
    // Removed (or not readable for now): the last version stays in the view.
    if (currentFile.empty() || !CanOpenForReading(currentFile)) return;
    ReloadSourceFile(currentFile, false);
}

void GoToLineCommand() {
    const std::size_t lines = std::min<std::size_t>(ViewLineCount(kViewControl), INT_MAX);
    int line = static_cast<int>(std::min<std::size_t>(ViewCaretLine(kViewControl) + 1, lines));
    if (!AskNumber(L(Text::GoToLineTitle), L(Text::LineNumberLabel), 1, static_cast<int>(lines),
                   line)) {
        return;
    }
    GoToViewLine(kViewControl, static_cast<std::size_t>(line - 1));
}

}  // namespace tintwell
