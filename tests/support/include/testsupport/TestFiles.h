#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// Small file helpers for tests.

// The whole content of a file; empty when it cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline bool WriteExecutable(const QString& path, const QByteArray& bytes)
{
    return WriteFile(path, bytes) &&
           QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeUser);
}

// Points the user's data folder, where Matwright notes the compiles in
// progress, at `folder`, so that a test neither reads nor leaves anything in
// the real one.
inline void UseDataFolder(const QString& folder)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
}
