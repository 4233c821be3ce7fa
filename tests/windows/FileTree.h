#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>

// Every file below `root`, by its path relative to it, with its content.
inline QMap<QString, QByteArray> FileTree(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(QDir(root).relativeFilePath(path),
                     file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>");
    }
    return files;
}

// The files of `after` that are not in `before`, or that changed.
inline QMap<QString, QByteArray> NewFiles(const QMap<QString, QByteArray>& before,
                                          const QMap<QString, QByteArray>& after)
{
    QMap<QString, QByteArray> added;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.value(it.key()) != it.value() || !before.contains(it.key()))
            added.insert(it.key(), it.value());
    }
    return added;
}
