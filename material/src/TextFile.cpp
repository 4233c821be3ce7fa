/*
 * Offers three ways to put bytes at a path, which differ in what happens to the file already
 * there. WriteWholeFile commits through QSaveFile, ReplaceWholeFile renames a finished temporary
 * file over the name, and RewriteInPlace truncates and refills the existing file. The last two
 * share WriteAndClose. An empty optional means success throughout; otherwise it holds the reason,
 * which Failure wraps with the absolute path.
 */
#include "material/TextFile.h"

#include "material/MessageSink.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringList>

#ifdef Q_OS_WIN
#include "platform/WindowsApi.h"
#else
#include <cerrno>
#include <cstdio>
#include <unistd.h>
#endif

namespace {

QString Failure(const QString& path, const QString& reason)
{
    return QStringLiteral("Could not write \"%1\": %2").arg(QFileInfo(path).absoluteFilePath(), reason);
}

// A folder, but not a link to one (a link is a name that can be replaced).
bool FolderInTheWay(const QString& path)
{
    // isDir follows links, so a link to a folder has to be ruled out separately.
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

// Writes all of `bytes`, makes sure that they reached the disk and closes
// the file; returns why not.
std::optional<QString> WriteAndClose(QFile& file, const QByteArray& bytes)
{
    std::optional<QString> failure;
    // flush hands QFile's own buffer to the system; fsync below could not reach bytes still held
    // in it.
    if (file.write(bytes) != bytes.size() || !file.flush())
        failure = file.errorString();
#ifndef Q_OS_WIN
    else if (::fsync(file.handle()) != 0)
        failure = qt_error_string(errno);
#endif
    // Closed on failure too, and before ReplaceWholeFile renames it, as Windows does not rename a
    // file held open this way.
    file.close();
    // Closing can fail as well, but an earlier reason is kept because it is the first cause.
    if (!failure && file.error() != QFileDevice::NoError)
        failure = file.errorString();
    return failure;
}

// Renames `from` over `to`, replacing what is there (a link itself included).
std::optional<QString> RenameOver(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(from.utf16()), reinterpret_cast<const wchar_t*>(to.utf16()),
                    MOVEFILE_REPLACE_EXISTING))
        return std::nullopt;
    return qt_error_string(static_cast<int>(GetLastError()));
#else
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return std::nullopt;
    return qt_error_string(errno);
#endif
}

}  // namespace

std::optional<QString> WriteWholeFile(const QString& path, const QByteArray& bytes,
                                      std::optional<QFileDevice::Permissions> permissions)
{
    // Refuses a link to a folder too, unlike FolderInTheWay.
    if (QFileInfo(path).isDir())
        return Failure(path, QStringLiteral("a folder of that name is in the way."));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Failure(path, file.errorString());
    // Set on the new content before it holds anything.
    if (permissions && !file.setPermissions(*permissions)) {
        // Taken before cancelWriting replaces the error text with its own.
        const QString reason = file.errorString();
        file.cancelWriting();
        return Failure(path, reason);
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return Failure(path, reason);
    }
    if (!file.commit())
        return Failure(path, file.errorString());
    return std::nullopt;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, MessageSink& messages, const QString& caption)
{
    // Two arguments select the overload above, with no permissions given.
    const auto failure = WriteWholeFile(path, bytes);
    if (failure)
        messages.Show(*failure, caption);
    return !failure;
}

std::optional<QString> ReplaceWholeFile(const QString& path, const QByteArray& bytes)
{
    if (FolderInTheWay(path))
        return Failure(path, QStringLiteral("a folder of that name is in the way."));
    // The new content goes to a file of its own beside the name, which is
    // then renamed over it; made afresh, it gets the usual permissions.
    const QFileInfo info(path);
    QFile file;
    bool opened = false;
    // NewOnly makes open fail on a name already taken, so a clash leads to another random name
    // instead of overwriting a file. Other errors use up the 16 attempts too, and the last one is
    // reported.
    for (int attempt = 0; attempt < 16 && !opened; ++attempt) {
        // The same folder keeps the rename within one file system. For vmt.bat and the number 71,
        // which is 1z in base 36, the name is .vmt.bat.1z.tmp.
        file.setFileName(QStringLiteral("%1/.%2.%3.tmp")
                             .arg(info.absolutePath(), info.fileName())
                             .arg(QRandomGenerator::global()->generate(), 0, 36));
        opened = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    if (!opened)
        return Failure(path, file.errorString());
    std::optional<QString> failure = WriteAndClose(file, bytes);
    if (!failure)
        failure = RenameOver(file.fileName(), path);
    // The rename comes last, so after a failure the old content still stands at the path and only
    // the temporary file is removed.
    if (failure) {
        file.remove();
        return Failure(path, *failure);
    }
    return std::nullopt;
}

std::optional<QString> RewriteInPlace(const QString& path, const QByteArray& bytes)
{
    if (FolderInTheWay(path))
        return Failure(path, QStringLiteral("a folder of that name is in the way."));
    QFile file(path);
    // Opening the existing file keeps its identity, but its old content is gone from here on. A
    // link to a folder gets past the check above and fails here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Failure(path, file.errorString());
    if (const auto failure = WriteAndClose(file, bytes))
        return Failure(path, *failure);
    return std::nullopt;
}

QByteArray CrLfLines(const QStringList& lines, bool endLastLine)
{
    QByteArray out = lines.join(QStringLiteral("\r\n")).toUtf8();
    // Testing the list rather than the bytes lets a single empty line still get its CR LF.
    if (endLastLine && !lines.isEmpty())
        out += "\r\n";
    return out;
}
