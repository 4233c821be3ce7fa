/*
 * Works out which files one texture is compiled from, and which images in a folder belong to a
 * given NAME.txt. An image is taken alone with its options file; for a .txt the options are read
 * first, then the folder is listed once into a FolderIndex, and the animation, single image or
 * cube map path fills in the same TextureSource. The tree scan's questions are answered from such
 * an index too, by comparing lower-case names. The start time and the options file's identity have
 * to be taken before the options are read, since they serve to show later whether the inputs
 * changed.
 */
#include "driver/TextureSource.h"

#include "base/FileError.h"
#include "base/PathText.h"
#include "input/VtfSource.h"
#include "vtex/CompileError.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace vtex {

// Lower case and with the dot, because names are lowered before they are compared with these.
// TreeScan ranks images by their position here, so reordering changes which of several images wins
// there too.
const char* const kImageExtensions[5] = {".tga", ".psd", ".png", ".bmp", ".pfm"};
// CubeMap adds the faces in this order, so it is also the order of TextureSource::images.
const char* const kCubeFaceSuffixes[6] = {"rt", "lf", "bk", "ft", "up", "dn"};

namespace {

// The name that the outputs and the options file go by: up to the first ".".
std::string Stem(const std::filesystem::path& file)
{
    // For "wall.v2.txt" this gives "wall". A name without a dot is kept whole, as find then
    // returns npos.
    const std::string name = PathToUtf8(file.filename());
    return name.substr(0, name.find('.'));
}

// Pads with zeros to at least three digits: frame 7 of "wall" is "wall007".
std::string FrameName(const std::string& stem, int frame)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", frame);
    return stem + digits;
}

// Wording for error messages only; it has to be kept in step with kImageExtensions by hand.
const char* kImageKinds = "(.tga, .psd, .png, .bmp or .pfm)";

bool IsImageExtension(std::string_view lowerExtension)
{
    return std::any_of(std::begin(kImageExtensions), std::end(kImageExtensions),
                       [&](const char* known) { return lowerExtension == known; });
}

// The frame number of NAME000 ... NAME999 (three digits), in lower case.
std::optional<int> FrameNumber(std::string_view name, std::string_view stem)
{
    // The length is settled first, so what follows the stem is exactly three characters: "wall012"
    // has 7, the 4 of "wall" and 3 more.
    if (name.size() != stem.size() + 3 || !name.starts_with(stem))
        return std::nullopt;
    int frame = 0;
    for (const char digit : name.substr(stem.size())) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        // For "012" the value goes 0, 1, 12.
        frame = frame * 10 + (digit - '0');
    }
    return frame;
}

// Both names must be in lower case already. The starts_with test has to come first: substr throws
// when the name is shorter than the stem.
bool IsCubeFaceOf(std::string_view name, std::string_view stem)
{
    return name.starts_with(stem) &&
           std::any_of(std::begin(kCubeFaceSuffixes), std::end(kCubeFaceSuffixes),
                       [&](const char* suffix) { return name.substr(stem.size()) == suffix; });
}

TextureSource Animation(TextureSource source, const std::string& stem, const FolderIndex& folder)
{
    const CompileOptions& options = source.options;
    const CompileSettings& settings = options.settings;
    // Comes before the range checks, so that a warning about the frame settings is reported in its
    // own words.
    if (!options.frameWarnings.empty())
        throw CompileError(source.optionsFile, "the animation cannot be made: " + options.frameWarnings.front());
    // A negative value means that the setting was not given. When both are missing, startframe is
    // the one named.
    if (settings.startFrame < 0 || settings.endFrame < 0)
        throw CompileError(source.optionsFile, std::string("an animation needs both startframe and endframe: ") +
                                                   (settings.startFrame < 0 ? "startframe" : "endframe") +
                                                   " is missing");
    // Equal values pass and make an animation of one frame.
    if (settings.endFrame < settings.startFrame)
        throw CompileError(source.optionsFile, "endframe " + std::to_string(settings.endFrame) +
                                                   " comes before startframe " + std::to_string(settings.startFrame));
    source.kind = TextureKind::Animation;
    // The loop runs on past a gap, so that a single error can tell how many frames are missing.
    std::vector<int> missing;
    for (int frame = settings.startFrame; frame <= settings.endFrame; ++frame) {
        if (const auto image = folder.FindImage(FrameName(stem, frame)))
            source.images.push_back(*image);
        else
            missing.push_back(frame);
    }
    if (missing.empty())
        return source;
    std::string text = "frame " + FrameName(stem, missing.front()) + " " + kImageKinds + " is not beside it";
    // With frames 0 to 9 wanted and 3, 5 and 6 missing, the text names frame 3, then "nor 2 more
    // up to" frame 6, and "7 of frames 0 to 9 are there".
    if (missing.size() > 1)
        text += ", nor " + std::to_string(missing.size() - 1) + " more up to " + FrameName(stem, missing.back()) +
                " (" + std::to_string(source.images.size()) + " of frames " + std::to_string(settings.startFrame) +
                " to " + std::to_string(settings.endFrame) + " are there)";
    throw CompileError(source.optionsFile, text);
}

