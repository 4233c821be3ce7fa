#pragma once

#include <QString>

// The name of the material folder: the text after the last "\" or "/" of the
// material path (empty for a path that ends in a separator).
QString MaterialFolderName(const QString& materialPath);

// A name without "/" gets the material folder in front ("wetdirt" in folder
// beach becomes "beach/wetdirt"); a name with "/" already names its folder.
QString FolderQualifiedName(const QString& name, const QString& materialFolderName);

// A folder and a file name joined by this platform's separator.
QString JoinPath(const QString& folder, const QString& name);
