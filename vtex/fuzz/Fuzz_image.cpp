// Fuzzes image reading: any bytes are decoded, and a small enough image goes
// through the whole compile (mip chain, block compression, header) with a
// flag set taken from its size, as the program would run it.
#include "ImageLoader.h"
#include "TextureCompiler.h"
#include "VtfWriter.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vtex::ThreadPool pool(2);
    try {
        vtex::LoadedImage image = vtex::DecodeImage(data, size);
        if (std::size_t(image.image.width) * std::size_t(image.image.height) > 256 * 256)
            return 0;  // large legal images are slow, not interesting
        vtex::CompileFlags flags;
        flags.nomip = size & 1;
        flags.clamps = size & 2;
        flags.nocompress = size & 4;
        flags.nonice = size & 8;
        flags.dxt5 = size & 16;
        const vtex::CompiledTexture texture = vtex::CompileTexture(std::move(image), flags, pool);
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