// A texture file is a source of every frame and face it holds: what it
// makes is known from its structure, before anything is decoded.
void TakeTextureFileShape(TextureSource& source)
{
    // Any other image leaves the kind as it was, TextureKind::Image by default.
    if (source.images.size() == 1 && IsVtfFile(source.images.front()))
        source.kind = ProbeVtfSource(source.images.front()).kind;
}

TextureSource CubeMap(TextureSource source, const std::string& stem, const FolderIndex& folder)
{
    source.kind = TextureKind::CubeMap;
    // Gathers every absent face, as in "wallup, walldn", so that one error names them all.
    std::string missing;
    for (const char* suffix : kCubeFaceSuffixes) {
        if (const auto face = folder.FindImage(stem + suffix))
            source.images.push_back(*face);
        else
            missing += (missing.empty() ? "" : ", ") + stem + suffix;
    }
    if (!missing.empty())
        throw CompileError(source.optionsFile, "cube map face " + missing + " " + kImageKinds + " is not beside it");
    return source;
}

}  // namespace

FolderIndex::FolderIndex(const std::filesystem::path& folder) : folder_(folder)
{
    std::error_code error;
    // A bare "wall.txt" has an empty parent path, which cannot be listed, so "." is listed
    // instead. folder_ stays empty, and the paths found come out as "wall.tga" without a "./".
    const std::filesystem::path listed = folder.empty() ? std::filesystem::path(".") : folder;
    for (std::filesystem::directory_iterator it(listed, error), end; !error && it != end; it.increment(error)) {
        const std::string name = PathToUtf8(it->path().filename());
        // Where the file system tells case apart, one key can hold several names, such as
        // "Wall.tga" and "WALL.tga".
        byLowerName_[LowerAscii(name)].push_back(name);
    }
    // A listing that breaks off midway keeps the names read so far, so a caller that needs the
    // whole folder has to look at Error().
    error_ = error;
}

std::optional<std::filesystem::path> FolderIndex::Find(const std::string& name) const
{
    const auto found = byLowerName_.find(LowerAscii(name));
    if (found == byLowerName_.end())
        return std::nullopt;
    const auto& names = found->second;
    // Without an exact match the smallest name is taken, so the choice does not hang on the order
    // of the listing: asked for "wall.tga", "WALL.tga" wins over "Wall.tga". A key is made only
    // along with a name, so the list is not empty.
    const auto exact = std::find(names.begin(), names.end(), name);
    return folder_ / PathFromUtf8(exact != names.end() ? *exact : *std::min_element(names.begin(), names.end()));
}

std::vector<std::filesystem::path> FolderIndex::ImagesWhere(
    const std::function<bool(std::string_view lowerStem)>& matches) const
{
    std::vector<std::filesystem::path> images;
    for (const auto& [lower, names] : byLowerName_) {
        // The last dot counts here, unlike in Stem: "wall.v2.tga" is offered to `matches` as
        // "wall.v2".
        const std::size_t dot = lower.rfind('.');
        if (dot == std::string::npos || !IsImageExtension(std::string_view(lower).substr(dot)) ||
            !matches(std::string_view(lower).substr(0, dot)))
            continue;
        for (const auto& name : names)
            images.push_back(folder_ / PathFromUtf8(name));
    }
    return images;
}

