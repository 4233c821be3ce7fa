#pragma once

#include "files/FileNames.h"

#include <QString>

#include <optional>

// The names of the files directly inside a folder (no sub-folders, every
// other entry), with extension and without folder, sorted by name ignoring
// case (NameOrder.h) on every platform.
struct FolderListing {
    FileNames names;
    std::optional<QString> failure;  // why the folder could not be read
};

FolderListing ListFolderFiles(const QString& folder);
