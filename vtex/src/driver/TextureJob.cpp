/*
 * Takes a resolved texture from its image files to finished output files. CompileTextureFiles
 * notes the state of the inputs, loads the images and passes them to CompileTexture, which
 * delivers the results piece by piece to a VtfFileSink. The sink opens the output file only in its
 * Start call, and that is also when the image is described and the output folder prepared. The
 * material is written once the texture is complete, and both files are then committed together
 * with the record. The checks and warnings are separate functions for the caller to run
 * beforehand.
 */
#include "driver/TextureJob.h"

#include "base/IncomingRows.h"
#include "base/PathText.h"
#include "driver/TextureRecord.h"
#include "input/CompileOptions.h"
#include "input/ImageLoader.h"
#include "output/AtomicFile.h"
#include "output/OutputCommit.h"
#include "output/VmtWriter.h"
#include "pipeline/TextureCompiler.h"
#include "vtf/FormatTable.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>

namespace vtex {
namespace {

const char* AlphaName(bool hdr, AlphaKind alpha)
{
    if (hdr)
        return "HDR";
    switch (alpha) {
    case AlphaKind::Opaque: return "no alpha";
    case AlphaKind::OneBit: return "1-bit alpha";
    case AlphaKind::EightBit: return "8-bit alpha";
    }
    return "?";
}

std::string Quoted(const std::filesystem::path& path)
{
    std::string text = PathToUtf8(path);
    text.insert(text.begin(), '"');
    text.push_back('"');
    return text;
}

std::string SizeText(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// Every image of a texture, checked to fit together.
std::vector<LoadedImage> LoadImages(const TextureSource& source, ThreadPool& pool)
{
    std::vector<LoadedImage> images;
    for (const auto& file : source.images) {
        // A single image may still be decoding when the compile starts on it;
        // a texture file gives every frame and face it holds.
        for (LoadedImage& image : LoadSourceImages(file, &pool, source.images.size() == 1)) {
            if (source.kind == TextureKind::CubeMap && image.Width() != image.Height())
                throw CompileError(file, "the image is " + SizeText(image.Width(), image.Height()) +
                                             "; a cube map face must be square");
            // The first image sets the size and the kind for the rest, whether they come from one
            // file or from many.
            if (!images.empty()) {
                const LoadedImage& first = images.front();
                const char* what = source.kind == TextureKind::CubeMap ? "face" : "frame";
                if (image.Width() != first.Width() || image.Height() != first.Height())
                    throw CompileError(file, "the image is " + SizeText(image.Width(), image.Height()) +
                                                 ", but the first " + what + " is " +
                                                 SizeText(first.Width(), first.Height()));
                if (image.IsHdr() != first.IsHdr())
                    throw CompileError(file, std::string("HDR and 8-bit images cannot make one texture; the first ") +
                                                 what + " is " + (first.IsHdr() ? "HDR" : "8-bit"));
            }
            images.push_back(std::move(image));
        }
    }
    return images;
}

std::string ImageCountText(const TextureSource& source, std::size_t images)
{
    switch (source.kind) {
    case TextureKind::Image: return "";
    case TextureKind::Animation: return ", " + std::to_string(images) + " frames";
    case TextureKind::CubeMap:
        // Images come six to a frame here, the sphere map not being counted: 12 images read as 2
        // frames, while exactly 6 say nothing of frames.
        return images > 6 ? ", cube map of 6 faces and the sphere map made from them, " + std::to_string(images / 6) +
                                " frames"
                          : ", cube map of 6 faces and the sphere map made from them";
    }
    return "";
}

// Writes each piece of a texture at its place in the file as soon as it is
// done, holding none of it in memory. The largest level, most of the file, is
// done long before the small ones; it is flushed to disk while they are made,
// so that Commit's flush is left only the small levels, which overwrite space
// taken at the start.
class VtfFileSink : public TextureSink {
public:
    // open: called once the header is known, before anything is written.
    VtfFileSink(std::function<AtomicFile&()> open) : open_(std::move(open)) {}

    // Has to come before Thumbnail and Level, which use the file and the layout set up here.
    void Start(const VtfHeader& header, int faces) override
    {
        file_ = &open_();
        header_ = header;
        // The number of images in each level: with 3 frames of one face it is 3, and the last
        // image of a level has index 2.
        images_ = std::size_t(header.frames) * std::size_t(faces);
        layout_.emplace(header, faces);
        const auto bytes = EncodeVtfHeader(header);
        Put(0, bytes.size(), bytes);
        // The space of the pieces before level 0, taken now.
        static const std::array<std::uint8_t, 64 * 1024> zeros{};
        const std::size_t end = layout_->ImageOffset(0, 0);
        // Written past Put so that the zeros do not count in written_. From offset 100 to an end
        // of 150,000 the steps are 65,536, 65,536 and 18,828 bytes.
        for (std::size_t offset = bytes.size(); offset < end; offset += zeros.size())
            file_->WriteAt(offset, zeros.data(), std::min(zeros.size(), end - offset));
    }
    void Thumbnail(std::vector<std::uint8_t> bytes) override
    {
        Put(VtfLayout::ThumbnailOffset(), layout_->ThumbnailSize(), bytes);
    }
    void Level(int level, std::size_t image, std::vector<std::uint8_t> bytes) override
    {
        Put(layout_->ImageOffset(level, image), layout_->LevelImageSize(level), bytes);
        if (level == 0 && image + 1 == images_)
            file_->FlushSoFar();
    }

    const VtfHeader& Header() const { return header_; }

    // The file's size, once every piece has been written.
    std::size_t Finish() const
    {
        // Put adds up the size of each piece, so a missing one leaves the sum short of the file
        // size; a sink that was never started fails as well.
        if (!layout_ || written_ != layout_->FileSize())
            throw std::logic_error("a texture's file was left with gaps");
        return written_;
    }

private:
    void Put(std::size_t offset, std::size_t size, std::span<const std::uint8_t> bytes)
    {
        // A piece of the wrong size would run into its neighbour or leave filler zeros behind, so
        // it is refused before any of it is written.
        if (bytes.size() != size)
            throw std::logic_error("a texture's piece does not fit its place in the file");
        file_->WriteAt(offset, bytes.data(), bytes.size());
        written_ += bytes.size();
    }

    std::function<AtomicFile&()> open_;
    // Not owned: it points at the file that open_ supplied, which must outlive the writes.
    AtomicFile* file_ = nullptr;
    VtfHeader header_;
    std::size_t images_ = 0;
    std::optional<VtfLayout> layout_;
    std::size_t written_ = 0;
};

}  // namespace

void CheckMaterialName(const OutputPlace& place, const CommandLine& command, const std::filesystem::path& texture)
{
    // Without -shader no material is written and the name does not matter. The parser has checked
    // only the arguments as typed, not the name derived from the path.
    if (command.shader && !FitsMaterialText(place.materialName))
        throw UnfitMaterialName(texture, "the material name \"" + place.materialName +
                                             "\" holds a double quote or a line break, which a material file "
                                             "cannot hold");
}

void PrintWarnings(const TextureSource& source, std::ostream& err)
{
    for (const auto& warning : source.options.warnings)
        err << "vtex: warning: " << PathToUtf8(source.optionsFile) << ": " << warning << std::endl;
    for (const auto& conflict : source.options.conflicts)
        err << "vtex: warning: " << PathToUtf8(source.optionsFile) << ": " << conflict << std::endl;
    // Notes are printed like the rest, but CheckStrict does not count them.
    for (const auto& note : source.notes)
        err << "vtex: warning: " << PathToUtf8(source.optionsFile) << ": " << note << std::endl;
}

void CheckStrict(const TextureSource& source, const CommandLine& command)
{
    if (!command.strict)
        return;
    const std::size_t count = source.options.warnings.size();
    // The error gives only a count; the lines themselves come from PrintWarnings, which
    // CompileSingle calls first.
    if (count > 0)
        throw CompileError(source.optionsFile, std::to_string(count) + (count == 1 ? " line is" : " lines are") +
                                                   " not understood, and -strict makes that an error");
    // Reached only when there are no warnings, so a file with both troubles fails for its
    // warnings.
    const std::size_t conflicts = source.options.conflicts.size();
    if (conflicts > 0)
        throw CompileError(source.optionsFile,
                           std::to_string(conflicts) +
                               (conflicts == 1 ? " pair of options conflicts" : " pairs of options conflict") +
                               ", and -strict makes that an error");
}

void CompileTextureFiles(const TextureSource& source, const OutputPlace& place, const CommandLine& command,
                         ThreadPool& pool, std::ostream& details)
{
    const CompileOptions& options = source.options;
    const TextureInputs inputs = CurrentInputs(source);  // before they are read: what the record may vouch for
    std::vector<LoadedImage> images = LoadImages(source, pool);
    const LoadedImage& first = images.front();
    // Copied now because describe runs inside CompileTexture, after images has been moved away and
    // first no longer refers to a usable image.
    const std::string formatName = first.formatName, size = SizeText(first.Width(), first.Height());
    const bool hdr = first.IsHdr();
    const std::size_t imageCount = images.size();
    std::vector<std::shared_ptr<IncomingRows>> incoming;
    AlphaKind alpha = AlphaKind::Opaque;
    for (const auto& image : images) {
        // The strongest alpha of all images describes the texture, which relies on the values of
        // AlphaKind rising from Opaque to EightBit.
        alpha = std::max(alpha, image.alpha);
        if (image.incoming)
            incoming.push_back(image.incoming);
    }
    // What the image is, once its rows are all decoded (at once for most
    // files; a PNG's as the compile reaches its last row).
    const auto describe = [&] {
        // The alpha of an image that was still decoding is settled only now, so Finish's answer is
        // merged in.
        for (const auto& rows : incoming)
            alpha = std::max(alpha, rows->Finish());
        incoming.clear();
        details << "  image:    " << formatName << ", " << size << ", " << AlphaName(hdr, alpha)
                << ImageCountText(source, imageCount) << std::endl;
        if (!options.fileFound)
            details << "  options:  none (no " << PathToUtf8(source.optionsFile.filename()) << ")" << std::endl;
        else
            details << "  options:  " << PathToUtf8(source.optionsFile.filename()) << ": "
                    << (DescribeSettings(options.settings).empty() ? "no flags" : DescribeSettings(options.settings))
                    << std::endl;
    };

    // Both files are complete on disk before either replaces an older one.
    std::optional<AtomicFile> vtfFile;
    // Runs from the sink's Start. describe comes first because it waits for the decoding to end,
    // so a broken image can throw before a folder or file is made.
    VtfFileSink sink([&]() -> AtomicFile& {
        describe();
        PrepareOutputFolder(place, command.makeFolders);
        return vtfFile.emplace(place.vtf);
    });
    CompileTexture(std::move(images), source.Faces(), options.settings, pool, sink);
    const VtfHeader& header = sink.Header();
    // Throws if a piece is missing, before any older file is replaced.
    const std::size_t vtfSize = sink.Finish();
    details << "  texture:  " << vtf::Facts(header.format).name << ", " << int(header.mipCount)
            << (header.mipCount == 1 ? " mip level" : " mip levels") << ", flags " << DescribeVtfFlags(header.flags)
            << std::endl;

    std::optional<AtomicFile> vmtFile;
    if (command.shader) {
        const std::string material = MaterialText(*command.shader, place.materialName, command.parameters);
        // The folder was already prepared when the texture's file was opened.
        vmtFile.emplace(place.vmt);
        vmtFile->Write(material.data(), material.size());
    }
    // Asked after the images have been read and before the commit, so a source changed during the
    // compile is noticed.
    const std::string doubt = DoubtAbout(inputs, source.readStart);
    // The record is written by a callback, because WriteTextureRecord looks up the identity of the
    // .vtf in its final place. Without a material the second entry is null.
    CommitOutputs({&*vtfFile, vmtFile ? &*vmtFile : nullptr}, details,
                  [&] { WriteTextureRecord(place.vtf, inputs, doubt); });
    details << "  wrote     " << Quoted(place.vtf) << " (" << vtfSize << " bytes)" << std::endl;
    if (vmtFile)
        details << "  wrote     " << Quoted(place.vmt) << " ($basetexture \"" << place.materialName << "\")"
                << std::endl;
}

FailureText DescribeFailure(const std::exception_ptr& failure, const std::filesystem::path& fallback)
{
    // Rethrowing gives the exception its type back. The first matching handler wins, so
    // std::exception has to come after the more specific types, or the files they name would be
    // lost.
    try {
        std::rethrow_exception(failure);
    } catch (const CompileError& e) {
        return {e.File(), e.what()};
    } catch (const std::bad_alloc&) {
        return {fallback, "out of memory"};
    } catch (const std::filesystem::filesystem_error& e) {
        return {e.path1(), e.code().message()};
    } catch (const std::exception& e) {
        return {fallback, e.what()};
    } catch (...) {
        return {fallback, "an unknown failure"};
    }
}

}  // namespace vtex
