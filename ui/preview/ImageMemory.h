#pragma once

#include <QImage>

// A new RGBA8888 image, uninitialised; null when memory runs out. A large
// one is backed by huge pages where the system offers them: the first
// writes into a fresh 64 MiB image then fault 32 pages, not 16,384, which
// would cost more than decoding a texture into it.
QImage NewRgbaImage(int width, int height);
