#pragma once

#include "vtf/VtfFile.h"

#include <cstdint>
#include <span>
#include <string>

namespace vtf {

// Reads the fixed fields from `head`, the file's first bytes (up to 80), and
// checks the signature, the version and the header size against a file of
// `fileSize` bytes. Returns a one-line reason to refuse the file, or empty.
std::string ReadHeaderFields(std::span<const std::uint8_t> head, std::uint64_t fileSize, Header& header);

// The header's version, "7.5".
std::string VersionText(const Header& header);

}  // namespace vtf
