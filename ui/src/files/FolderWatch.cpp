#include "files/FolderWatch.h"

#include <QElapsedTimer>

#include <algorithm>
#include <functional>

#ifdef Q_OS_LINUX
#include <QFile>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>
#else
#include <QFileSystemWatcher>
#endif

namespace {

constexpr int kShortestDelayMs = 100;
// The window spends at most about a quarter of its time answering reports.
constexpr int kDelayPerAnswerTime = 3;

}  // namespace

#ifdef Q_OS_LINUX

// Straight from inotify, asking only for names that come and go: the
// toolkit's watcher also asks for the files' attribute changes, and for
// those the kernel marks every file of the folder it has met, which takes
// milliseconds per ten thousand files each time a folder is watched.
class FolderWatch::Source {
public:
    Source(QObject* owner, std::function<void()> changed) : changed_(std::move(changed))
    {
        descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (descriptor_ < 0)
            return;
        notifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Read, owner);
        QObject::connect(notifier_, &QSocketNotifier::activated, owner, [this] { ReadEvents(); });
    }

    ~Source()
    {
        delete notifier_;
        if (descriptor_ >= 0)
            close(descriptor_);
    }

    void Watch(const QString& folder)
    {
        if (descriptor_ < 0)
            return;
        if (watch_ >= 0)
            inotify_rm_watch(descriptor_, watch_);
        watch_ = inotify_add_watch(
            descriptor_, QFile::encodeName(folder).constData(),
            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    }

private:
    void ReadEvents()
    {
        alignas(inotify_event) char buffer[16384];
        bool changed = false;
        for (;;) {
            const ssize_t got = read(descriptor_, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events of a folder watched before are late news; a lost
                // event (the queue ran over) may have been ours.
                if (event->wd == watch_ || (event->mask & IN_Q_OVERFLOW))
                    changed = changed || !(event->mask & IN_IGNORED);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        if (changed)
            changed_();
    }

    std::function<void()> changed_;
    int descriptor_ = -1;
    int watch_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

#else

class FolderWatch::Source {
public:
    Source(QObject* owner, std::function<void()> changed) : watcher_(new QFileSystemWatcher(owner))
    {
        QObject::connect(watcher_, &QFileSystemWatcher::directoryChanged, owner,
                         [changed = std::move(changed)] { changed(); });
    }

    ~Source() { delete watcher_; }

    void Watch(const QString& folder)
    {
        if (const QStringList watched = watcher_->directories(); !watched.isEmpty())
            watcher_->removePaths(watched);
        watcher_->addPath(folder);
    }

private:
    QFileSystemWatcher* watcher_;
};

#endif

FolderWatch::FolderWatch(QObject* parent) : QObject(parent)
{
    delay_.setSingleShot(true);
    delay_.setInterval(kShortestDelayMs);
    connect(&delay_, &QTimer::timeout, this, &FolderWatch::Report);
}

FolderWatch::~FolderWatch() = default;

void FolderWatch::Watch(const QString& folder)
{
    if (!source_)
        source_ = std::make_unique<Source>(this, [this] { OnChange(); });
    // A change still waiting to be reported belongs to the old folder.
    delay_.stop();
    folder_ = folder;
    source_->Watch(folder);
}

void FolderWatch::OnChange()
{
    // Later changes of the same burst ride along with the first one.
    if (!delay_.isActive())
        delay_.start();
}

void FolderWatch::Report()
{
    QElapsedTimer answer;
    answer.start();
    emit Changed();
    delay_.setInterval(int(std::max<qint64>(kShortestDelayMs, kDelayPerAnswerTime * answer.elapsed())));
}
