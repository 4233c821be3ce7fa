#pragma once

#include "vtf/VtfFile.h"

#include <cstdint>
#include <span>
#include <string>

namespace vtf {

// Works out where the thumbnail and every image lie and checks that the
// header's and the resources' promises fit a file of `fileSize` bytes: up to
// 7.2 the parts follow the header and fill the file exactly; from 7.3 on the
// resources place them, each inside the file and none over another. Returns
// the reason to refuse, or empty.
std::string PlanLayout(const Header& header, std::span<const Resource> resources, std::uint64_t fileSize,
                       Layout& layout);

}  // namespace vtf
