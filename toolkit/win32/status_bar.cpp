// The status bar along the bottom of a window: its parts and their texts.
#include "toolkit/win32/win32_toolkit.h"

namespace tintwell {

bool CreateStatusBar(int /*window*/, int /*number*/) {
    return false;
}

void SetStatusBarParts(int /*number*/, const std::vector<int>& /*widths*/) {}

void SetStatusBarText(int /*number*/, int /*part*/, const std::string& /*text*/) {}

int StatusBarHeight(int /*number*/) {
    return 0;
}

std::string StatusBarText(int /*number*/, int /*part*/) {
    return {};
}

std::vector<int> StatusBarPartWidths(int /*number*/) {
    return {};
}

}  // namespace tintwell
