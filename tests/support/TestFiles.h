#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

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
    return WriteFile(path, bytes)
           && QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeUser);
}
