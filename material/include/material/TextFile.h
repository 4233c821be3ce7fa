#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <optional>

class MessageSink;

// Writes `bytes` to `path` whole or not at all: an existing file is replaced
// only once the new content is complete. The file has `permissions` from the
// start when they are given (a copy of a file that others may not read).
// Returns the failure's description, or nothing when the file was written.
std::optional<QString> WriteWholeFile(const QString& path, const QByteArray& bytes,
                                      std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// The same, showing a failure's description with `caption`; returns whether
// the file was written.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, MessageSink& messages, const QString& caption);

// Like WriteWholeFile, but whatever stands at `path` is replaced by a new
// file: a symbolic link there is replaced itself, never written through.
std::optional<QString> ReplaceWholeFile(const QString& path, const QByteArray& bytes);

// Gives the file at `path` new content and keeps it the same file (its
// permissions, its owner, every hard link to it); creates it when missing.
// On failure the content may be cut short, so a caller keeps a copy until
// this has succeeded. The content is on the disk when it returns.
std::optional<QString> RewriteInPlace(const QString& path, const QByteArray& bytes);

// UTF-8 without byte-order mark, lines joined by CR LF; `endLastLine` decides
// whether the last line is ended too.
QByteArray CrLfLines(const QStringList& lines, bool endLastLine);
