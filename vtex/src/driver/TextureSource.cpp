#include "driver/TextureSource.h"

#include "base/PathText.h"
#include "input/VtfSource.h"
#include "vtex/CompileError.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

namespace vtex {

const char* const kImageExtensions[5] = {".tga", ".psd", ".png", ".bmp", ".pfm"};
const char* const kCubeFaceSuffixes[6] = {"rt", "lf", "bk", "ft", "up", "dn"};

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string LowerExtension(const std::filesystem::path& file)
{
    return Lower(PathToUtf8(file.extension()));
}

// The name that the outputs and the options file go by: up to the first ".".
std::string Stem(const std::filesystem::path& file)
{
    const std::string name = PathToUtf8(file.filename());
    return name.substr(0, name.find('.'));
}

std::string FrameName(const std::string& stem, int frame)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", frame);
    return stem + digits;
}

const char* kImageKinds = "(.tga, .psd, .png, .bmp or .pfm)";

TextureSource Animation(TextureSource source, const std::string& stem, const FolderIndex& folder)
{
    const CompileSettings& settings = source.options.settings;
    if (settings.startFrame < 0 || settings.endFrame < 0)
        throw CompileError(source.optionsFile, "an animation needs both startframe and endframe");
    if (settings.endFrame < settings.startFrame)
        throw CompileError(source.optionsFile, "endframe " + std::to_string(settings.endFrame) +
                                                   " comes before startframe " + std::to_string(settings.startFrame));
    source.kind = TextureKind::Animation;
    for (int frame = settings.startFrame; frame <= settings.endFrame; ++frame) {
        const auto image = folder.FindImage(FrameName(stem, frame));
        if (!image)
            throw CompileError(source.optionsFile,
                               "frame " + FrameName(stem, frame) + " " + kImageKinds + " is not beside it");
        source.images.push_back(*image);
    }
    return source;
}

// A texture file is a source of every frame and face it holds: what it
// makes is known from its structure, before anything is decoded.
void TakeTextureFileShape(TextureSource& source)
{
    if (source.images.size() == 1 && IsVtfFile(source.images.front()))
        source.kind = ProbeVtfSource(source.images.front()).kind;
}

TextureSource CubeMap(TextureSource source, const std::string& stem, const FolderIndex& folder)
{
    source.kind = TextureKind::CubeMap;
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
    const std::filesystem::path listed = folder.empty() ? std::filesystem::path(".") : folder;
    for (std::filesystem::directory_iterator it(listed, error), end; !error && it != end; it.increment(error)) {
        const std::string name = PathToUtf8(it->path().filename());
        byLowerName_[Lower(name)].push_back(name);
    }
}

std::optional<std::filesystem::path> FolderIndex::Find(const std::string& name) const
{
    const auto found = byLowerName_.find(Lower(name));
    if (found == byLowerName_.end())
        return std::nullopt;
    const auto& names = found->second;
    const auto exact = std::find(names.begin(), names.end(), name);
    return folder_ / PathFromUtf8(exact != names.end() ? *exact : *std::min_element(names.begin(), names.end()));
}

std::optional<std::filesystem::path> FolderIndex::FindImage(const std::string& stem) const
{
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
    return Find(stem + ".vtf");
}

bool IsImageFile(const std::filesystem::path& file)
{
    const std::string extension = LowerExtension(file);
    return std::any_of(std::begin(kImageExtensions), std::end(kImageExtensions),
                       [&](const char* known) { return extension == known; });
}

bool IsOptionsFile(const std::filesystem::path& file)
{
    return LowerExtension(file) == ".txt";
}

TextureSource ResolveTexture(const std::filesystem::path& input)
{
    TextureSource source;
    source.input = input;
    if (!IsOptionsFile(input)) {
        source.images = {input};
        source.optionsFile = OptionsFileFor(input);
        source.options = ReadCompileOptions(source.optionsFile);
        if (source.options.settings.IsAnimation())
            source.notes.push_back("startframe and endframe are left aside for a single image; compile " +
                                   PathToUtf8(source.optionsFile.filename()) + " to make the animation");
        TakeTextureFileShape(source);
        return source;
    }

    source.optionsFile = input;
    std::error_code error;
    if (!std::filesystem::is_regular_file(input, error))
        throw CompileError(input, "the file does not exist");
    source.options = ReadCompileOptions(input);
    const FolderIndex folder(input.parent_path());
    const std::string stem = Stem(input);
    if (source.options.settings.IsAnimation())
        return Animation(std::move(source), stem, folder);
    if (const auto image = folder.FindTextureImage(stem)) {
        source.images = {*image};
        TakeTextureFileShape(source);
        return source;
    }
    const bool anyFace = std::any_of(std::begin(kCubeFaceSuffixes), std::end(kCubeFaceSuffixes),
                                     [&](const char* suffix) { return folder.FindImage(stem + suffix).has_value(); });
    if (anyFace)
        return CubeMap(std::move(source), stem, folder);
    throw CompileError(input, "there is no image " + stem + " (.tga, .psd, .png, .bmp, .pfm or .vtf)" +
                                  " beside it, no startframe and "
                                  "endframe for an animation, and no cube map faces " +
                                  stem + "rt ... " + stem + "dn");
}

std::optional<std::vector<std::filesystem::path>> OwnTextureFiles(const std::filesystem::path& optionsFile,
                                                                  const CompileSettings& settings,
                                                                  const FolderIndex& folder)
{
    const std::string stem = Stem(optionsFile);
    std::vector<std::filesystem::path> files;
    if (settings.IsAnimation()) {
        const int first = std::max(0, settings.startFrame), last = std::max(first, settings.endFrame);
        for (int frame = first; frame <= last; ++frame) {
            if (auto image = folder.FindImage(FrameName(stem, frame)))
                files.push_back(*image);
        }
        if (auto image = folder.FindImage(stem))  // it would make the same texture
            files.push_back(*image);
        return files;
    }
    if (folder.FindImage(stem))
        return std::nullopt;
    for (const char* suffix : kCubeFaceSuffixes) {
        if (auto face = folder.FindImage(stem + suffix))
            files.push_back(*face);
    }
    if (files.empty())
        return std::nullopt;
    return files;
}

TextureImages FindTextureImages(const std::filesystem::path& input)
{
    TextureSource source = ResolveTexture(input);
    return {source.kind, std::move(source.images)};
}

}  // namespace vtex
