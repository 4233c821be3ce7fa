// The compiler called as a library: the public calls of vtex/Compile.h.
#include "vtex/Compile.h"

#include "base/ThreadPool.h"
#include "driver/CommandLine.h"
#include "driver/CompileRun.h"
#include "input/CompileOptions.h"
#include "pipeline/TextureCompiler.h"
#include "vtex/SourceImage.h"

#include <cstring>

namespace vtex {

int RunParsedCommandLine(const CommandLineResult& parsed, std::ostream& out, std::ostream& err)
{
    // The version goes before the help, so a command line asking for both prints only the version.
    if (parsed.command.version) {
        out << VersionText();
        return 0;
    }
    if (parsed.command.help) {
        out << UsageText();
        return 0;
    }
    if (!parsed.error.empty()) {
        err << "vtex: " << parsed.error << "\n\n" << UsageText() << std::flush;
        return 2;
    }
    return RunCompile(parsed.command, out, err);
}

int RunVtex(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    return RunParsedCommandLine(ParseCommandLine(arguments), out, err);
}

std::vector<std::uint8_t> CompileImageToVtf(const RgbaImage& image, const std::string& optionsText)
{
    // Made on the first call and kept until the program ends, so later calls, from other threads
    // too, share it.
    static ThreadPool pool;
    LoadedImage loaded;
    // The caller's image is const while CompileTexture takes its images over, so the pixels are
    // copied into an image of the same size.
    loaded.image = RgbaImage::Allocate(image.width, image.height);
    std::memcpy(loaded.image.pixels.get(), image.pixels.get(), image.ByteCount());
    // No loader has looked at these pixels, so their alpha is classified here.
    loaded.alpha = ClassifyAlpha(loaded.image);
    const CompiledTexture texture = CompileTexture(std::move(loaded), ParseCompileOptions(optionsText).settings, pool);
    const auto header = EncodeVtfHeader(texture.header);  // the pieces point into it
    std::vector<std::uint8_t> bytes;
    // The result is the pieces end to end, in the order VtfFilePieces gives them.
    for (const auto& piece : VtfFilePieces(header, texture.thumbnail, texture.levels))
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    return bytes;
}

}  // namespace vtex
