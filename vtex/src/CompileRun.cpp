/*
 * Takes one texture from command line to written files and turns failures into a message and an
 * exit status. Compile runs the steps in order: placement, options, image, output folder, texture,
 * temporary files, commit. A step fails by throwing, which skips the later ones and lets the
 * destructors clean up. RunCompile catches the exception, reports it on err and returns 1.
 */
#include "CompileRun.h"

#include "AtomicFile.h"
#include "CompileError.h"
#include "CompileOptions.h"
#include "ImageLoader.h"
#include "OutputCommit.h"
#include "OutputPlacement.h"
#include "PathText.h"
#include "TextureCompiler.h"
#include "VmtWriter.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>

namespace vtex {
namespace {

const char* AlphaName(AlphaKind alpha)
{
    switch (alpha) {
    case AlphaKind::Opaque: return "no alpha";
    case AlphaKind::OneBit: return "1-bit alpha";
    case AlphaKind::EightBit: return "8-bit alpha";
    }
    // Reached only by a value outside the listed kinds. With no default label above, compilers
    // that warn about unhandled enum values can point here when a kind is added.
    return "?";
}

std::string Quoted(const std::filesystem::path& path)
{
    std::string text = PathToUtf8(path);
    text.insert(text.begin(), '"');
    text.push_back('"');
    return text;
}

void ReportFailure(std::ostream& err, const std::filesystem::path& file, const std::string& message)
{
    err << "vtex: error: ";
    // An empty path, which a filesystem_error may carry, leaves just the message.
    if (!file.empty())
        err << PathToUtf8(file) << ": ";
    err << message << std::endl;
}

void Compile(const CommandLine& command, std::ostream& out, std::ostream& err)
{
    // A steady clock, so that a change of the system time cannot distort the duration.
    const auto started = std::chrono::steady_clock::now();
    const std::filesystem::path texture = PathFromUtf8(command.texture);
    out << "vtex: compiling " << PathToUtf8(texture) << std::endl;

    // Where everything goes is known first; the output folder is checked or
    // created once the image has proved usable (a broken image leaves no new
    // folders behind) and before the slow part.
    const OutputPlace place = PlaceOutputs(texture);
    const std::filesystem::path optionsFile = OptionsFileFor(texture);
    const CompileOptions options = ReadCompileOptions(optionsFile);
    // Warnings go to err but do not stop the compile or change its exit status.
    for (const auto& warning : options.warnings)
        err << "vtex: warning: " << PathToUtf8(optionsFile) << ": " << warning << std::endl;

    // One pool serves both loading and compiling. It is declared before the image and the compiled
    // texture, so it is destroyed after them.
    ThreadPool pool;
    LoadedImage image = LoadImageFile(texture, &pool);
    out << "  image:    " << image.formatName << ", " << image.image.width << " x " << image.image.height << ", "
        << AlphaName(image.alpha) << std::endl;
    if (!options.fileFound)
        out << "  options:  none (no " << PathToUtf8(optionsFile.filename()) << ")" << std::endl;
    else
        out << "  options:  " << PathToUtf8(optionsFile.filename()) << ": "
            << (DescribeFlags(options.flags).empty() ? "no flags" : DescribeFlags(options.flags)) << std::endl;

    PrepareOutputFolder(place, command.makeFolders);

    CompiledTexture compiled;
    // The image is moved from here, so whatever is reported about it has to be printed before this
    // call.
    compiled = CompileTexture(std::move(image), options.flags, pool);
    const VtfHeader& header = compiled.header;
    // The cast makes the stream print a number even if the field is a character-sized integer.
    out << "  texture:  " << FormatName(header.format) << ", " << int(header.mipCount)
        << (header.mipCount == 1 ? " mip level" : " mip levels") << ", flags " << DescribeVtfFlags(header.flags)
        << std::endl;

    // Both files are complete on disk before either replaces an older one.
    AtomicFile vtfFile(place.vtf);
    const auto headerBytes = EncodeVtfHeader(header);
    std::size_t vtfSize = 0;
    for (const auto& piece : VtfFilePieces(headerBytes, compiled.thumbnail, compiled.levels)) {
        vtfFile.Write(piece.data(), piece.size());
        vtfSize += piece.size();
    }
    // AtomicFile can be neither copied nor moved, so emplace builds it in place, and only when a
    // material is wanted. It is declared outside the if to live until the commit.
    std::optional<AtomicFile> vmtFile;
    // Without -shader the parameters are not used.
    if (command.shader) {
        const std::string material = MaterialText(*command.shader, place.materialName, command.parameters);
        vmtFile.emplace(place.vmt);
        vmtFile->Write(material.data(), material.size());
    }
    // A null pointer stands for no material. The "wrote" lines follow the call, so they appear
    // only if it returned without throwing.
    CommitOutputs({&vtfFile, vmtFile ? &*vmtFile : nullptr}, out);
    out << "  wrote     " << Quoted(place.vtf) << " (" << vtfSize << " bytes)" << std::endl;
    if (vmtFile)
        out << "  wrote     " << Quoted(place.vmt) << " ($basetexture \"" << place.materialName << "\")"
            << std::endl;

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char timeText[32];
    // snprintf rounds to two decimals without changing the format state of the caller's stream.
    std::snprintf(timeText, sizeof timeText, "%.2f", seconds);
    out << "  done in " << timeText << " s" << std::endl;
}

}  // namespace

int RunCompile(const CommandLine& command, std::ostream& out, std::ostream& err)
{
    // The order of the handlers matters: bad_alloc and filesystem_error derive from
    // std::exception, so the general handler must come last or their own messages would be lost.
    try {
        Compile(command, out, err);
        return 0;
    } catch (const CompileError& e) {
        ReportFailure(err, e.File(), e.what());
    } catch (const std::bad_alloc&) {
        ReportFailure(err, PathFromUtf8(command.texture), "out of memory");
    } catch (const std::filesystem::filesystem_error& e) {
        // Uses the bare error text because what() may repeat the path that ReportFailure already
        // prints.
        ReportFailure(err, e.path1(), e.code().message());
    } catch (const std::exception& e) {
        ReportFailure(err, PathFromUtf8(command.texture), e.what());
    }
    return 1;
}

}  // namespace vtex
