#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The names of the files directly inside a folder (no sub-folders), with
// extension and without folder, in the order the file system gives them.
struct FolderListing {
    QStringList names;
    std::optional<QString> failure;   // why the folder could not be read
};

FolderListing ListFolderFiles(const QString& folder);
