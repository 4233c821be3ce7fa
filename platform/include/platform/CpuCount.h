#pragma once

namespace platform {

// The CPUs this process may run on (its affinity mask), at least 1.
unsigned UsableCpuCount();

}  // namespace platform
