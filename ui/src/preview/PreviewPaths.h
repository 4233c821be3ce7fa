#pragma once

#include <QString>
#include <QStringList>

// Which files the preview shows for a texture choice.

// The source image that the material folder and the base texture text name,
// as the compiler is handed it; empty when the text is.
QString SourceImagePath(const QString& materialFolder, const QString& baseTexture);

// Where the compiled texture of a source image may be, in the order to look:
// where the compiler puts it (below "materials" for an image below
// "materialsrc"), then beside the image.
QStringList CompiledTextureCandidates(const QString& sourceImage);
