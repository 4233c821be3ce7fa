#pragma once

namespace vtex {

// The vector instruction sets that the inner loops (the mip filter, the block
// encoder) are built for, chosen at run time. Every level computes the same
// numbers, so the compiler writes the same files on any processor.
// Avx2 means AVX2 together with FMA: the kernels use both.
enum class SimdLevel { Scalar, Sse2, Avx2 };

// The best level this processor runs.
SimdLevel DetectedSimdLevel();
bool SimdLevelRuns(SimdLevel level);
const char* SimdLevelName(SimdLevel level);

}  // namespace vtex
