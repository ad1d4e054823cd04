// Choosing between the IDE's settings file and the own one, and loading the chosen scheme.
#include "settings/scheme_source.h"

#include "platform/file_associations.h"
#include "platform/files.h"
#include "settings/prefs_file.h"
#include "settings/settings_store.h"

namespace tintwell {

namespace {

constexpr std::string_view kIdePrefsName = "Zanthic.prefs";

// The open command's form is '"' + executable + '" "%1"': one character before the path and
// six after it.
constexpr std::size_t kCommandLead = 1;
constexpr std::size_t kCommandTail = 6;

IdeOpenCommandSource& CommandSource() {
    static IdeOpenCommandSource source;
    return source;
}

std::optional<std::string> QueryIdeOpenCommand() {
    const IdeOpenCommandSource& source = CommandSource();
    return source ? source() : ReadIdeOpenCommand();
}

}  // namespace

bool IsAcceptedIdePrefs(const std::string& path) {
    // Read as the settings will be: a FIFO or device there counts as missing and never blocks.
    const std::string openable = StoredPathForOpening(path);
    return FilePart(openable) == kIdePrefsName && CanLoadPrefs(openable);
}

std::string IdePrefsFromOpenCommand(const std::string& command) {
    // A shorter value cannot hold the seven characters the cut drops: no value at all.
    if (command.size() < kCommandLead + kCommandTail) return {};
    const std::string executable =
        command.substr(kCommandLead, command.size() - kCommandLead - kCommandTail);
    // A stored path: a backslash separates folders on every platform, and stays in the value.
    const std::size_t cut = executable.find_last_of("/\\");
    const std::string folder =
        cut == std::string::npos ? std::string() : executable.substr(0, cut + 1);
    return folder + std::string(kIdePrefsName);
}

std::int32_t SelectSchemeSource(std::int32_t style, const std::string& path,
                                const SchemePrompts& prompts) {
    bool ide = false;
    std::string candidate = path;
    if (style == 0) {
        if (IsAcceptedIdePrefs(candidate)) {
            ide = true;
        } else {
            candidate.clear();
            if (std::optional<std::string> command = QueryIdeOpenCommand()) {
                candidate = IdePrefsFromOpenCommand(*command);
            }
            if (candidate.empty() && prompts.askToLocateIde && prompts.askToLocateIde()) {
                // A cancelled dialog gives no folder: the bare name in the working directory.
                const std::string folder =
                    prompts.chooseIdeFolder ? prompts.chooseIdeFolder() : std::string();
                candidate = folder + std::string(kIdePrefsName);
            }
            ide = IsAcceptedIdePrefs(candidate);
            if (!ide) style = 1;
        }
    }
    SettingsState& state = Settings();
    if (ide) {
        state.idePrefsPath = candidate;
        ReadEditorSettings(StoredPathForOpening(candidate));
        return 0;
    }
    ReadEditorSettings(std::string(kOwnSettingsFile));
    return style;
}

void SetIdeOpenCommandSourceForTesting(IdeOpenCommandSource source) {
    CommandSource() = std::move(source);
}

}  // namespace tintwell
