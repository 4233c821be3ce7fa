#pragma once

#include "ToolArguments.h"
#include "vtf/VtfFile.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vtftool {

struct ExportRequest {
    ImageType type = ImageType::Png;
    ImageChoice choice;
    bool all = false;
};

// What the arguments ask to export: PNG unless another type is named.
ExportRequest RequestOf(const Arguments& arguments);

// Reads a texture file whole; throws std::runtime_error saying why it cannot.
vtf::File ReadTextureFile(const std::filesystem::path& path);

// The file one image goes to: `output` itself, or for every image (--all)
// its name with _levelL_frameF_faceC (and _sliceS in a volume texture)
// before the extension.
std::filesystem::path ImageFileName(const std::filesystem::path& output, const vtf::Texture& texture,
                                    std::uint32_t level, std::uint32_t frame, std::uint32_t face, std::uint32_t slice);

// `output` with the type's extension in place of the texture file's.
std::filesystem::path DefaultOutput(const std::filesystem::path& texture, ImageType type);

// Where an image's file goes: the name as ImageFileName makes it, or a
// place made from it.
using PlaceImage = std::function<std::filesystem::path(const std::filesystem::path& name)>;

// Decodes the chosen images of a sound texture and writes them, the float
// formats exactly to PFM and clamped to PNG and TGA. Returns the files
// written; throws std::runtime_error with a line saying why it cannot.
std::vector<std::filesystem::path> ExportImages(const vtf::File& file, const std::filesystem::path& output,
                                                const ExportRequest& request, const PlaceImage& place = {});

// `vtftool export FILE`: prints the files written. Returns 0, or 1 on failure.
int RunExport(const Arguments& arguments, std::ostream& out, std::ostream& err);

}  // namespace vtftool
