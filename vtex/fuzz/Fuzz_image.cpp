// Fuzzes image reading: any bytes are decoded, and a small enough image goes
// through the whole compile (mip chain, block compression, header) with a
// flag set taken from its size, as the program would run it.
#include "input/ImageLoader.h"
#include "output/VtfWriter.h"
#include "pipeline/TextureCompiler.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vtex::ThreadPool pool(2);
    try {
        vtex::LoadedImage image = vtex::DecodeImage(data, size);
        if (std::size_t(image.Width()) * std::size_t(image.Height()) > 256 * 256)
            return 0;  // large legal images are slow, not interesting
        vtex::CompileSettings settings;
        settings.nomip = size & 1;
        settings.clamps = size & 2;
        settings.nocompress = size & 4;
        settings.nonice = size & 8;
        settings.dxt5 = size & 16;
        settings.normal = size & 32;
        settings.alphatest = size & 64;
        settings.maxWidth = size & 128 ? 8 : 0;
        const vtex::CompiledTexture texture = vtex::CompileTexture(std::move(image), settings, pool);
        const auto header = vtex::EncodeVtfHeader(texture.header);
        std::size_t total = 0;
        for (const auto& piece : vtex::VtfFilePieces(header, texture.thumbnail, texture.levels))
            total += piece.size();
        if (total < header.size())
            __builtin_trap();
    } catch (const std::runtime_error&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
