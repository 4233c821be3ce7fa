#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

// Watches one folder for files coming, going or being renamed, and reports
// a burst of such changes once, a moment after it began. While the answer to
// the last report took long (a huge folder listed again), the next report
// waits longer, so that the window stays responsive during a long copy.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // Watches `folder` from now on, instead of the folder watched so far. A
    // folder that cannot be watched (gone, or the system's limit of watches
    // reached) just goes unwatched.
    void Watch(const QString& folder);
    QString Folder() const { return folder_; }

signals:
    void Changed();

private:
    class Source;  // how this platform hears of changes in a folder

    void OnChange();
    void Report();

    std::unique_ptr<Source> source_;
    QTimer delay_;
    QString folder_;
};
