#pragma once

#include <QImage>

#include <cstddef>

// A new RGBA8888 image, uninitialised; null when memory runs out. A large
// one is backed by huge pages where the system offers them (the first
// writes into a fresh 64 MiB image then fault 32 pages, not 16,384), and its
// memory is kept for the next large image once it goes: writing into memory
// the process has not written before costs more than decoding a texture.
QImage NewRgbaImage(int width, int height);

// Lets go of the memory kept for later images, once no picture is wanted soon
// (the preview window closed).
void ReleaseKeptImageMemory();

// The bytes kept for later images.
std::size_t KeptImageMemory();
