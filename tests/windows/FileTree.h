#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

// Whether a file is one of the compiler's records of what went into a
// texture (".NAME.vtex.state"): they name the identities (file numbers,
// times) of files on the machine that wrote them, which no other shares.
inline bool IsTextureRecord(const QString& path)
{
    return path.endsWith(QLatin1String(".vtex.state"));
}

// The records below `root`, by their paths relative to it.
inline QStringList TextureRecords(const QString& root)
{
    QStringList records;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (IsTextureRecord(path))
            records << QDir(root).relativeFilePath(path);
    }
    records.sort();
    return records;
}

// Every file below `root` but the texture records, by its path relative to
// it, with its content.
inline QMap<QString, QByteArray> FileTree(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (IsTextureRecord(path))
            continue;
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