std::optional<std::filesystem::path> FolderIndex::FindImage(const std::string& stem) const
{
    // The extension outweighs the letter case: for "wall", "WALL.tga" is found before "wall.psd".
    for (const char* extension : kImageExtensions) {
        if (auto file = Find(stem + extension))
            return file;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> FolderIndex::FindTextureImage(const std::string& stem) const
{
    if (auto image = FindImage(stem))
        return image;
    // Since .vtf is not among kImageExtensions, a texture file can be the single image of a
    // NAME.txt but not a frame or a face.
    return Find(stem + ".vtf");
}

bool IsImageFile(const std::filesystem::path& file)
{
    return IsImageExtension(LowerExtension(file));
}

bool IsOptionsFile(const std::filesystem::path& file)
{
    return LowerExtension(file) == ".txt";
}

TextureSource ResolveTexture(const std::filesystem::path& input)
{
    TextureSource source;
    source.input = input;
    source.readStart = FileTimeNow();
    if (!IsOptionsFile(input)) {
        source.images = {input};
        source.optionsFile = OptionsFileFor(input);
        // Taken before the read on the next line: if the file changes in between, the stored
        // identity is the old one and the change shows. Taken afterwards, it would pass the new
        // file off as the one that was read.
        source.optionsIdentity = IdentityOf(source.optionsFile);
        source.options = ReadCompileOptions(source.optionsFile);
        if (source.options.AsksForAnimation())
            source.notes.push_back("startframe and endframe are left aside for a single image; compile " +
                                   PathToUtf8(source.optionsFile.filename()) + " to make the animation");
        TakeTextureFileShape(source);
        return source;
    }

    source.optionsFile = input;
    std::error_code error;
    if (!std::filesystem::is_regular_file(input, error))
        throw CompileError(input, "the file does not exist");
    source.optionsIdentity = IdentityOf(input);
    source.options = ReadCompileOptions(input);
    const FolderIndex folder(input.parent_path());
    // Without this check, a folder that cannot be listed would be reported as a missing image.
    if (folder.Error()) {
        const std::filesystem::path listed = input.has_parent_path() ? input.parent_path() : ".";
        throw CompileError(listed, "cannot read the folder: " + FileErrorText(listed, folder.Error()));
    }
    const std::string stem = Stem(input);
    if (source.options.AsksForAnimation())
        return Animation(std::move(source), stem, folder);
    if (const auto image = folder.FindTextureImage(stem)) {
        source.images = {*image};
        TakeTextureFileShape(source);
        return source;
    }
    // A single face is enough to choose a cube map; CubeMap then names the ones that are absent,
    // which says more than the general error below.
    const bool anyFace = std::any_of(std::begin(kCubeFaceSuffixes), std::end(kCubeFaceSuffixes),
                                     [&](const char* suffix) { return folder.FindImage(stem + suffix).has_value(); });
    if (anyFace)
        return CubeMap(std::move(source), stem, folder);
    throw CompileError(input, "there is no image " + stem + " (.tga, .psd, .png, .bmp, .pfm or .vtf)" +
                                  " beside it, no startframe and "
                                  "endframe for an animation, and no cube map faces " +
                                  stem + "rt ... " + stem + "dn");
}

// For an animation the list may be empty and still means a texture of its own; only nullopt says
// that the options file is not one.
std::optional<std::vector<std::filesystem::path>> OwnTextureFiles(const std::filesystem::path& optionsFile,
                                                                  const CompileOptions& options,
                                                                  const FolderIndex& folder)
{
    const std::string stem = LowerAscii(Stem(optionsFile));
    if (options.AsksForAnimation()) {
        // Frames it cannot tell (a value left out or refused) are all taken:
        // they fail with it rather than compile one by one.
        const CompileSettings& settings = options.settings;
        // With startframe 2 and endframe 4, "wall003" is taken and "wall005" stays a texture of
        // its own. With an unknown range both are taken.
        const bool rangeKnown =
            options.frameWarnings.empty() && settings.startFrame >= 0 && settings.endFrame >= settings.startFrame;
        return folder.ImagesWhere([&](std::string_view name) {
            const std::optional<int> frame = FrameNumber(name, stem);
            return name == stem ||  // it would make the same texture
                   (frame && (!rangeKnown || (*frame >= settings.startFrame && *frame <= settings.endFrame)));
        });
    }
    if (!folder.ImagesWhere([&](std::string_view name) { return name == stem; }).empty())
        return std::nullopt;
    std::vector<std::filesystem::path> faces =
        folder.ImagesWhere([&](std::string_view name) { return IsCubeFaceOf(name, stem); });
    if (faces.empty())
        return std::nullopt;
    return faces;
}

std::vector<std::filesystem::path> FilesItMayStandFor(const std::filesystem::path& optionsFile,
                                                      const FolderIndex& folder)
{
    const std::string stem = LowerAscii(Stem(optionsFile));
    // Without readable options an animation cannot be told from an image or a cube map, so the
    // names of all three are matched at once.
    return folder.ImagesWhere(
        [&](std::string_view name) { return name == stem || FrameNumber(name, stem) || IsCubeFaceOf(name, stem); });
}

TextureImages FindTextureImages(const std::filesystem::path& input)
{
    TextureSource source = ResolveTexture(input);
    // Only the kind and the paths are passed on; the options were read to find them, and any
    // CompileError from that reaches the caller.
    return {source.kind, std::move(source.images)};
}

}  // namespace vtex
