#pragma once

#include "preview/PreviewJobs.h"

#include <QString>

// The facts shown under each picture, as rich text.
QString SourceInfoText(const SourceResult& source);
QString CompiledInfoText(const CompiledResult& compiled);

// "5.4 KiB (5,528 bytes)"
QString FileSizeText(qint64 bytes);
