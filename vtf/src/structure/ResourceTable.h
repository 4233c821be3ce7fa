#pragma once

#include "vtf/VtfFile.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vtf {

// Reads the resource table of a 7.3 or later header, and the data of the
// resources stored behind a length, each checked against a file of
// `fileSize` bytes before it is read. Returns the reason to refuse, or empty.
std::string ReadResources(const Header& header, std::uint64_t fileSize, const ReadAt& read,
                          std::vector<Resource>& resources);

// The entry of that meaning, or nullptr where the table has none.
const Resource* FindEntry(std::span<const Resource> resources, ResourceKind kind);

}  // namespace vtf
