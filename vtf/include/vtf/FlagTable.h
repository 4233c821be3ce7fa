/*
 * Gives each known bit of the flags field a constant and pairs it with a printable name in one
 * constexpr table. FlagNameOf searches that table, so a flag added as a constant stays nameless
 * until it has a row there too. Everything is fixed at compile time, with no state to set up.
 */
#pragma once

// The bits of a texture file's flags field and their names.

#include <array>
#include <cstdint>

namespace vtf {

namespace flags {
constexpr std::uint32_t kPointSample = 0x00000001;
constexpr std::uint32_t kTrilinear = 0x00000002;
constexpr std::uint32_t kClampS = 0x00000004;
constexpr std::uint32_t kClampT = 0x00000008;
constexpr std::uint32_t kAnisotropic = 0x00000010;
constexpr std::uint32_t kHintDxt5 = 0x00000020;
// 0x40 is skipped: the values are bit positions in the stored field, so gaps must stay and later
// flags can't be renumbered.
constexpr std::uint32_t kNormal = 0x00000080;
constexpr std::uint32_t kNoMip = 0x00000100;
constexpr std::uint32_t kNoLod = 0x00000200;
constexpr std::uint32_t kAllMips = 0x00000400;
constexpr std::uint32_t kProcedural = 0x00000800;
constexpr std::uint32_t kOneBitAlpha = 0x00001000;
constexpr std::uint32_t kEightBitAlpha = 0x00002000;
// Bears on the face count too: HeaderConstants.h tells when such a texture has six faces or seven.
constexpr std::uint32_t kEnvMap = 0x00004000;
constexpr std::uint32_t kNoDebugOverride = 0x00020000;
constexpr std::uint32_t kSingleCopy = 0x00040000;
constexpr std::uint32_t kClampU = 0x02000000;
constexpr std::uint32_t kVertexTexture = 0x04000000;
constexpr std::uint32_t kSsBump = 0x08000000;
constexpr std::uint32_t kBorder = 0x20000000;
}  // namespace flags

struct FlagName {
    std::uint32_t bit;
    // Points to a string literal in the table, so callers never free it.
    const char* name;
};

// Every flag with a name, lowest bit first.
inline constexpr std::array<FlagName, 20> kFlagNames{{
    {flags::kPointSample, "POINTSAMPLE"},
    {flags::kTrilinear, "TRILINEAR"},
    {flags::kClampS, "CLAMPS"},
    {flags::kClampT, "CLAMPT"},
    {flags::kAnisotropic, "ANISOTROPIC"},
    {flags::kHintDxt5, "HINT_DXT5"},
    {flags::kNormal, "NORMAL"},
    {flags::kNoMip, "NOMIP"},
    {flags::kNoLod, "NOLOD"},
    {flags::kAllMips, "ALL_MIPS"},
    {flags::kProcedural, "PROCEDURAL"},
    {flags::kOneBitAlpha, "ONEBITALPHA"},
    {flags::kEightBitAlpha, "EIGHTBITALPHA"},
    {flags::kEnvMap, "ENVMAP"},
    {flags::kNoDebugOverride, "NODEBUGOVERRIDE"},
    {flags::kSingleCopy, "SINGLECOPY"},
    {flags::kClampU, "CLAMPU"},
    {flags::kVertexTexture, "VERTEXTEXTURE"},
    {flags::kSsBump, "SSBUMP"},
    {flags::kBorder, "BORDER"},
}};

// The name of one flag bit, or nullptr for a bit without one.
constexpr const char* FlagNameOf(std::uint32_t bit)
{
    for (const FlagName& flag : kFlagNames) {
        // Compares for equality, not by mask: kClampS | kClampT (0xC) matches no row and gives
        // nullptr, as 0 does, so callers must split a flags field into single bits first.
        if (flag.bit == bit)
            return flag.name;
    }
    return nullptr;
}

}  // namespace vtf
