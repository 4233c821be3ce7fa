#pragma once

// VTEX_FORCE_INLINE marks the encoder's helpers that must be inlined into
// each of their callers. The stages are built twice, for the built-in
// settings and for settings given at run time, so many helpers have two
// callers, and the compiler no longer inlines them as it does a helper with
// one: the call costs time, and the built-in settings no longer fold into
// the helper's loops.
#if defined(__GNUC__)
#define VTEX_FORCE_INLINE __attribute__((always_inline)) inline
#else
#define VTEX_FORCE_INLINE inline
#endif
