// Watching files on disk for the program: changes are reported as events once they settle.
#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>

namespace tintwell {

class FileWatcher : public QObject {
  public:
    FileWatcher();
    void Watch(int number, const QString& path);
    void Stop(int number);

  private:
    // What tells one version of a file from another without reading it.
    struct Stamp {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const Stamp&) const = default;
    };
    struct Watched {
        QString path;
        QString folder;
        Stamp stamp;
        bool signalled = false;  // the file itself was reported changed, not only its folder
        std::unique_ptr<QTimer> settle;
    };

    static Stamp StampOf(const QString& path);
    void Changed(const QString& path, bool file);
    void Settled(int number);
    void Rewatch();

    QFileSystemWatcher watcher_;
    std::map<int, Watched> watched_;
};

}  // namespace tintwell
