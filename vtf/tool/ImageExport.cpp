/*
 * Carries out the export command for one texture: read the file, pick images, decode, encode and
 * write them. RunExport settles the input and output paths and hands the loaded texture to
 * ExportImages, which checks a single choice against the texture or walks through every level,
 * frame, face and slice. Each image then passes through EncodeImage and WriteBytes before the next
 * is decoded, so only one is held at a time. Failures travel as exceptions up to RunExport, which
 * turns them into an error line and exit status 1.
 */
#include "ImageExport.h"

#include "ImageEncoders.h"
#include "ToolPlatform.h"
#include "vtf/ExportRules.h"
#include "vtf/VtfDecode.h"

#include <fstream>
#include <new>
#include <stdexcept>

namespace vtftool {
namespace {

// Words a count with its valid indices: 4 and "frame" give "4 frames (0 to 3)", 1 gives "1 frame
// (0 to 0)".
std::string Range(const char* what, std::uint32_t count)
{
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s") + " (0 to " + std::to_string(count - 1) + ")";
}

// Indices start at 0, so a choice equal to the count is already out of range. `where` adds a
// condition to the count, such as " at level 1".
void CheckChoice(const char* what, std::uint32_t chosen, std::uint32_t count, const std::string& where = {})
{
    if (chosen >= count)
        throw std::runtime_error("the texture has " + Range(what, count) + where + ", no " + what + " " +
                                 std::to_string(chosen));
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes what is still buffered, so the test below also sees a write that fails only
    // at the end, as on a full disk.
    out.close();
    if (!out) {
        std::error_code error;
        // A bare file name has an empty parent path, which stands for the current folder. The
        // error_code overloads keep a failure here from replacing the message about the write.
        const bool folder = std::filesystem::is_directory(path.parent_path().empty() ? "." : path.parent_path(), error);
        std::filesystem::remove(path, error);
        throw std::runtime_error("cannot write " + PathToUtf8(path) + (folder ? "" : ": its folder does not exist"));
    }
}

// The indices must already be in range and the file read whole. PFM takes the float decoding; PNG
// and TGA share the 8-bit one.
std::vector<std::uint8_t> EncodeImage(const vtf::File& file, ImageType type, std::uint32_t level, std::uint32_t frame,
                                      std::uint32_t face, std::uint32_t slice)
{
    const std::int32_t format = file.header.format;
    const std::uint32_t w = file.LevelWidth(level), h = file.LevelHeight(level);
    const std::span<const std::uint8_t> stored = file.Image(level, frame, face, slice);
    if (type == ImageType::Pfm) {
        const std::vector<float> pixels = vtf::DecodeRgbaFloat(format, w, h, stored);
        // R32F has a single channel, so it becomes a grey map instead of three channels.
        return EncodePfm(pixels.data(), w, h, vtf::Format(format) == vtf::Format::R32F);
    }
    const std::vector<std::uint8_t> pixels = vtf::DecodeRgba8(format, w, h, stored);
    return type == ImageType::Png ? EncodePng(pixels.data(), w, h) : EncodeTga(pixels.data(), w, h);
}

}  // namespace

ExportRequest RequestOf(const Arguments& arguments)
{
    ExportRequest request;
    // For a single file, ReadExport has already set the type from the extension after -o, so PNG
    // is the fallback when neither -o nor --type was given.
    request.type = arguments.type.value_or(ImageType::Png);
    request.choice = arguments.choice;
    request.all = arguments.all;
    return request;
}

vtf::File ReadTextureFile(const std::filesystem::path& path)
{
    vtf::File file = vtf::ReadFile(path);
    if (!file.Ok())
        throw std::runtime_error(file.error);
    return file;
}

std::filesystem::path ImageFileName(const std::filesystem::path& output, const vtf::Texture& texture,
                                    std::uint32_t level, std::uint32_t frame, std::uint32_t face, std::uint32_t slice)
{
    // The slice part depends on the depth of the whole texture, not of this level, so names keep
    // one pattern down to levels with a single slice. "out/wall.png" at level 1 becomes
    // "out/wall_level1_frame0_face0.png" in a flat texture.
    const std::string name =
        PathToUtf8(output.stem()) + vtf::ExportNameSuffix(level, frame, face, slice, texture.Depth() > 1);
    return output.parent_path() / PathFromUtf8(name + PathToUtf8(output.extension()));
}

std::filesystem::path DefaultOutput(const std::filesystem::path& texture, ImageType type)
{
    std::filesystem::path output = texture;
    return output.replace_extension(ExtensionOf(type));
}

std::vector<std::filesystem::path> ExportImages(const vtf::File& file, const std::filesystem::path& output,
                                                const ExportRequest& request, const PlaceImage& place)
{
    std::vector<std::filesystem::path> written;
    auto write = [&](const std::filesystem::path& name, std::uint32_t level, std::uint32_t frame, std::uint32_t face,
                     std::uint32_t slice) {
        // An empty `place` leaves the name as it is, which is how RunExport calls this.
        const std::filesystem::path path = place ? place(name) : name;
        WriteBytes(path, EncodeImage(file, request.type, level, frame, face, slice));
        written.push_back(path);
    };
    try {
        if (!request.all) {
            const ImageChoice& c = request.choice;
            const std::uint32_t level = c.level.value_or(0), frame = c.frame.value_or(0);
            const std::uint32_t face = c.face.value_or(0), slice = c.slice.value_or(0);
            // The level is checked first because the slice count is asked for that level.
            CheckChoice("level", level, file.MipCount());
            CheckChoice("frame", frame, file.Frames());
            CheckChoice("face", face, file.Faces());
            CheckChoice("slice", slice, file.Slices(level), level > 0 ? " at level " + std::to_string(level) : "");
            write(output, level, frame, face, slice);
            return written;
        }
        for (std::uint32_t level = 0; level < file.MipCount(); ++level) {
            for (std::uint32_t frame = 0; frame < file.Frames(); ++frame) {
                for (std::uint32_t face = 0; face < file.Faces(); ++face) {
                    for (std::uint32_t slice = 0; slice < file.Slices(level); ++slice)
                        write(ImageFileName(output, file, level, frame, face, slice), level, frame, face, slice);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        // Gives running out of memory a readable reason. With --all, images written before the
        // failure stay on disk.
        throw std::runtime_error("not enough memory to decode it");
    }
    return written;
}

int RunExport(const Arguments& arguments, std::ostream& out, std::ostream& err)
{
    const std::filesystem::path input = PathFromUtf8(arguments.files.front());
    const ExportRequest request = RequestOf(arguments);
    const std::filesystem::path output =
        arguments.output ? PathFromUtf8(*arguments.output) : DefaultOutput(input, request.type);
    try {
        std::error_code error;
        // Compares the files themselves, not the spelling of their paths. An output that does not
        // exist yet sets `error` and yields false, so the export goes on.
        if (std::filesystem::equivalent(input, output, error))
            throw std::runtime_error("the image would be written over the texture file itself");
        const vtf::File file = ReadTextureFile(input);
        // Lines are printed once ExportImages has returned, so a failed --all run lists none of
        // the files it wrote.
        for (const auto& written : ExportImages(file, output, request))
            out << PathToUtf8(input) << " \u2192 " << PathToUtf8(written) << '\n';
        out.flush();
        return 0;
    } catch (const std::exception& e) {
        err << "vtftool: error: " << PathToUtf8(input) << ": " << e.what() << std::endl;
        return 1;
    }
}

}  // namespace vtftool
