#include "files/FolderListing.h"

#include <QFile>

#include <system_error>

#ifdef Q_OS_WIN
#include <filesystem>
#else
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

QString Failure(const QString& folder, const std::error_code& error)
{
    return QStringLiteral("Could not read the folder \"%1\": %2.").arg(folder, QString::fromStdString(error.message()));
}

#ifdef Q_OS_WIN

// Each entry carries its kind, so no entry is looked at twice.
std::error_code ReadNames(const QString& folder, FileNames::Builder& names)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(std::filesystem::path(folder.toStdWString()), error);
    for (const std::filesystem::directory_iterator end; !error && entries != end; entries.increment(error)) {
        std::error_code typeError;
        // Anything but a folder counts as a file (links to files included).
        if (!entries->is_directory(typeError))
            names.Append(QString::fromStdWString(entries->path().filename().native()));
    }
    return error;
}

#else

// Straight from the directory stream: the entry's type comes with its name,
// and only links (and file systems that give no type) cost a look-up.
bool IsFolder(int folderDescriptor, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat target;  // where a link leads; a broken link counts as a file
    return fstatat(folderDescriptor, entry.d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
}

bool IsDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

std::error_code ReadNames(const QString& folder, FileNames::Builder& names)
{
    DIR* stream = opendir(QFile::encodeName(folder).constData());
    if (!stream)
        return std::error_code(errno, std::generic_category());
    const int descriptor = dirfd(stream);
    // A folder's size is about the room its entries' names take, which
    // spares the name store from growing step by step.
    struct stat folderStatus;
    if (fstat(descriptor, &folderStatus) == 0 && folderStatus.st_size > 0)
        names.Reserve(size_t(folderStatus.st_size));
    std::error_code error;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(stream);
        if (!entry) {
            if (errno != 0)
                error = std::error_code(errno, std::generic_category());
            break;
        }
        if (IsDotOrDotDot(entry->d_name) || IsFolder(descriptor, *entry))
            continue;
        // Any byte sequence is a valid name here; decode it as the file APIs do.
        names.AppendLocal(entry->d_name, std::strlen(entry->d_name));
    }
    closedir(stream);
    return error;
}

#endif

}  // namespace

FolderListing ListFolderFiles(const QString& folder)
{
    FolderListing listing;
    FileNames::Builder names;
    if (const std::error_code error = ReadNames(folder, names))
        listing.failure = Failure(folder, error);
    else
        listing.names = std::move(names).Sorted();
    return listing;
}
