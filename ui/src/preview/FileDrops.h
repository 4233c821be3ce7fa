#pragma once

#include <QString>

class QMimeData;

// The one local file that a drag carries; empty for anything else (several
// files, a folder, text, a remote address).
QString DroppedLocalFile(const QMimeData* mime);

// Whether the compiler reads images of this file name's kind.
bool IsSourceImageName(const QString& path);

// Whether a file name names a texture file (.vtf).
bool IsTextureFileName(const QString& path);

// The Open dialog's filter: texture files and every kind of image the
// preview shows (the compiler's, and what Qt's image readers take), then
// texture files alone, the compiler's images alone and all files.
QString OpenDialogFilter();
