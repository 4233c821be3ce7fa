#pragma once

class QImage;
class QIODevice;

// Writes an RGBA8888 image as an uncompressed TGA (type 2), rows from the
// top: 32 bits a pixel with 8 of alpha, or 24 without alpha. Row by row, so
// that a large image takes no second copy in memory. False when a write fails.
bool WriteTga(const QImage& rgba, bool withAlpha, QIODevice& out);
