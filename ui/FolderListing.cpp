/*
 * Reads a folder entry by entry and returns either its file names or a failure text, never both.
 * Errors arrive as error codes instead of exceptions, and names are converted between Qt's strings
 * and the platform's own form on the way in and out.
 */
#include "FolderListing.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace {

QString NameOf(const std::filesystem::path& path)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.filename().native());
#else
    // Any byte sequence is a valid name here; decode it as the file APIs do.
    return QFile::decodeName(QByteArray::fromStdString(path.filename().native()));
#endif
}

std::filesystem::path PathOf(const QString& folder)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(folder.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(folder).toStdString());
#endif
}

QString Failure(const QString& folder, const std::error_code& error)
{
    return QStringLiteral("Could not read the folder \"%1\": %2.")
        .arg(folder, QString::fromStdString(error.message()));
}

}  // namespace

FolderListing ListFolderFiles(const QString& folder)
{
    FolderListing listing;
    std::error_code error;
    std::filesystem::directory_iterator entries(PathOf(folder), error);
    if (error) {
        listing.failure = Failure(folder, error);
        return listing;
    }
    for (const std::filesystem::directory_iterator end; entries != end;) {
        // Kept apart from the loop's error: an entry whose type cannot be read is listed as a file
        // and does not end the listing.
        std::error_code typeError;
        // Anything but a folder counts as a file (links to files included).
        if (!entries->is_directory(typeError))
            listing.names.append(NameOf(entries->path()));
        // The ++ operator would throw on a read error.
        entries.increment(error);
        if (error)
            break;
    }
    if (error) {
        listing.names.clear();
        listing.failure = Failure(folder, error);
    }
    return listing;
}
