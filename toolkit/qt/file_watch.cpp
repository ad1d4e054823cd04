// The file watch: the file itself and its folder, so that a file replaced by a rename, removed,
// or back again is seen as well as one written in place.
#include "toolkit/qt/file_watch.h"

#include <QDir>
#include <QFileInfo>

#include "toolkit/qt/qt_toolkit.h"

namespace tintwell {
namespace {

// Programs write a file in several steps; a change is reported once it has been quiet this long.
constexpr int kSettleMs = 250;

}  // namespace

FileWatcher::FileWatcher() {
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, this,
                     [this](const QString& path) { Changed(path, true); });
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
                     [this](const QString& path) { Changed(path, false); });
}

FileWatcher::Stamp FileWatcher::StampOf(const QString& path) {
    QFileInfo info(path);
    info.setCaching(false);
    if (!info.exists()) return {};
    return {true, info.size(), info.lastModified()};
}

void FileWatcher::Watch(int number, const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (auto it = watched_.find(number); it != watched_.end() && it->second.path == absolute) {
        // The program watches again what it has just read: the watch goes on as it stands, so
        // that a change made meanwhile, or waiting to settle, is still reported. The file is
        // taken up again should it have been replaced.
        Rewatch();
        return;
    }
    Stop(number);
    Watched& watched = watched_[number];
    watched.path = absolute;
    watched.folder = QFileInfo(watched.path).absolutePath();
    watched.stamp = StampOf(watched.path);
    watched.settle = std::make_unique<QTimer>();
    watched.settle->setSingleShot(true);
    watched.settle->setInterval(kSettleMs);
    QObject::connect(watched.settle.get(), &QTimer::timeout, this,
                     [this, number] { Settled(number); });
    Rewatch();
}

void FileWatcher::Stop(int number) {
    if (watched_.erase(number) > 0) Rewatch();
}

// The watcher holds exactly the files and folders of the watches; a file that was replaced or
// came back is taken up again under its name.
void FileWatcher::Rewatch() {
    QStringList wanted;
    for (const auto& [number, watched] : watched_) {
        wanted << watched.folder;
        if (QFileInfo::exists(watched.path)) wanted << watched.path;
    }
    const QStringList held = watcher_.files() + watcher_.directories();
    QStringList gone;
    for (const QString& path : held) {
        if (!wanted.contains(path)) gone << path;
    }
    if (!gone.isEmpty()) watcher_.removePaths(gone);
    QStringList added;
    for (const QString& path : wanted) {
        if (!held.contains(path) && !added.contains(path)) added << path;
    }
    if (!added.isEmpty()) watcher_.addPaths(added);
}

void FileWatcher::Changed(const QString& path, bool file) {
    for (auto& [number, watched] : watched_) {
        if (file ? watched.path != path : watched.folder != path) continue;
        if (file) watched.signalled = true;
        watched.settle->start();
    }
}

void FileWatcher::Settled(int number) {
    auto it = watched_.find(number);
    if (it == watched_.end()) return;
    Watched& watched = it->second;
    // A replaced file is dropped by the system's watch; it is taken up again before its stamp is
    // taken, so that a change in between is seen by one or the other.
    Rewatch();
    const Stamp now = StampOf(watched.path);
    const bool changed = watched.signalled || !(now == watched.stamp);
    watched.signalled = false;
    watched.stamp = now;
    if (changed) PostEvent({EventKind::FileChanged, number});
}

void WatchFile(int number, const std::string& path) {
    ToolkitState& state = Toolkit();
    if (!ToolkitReady()) return;
    if (state.watcher == nullptr) state.watcher = std::make_unique<FileWatcher>();
    state.watcher->Watch(number, PathToQString(path));
}

void StopWatchingFile(int number) {
    if (Toolkit().watcher != nullptr) Toolkit().watcher->Stop(number);
}

std::string AbsoluteFilePath(const std::string& path) {
    // The path is the platform's own name: on POSIX a backslash is a byte of it.
    return PathFromQString(
        QDir::toNativeSeparators(QFileInfo(PathToQString(path)).absoluteFilePath()));
}

}  // namespace tintwell
