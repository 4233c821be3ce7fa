#pragma once

// The decoders' helpers run for every block or pixel: inlined, as -O2 alone
// does not.
#if defined(__GNUC__)
#define VTF_INLINE inline __attribute__((always_inline))
#else
#define VTF_INLINE inline
#endif
