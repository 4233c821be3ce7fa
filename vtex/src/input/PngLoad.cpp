#include "input/PngLoad.h"

#include "base/IncomingRows.h"
#include "input/PngRows.h"
#include "vtex/CompileError.h"

#include <algorithm>
#include <new>

namespace vtex {
namespace {

// Rows handed on at a time: a few dozen a band keeps the waiting threads
// close behind without waking them for every row.
constexpr int kPublishRows = 16;

// Decodes every row, handing on each band as it is done; false from
// `publish` stops it.
AlphaKind DecodeAll(const PngLayout& layout, const std::uint8_t* file, std::uint8_t* pixels,
                    const IncomingRows::Publish& publish)
{
    PngRowDecoder decoder(layout, file);
    const std::size_t rowBytes = std::size_t(layout.width) * 4;
    for (int y = 0; y < layout.height; ++y) {
        decoder.NextRow(pixels + std::size_t(y) * rowBytes);
        if (((y + 1) % kPublishRows == 0 || y + 1 == layout.height) &&
            !publish(y + 1, decoder.AnyTransparent() || decoder.AnyPartial()))
            break;
    }
    if (!layout.MayHaveAlpha())
        return AlphaKind::Opaque;
    return decoder.AnyPartial()       ? AlphaKind::EightBit
           : decoder.AnyTransparent() ? AlphaKind::OneBit
                                      : AlphaKind::Opaque;
}

// The reason the file is refused: the whole-image decoder's where it refuses
// it too, the row decoder's otherwise.
[[noreturn]] void Refuse(const std::filesystem::path& file, const FileBytes& bytes, const std::exception& rowError,
                         const WholeImageCheck& whyRefused)
{
    try {
        whyRefused(bytes);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        throw CompileError(file, e.what());
    }
    throw CompileError(file, rowError.what());
}

}  // namespace

std::optional<LoadedImage> LoadPngRows(const std::filesystem::path& file, FileBytes& bytes, bool streamed,
                                       const WholeImageCheck& whyRefused)
{
    auto layout = ReadPngLayout(bytes.data.get(), bytes.size);
    if (!layout)
        return std::nullopt;
    LoadedImage result;
    result.formatName = "PNG";
    result.image = RgbaImage::Allocate(layout->width, layout->height);
    if (!streamed) {
        try {
            result.alpha =
                DecodeAll(*layout, bytes.data.get(), result.image.pixels.get(), [](int, bool) { return true; });
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            Refuse(file, bytes, e, whyRefused);
        }
        return result;
    }
    // The thread owns the file's bytes and the layout; the rows it writes
    // belong to the image, whose holder keeps it until IncomingRows has
    // joined the thread.
    auto owned = std::make_shared<FileBytes>(std::move(bytes));
    auto shared = std::make_shared<const PngLayout>(std::move(*layout));
    std::uint8_t* pixels = result.image.pixels.get();
    result.incoming = std::make_shared<IncomingRows>(
        shared->MayHaveAlpha(), [file, owned, shared, pixels, whyRefused](const IncomingRows::Publish& publish) {
            try {
                return DecodeAll(*shared, owned->data.get(), pixels, publish);
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::exception& e) {
                Refuse(file, *owned, e, whyRefused);
            }
        });
    return result;
}

}  // namespace vtex
