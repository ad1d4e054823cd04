// The file watch on Win32: the file's stamp (existence, size, time of writing), looked at from a
// timer of the message loop, reported once a change has settled.
// windows.h comes before the system headers that build on it.
#include <windows.h>

#include <algorithm>

#include "toolkit/win32/win32_toolkit.h"

namespace tintwell {
namespace {

// Programs write a file in several steps; a change is reported once it has been quiet this long.
constexpr ULONGLONG kSettleMs = 250;
// How often the files are looked at: a stamp costs one attribute query.
constexpr UINT kLookMs = 100;

FileStamp StampOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return {};
    return {true, (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
            (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                data.ftLastWriteTime.dwLowDateTime};
}

void CALLBACK LookAtWatches(HWND, UINT, UINT_PTR, DWORD) {
    ToolkitState& state = Toolkit();
    const ULONGLONG now = GetTickCount64();
    std::vector<int> changed;
    for (auto& [number, watch] : state.watches) {
        const FileStamp stamp = StampOf(watch.path);
        if (!(stamp == watch.seen)) {
            watch.seen = stamp;
            watch.seenAt = now;
            watch.pending = true;
        }
        if (!watch.pending || now - watch.seenAt < kSettleMs) continue;
        watch.pending = false;
        if (watch.seen == watch.reported) continue;  // changed and changed back
        watch.reported = watch.seen;
        changed.push_back(number);
    }
    for (int number : changed)
        PostEvent({EventKind::FileChanged, number});
}

void UpdateTimer() {
    ToolkitState& state = Toolkit();
    if (state.watches.empty() && state.watchTimer != 0) {
        KillTimer(nullptr, state.watchTimer);
        state.watchTimer = 0;
    } else if (!state.watches.empty() && state.watchTimer == 0) {
        state.watchTimer = SetTimer(nullptr, 0, kLookMs, LookAtWatches);
    }
}

}  // namespace

void WatchFile(int number, const std::string& path) {
    ToolkitState& state = Toolkit();
    if (!state.ready) return;
    const std::wstring full = FullPathOf(WidePath(path));
    // The program watches again what it has just read: the watch goes on as it stands, so that a
    // change made meanwhile, or waiting to settle, is still reported.
    if (auto it = state.watches.find(number);
        it != state.watches.end() && it->second.path == full) {
        return;
    }
    FileWatchRecord watch;
    watch.path = full;
    watch.reported = watch.seen = StampOf(watch.path);
    state.watches[number] = watch;
    UpdateTimer();
}

void StopWatchingFile(int number) {
    Toolkit().watches.erase(number);
    UpdateTimer();
}

void StopAllWatches() {
    Toolkit().watches.clear();
    UpdateTimer();
}

std::string AbsoluteFilePath(const std::string& path) {
    std::wstring wide = WidePath(path);
    // The program's paths take either slash as a separator; the system's own is the backslash.
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return PathBytes(FullPathOf(wide));
}

}  // namespace tintwell
