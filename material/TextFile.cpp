/*
 * Puts a byte array at a path through QSaveFile, which gathers the content in a temporary file and
 * moves it into place on commit. The overload with a message sink calls the other one and shows
 * the reason it returns.
 */
#include "TextFile.h"

#include "MessageSink.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

std::optional<QString> WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    const auto failure = [&path](const QString& reason) {
        return QStringLiteral("Could not write \"%1\": %2").arg(QFileInfo(path).absoluteFilePath(), reason);
    };
    if (QFileInfo(path).isDir())
        return failure(QStringLiteral("a folder of that name is in the way."));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        // Read before cancelWriting, which sets an error text of its own and would hide the real
        // reason.
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(reason);
    }
    if (!file.commit())
        return failure(file.errorString());
    return std::nullopt;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, MessageSink& messages, const QString& caption)
{
    const auto failure = WriteWholeFile(path, bytes);
    if (failure)
        messages.Show(*failure, caption);
    return !failure;
}

QByteArray CrLfLines(const QStringList& lines, bool endLastLine)
{
    QByteArray out = lines.join(QStringLiteral("\r\n")).toUtf8();
    // With endLastLine, a list of one empty string gives CR LF, while a list without entries gives
    // no bytes.
    if (endLastLine && !lines.isEmpty())
        out += "\r\n";
    return out;
}
