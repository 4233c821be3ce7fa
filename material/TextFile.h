#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class MessageSink;

// Writes `bytes` to `path` whole or not at all: an existing file is replaced
// only once the new content is complete. Returns the failure's description,
// or nothing when the file was written.
std::optional<QString> WriteWholeFile(const QString& path, const QByteArray& bytes);

// The same, showing a failure's description with `caption`; returns whether
// the file was written.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, MessageSink& messages, const QString& caption);

// UTF-8 without byte-order mark, lines joined by CR LF; `endLastLine` decides
// whether the last line is ended too.
QByteArray CrLfLines(const QStringList& lines, bool endLastLine);
