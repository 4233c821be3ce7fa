/*
 * Tells whether a finished texture still matches its sources by keeping a small text file beside
 * it. CurrentInputs gathers the identities of the images and the options file plus a digest of the
 * settings; WriteTextureRecord stores them with the identity of the texture written.
 * RecordVouchesFor builds the same text from the present state and compares it with the stored one
 * as a whole, so the record is not parsed. A doubt about the sources is stored as an extra line,
 * which makes that comparison fail.
 */
#include "driver/TextureRecord.h"

#include "base/PathText.h"
#include "input/FileBytes.h"
#include "output/AtomicFile.h"
#include "vtex/CompileError.h"

#include <cstdio>
#include <system_error>

namespace vtex {

const char* const kCompilerIdentity = "vtex " VTEX_VERSION;

namespace {

constexpr const char* kRecordFirstLine = "vtex texture record\n";
// Wider than any file system's tick for write times (FAT's is two seconds).
constexpr std::int64_t kWriteTimeTickSeconds = 2;

std::string Digest(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a
    // unsigned char keeps a byte such as 0xE9 from being sign-extended and changing the upper bits
    // of the hash.
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char hex[24];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// The path in full, one line whatever it holds.
std::string PathLine(const std::filesystem::path& path)
{
    std::error_code error;
    const std::string text = PathToUtf8(std::filesystem::absolute(path, error).lexically_normal());
    std::string line;
    for (const unsigned char c : text) {
        // The backslash is escaped too, so that an escape cannot be confused with the same
        // characters in a name: a line feed becomes \x0a, a backslash \x5c.
        if (c < 0x20 || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", unsigned(c));
            line += escaped;
        } else {
            line += char(c);
        }
    }
    return line;
}

// Shared by the writer and the comparison: any change of wording or order makes existing records
// stop matching, and their textures are compiled again.
std::string RecordText(const TextureInputs& inputs, const FileIdentity& vtf)
{
    std::string text = kRecordFirstLine;
    text += "compiler " + std::string(kCompilerIdentity) + " revision " + std::to_string(kCompilerRevision) + "\n";
    text += "settings " + inputs.settings + "\n";
    for (const auto& [file, identity] : inputs.files)
        text += "input " + identity.Text() + " " + PathLine(file) + "\n";
    text += "texture " + vtf.Text() + "\n";
    return text;
}

bool IsRegularFile(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::symlink_status(file, error).type() == std::filesystem::file_type::regular;
}

}  // namespace

TextureInputs CurrentInputs(const TextureSource& source)
{
    TextureInputs inputs;
    for (const auto& image : source.images)
        inputs.files.emplace_back(image, IdentityOf(image));
    // The options were parsed earlier, so the identity kept in source is used; looking again here
    // could miss a change made since.
    inputs.files.emplace_back(source.optionsFile, source.optionsIdentity);
    inputs.settings = Digest(ExactSettingsText(source.options.settings));
    return inputs;
}

std::filesystem::path TextureRecordFile(const std::filesystem::path& vtf)
{
    return HiddenFileBeside(std::filesystem::path(vtf).replace_extension(), ".vtex.state");
}

std::string DoubtAbout(const TextureInputs& before, std::int64_t readStart)
{
    // A file written 1 second before readStart is in doubt, one written 3 seconds before is not: a
    // later write within the same tick could carry the same time.
    const std::int64_t recent = readStart - kWriteTimeTickSeconds * kTicksPerSecond;
    for (const auto& [file, identity] : before.files) {
        const std::string name = PathToUtf8(file.filename());
        if (identity.state == FileIdentity::State::Unknown)
            return name + " could not be looked at";
        if (IdentityOf(file) != identity)
            return name + " changed while the texture was compiled";
        if (identity.state == FileIdentity::State::Present && identity.modified > recent)
            return name + " was written just before it was read";
    }
    return {};
}

void WriteTextureRecord(const std::filesystem::path& vtf, const TextureInputs& inputs, const std::string& doubt)
{
    const std::filesystem::path record = TextureRecordFile(vtf);
    // A failure here is not passed on: without a record, the texture is only compiled again next
    // time.
    try {
        const FileIdentity written = IdentityOf(vtf);
        std::string text = RecordText(inputs, written);
        if (!doubt.empty())
            text += "unsure: " + doubt + "\n";
        else if (written.state != FileIdentity::State::Present)
            text += "unsure: the texture could not be looked at\n";
        // Lost in a crash, it costs a compile: not worth a flush to disk.
        AtomicFile file(record, AtomicFile::Durability::Unflushed);
        file.Write(text.data(), text.size());
        RemoveStaleTemporaries(record);
        file.Commit();
    } catch (const std::exception&) {
        std::error_code ignored;
        std::filesystem::remove(record, ignored);  // so that an older one vouches for nothing either
    }
}

bool RecordVouchesFor(const std::filesystem::path& vtf, const TextureInputs& now)
{
    if (!IsRegularFile(vtf))
        return false;
    // Two files that could not be looked at might give the same text, so an unknown state vouches
    // for nothing.
    for (const auto& [file, identity] : now.files) {
        if (identity.state == FileIdentity::State::Unknown)
            return false;
    }
    const FileIdentity texture = IdentityOf(vtf);
    if (texture.state != FileIdentity::State::Present)
        return false;
    return FileHoldsExactly(TextureRecordFile(vtf), RecordText(now, texture));
}

}  // namespace vtex
