// Drawing 32 pixels at a time with the processor's 512-bit vector instructions, on the processors that
// have them: the functions that use them are marked QX_WIDE and run only where QXWideSupported().
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QX_WIDE_SPANS 1
#define QX_WIDE [[gnu::target("avx512f,avx512bw,avx512vl")]]

inline bool QXWideSupported() {
  // Also asked for while the program's statics are set up, before the processor's features may have been.
  static const bool supported = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl");
  }();
  return supported;
}
#else
inline bool QXWideSupported() { return false; }
#endif

// Whether drawing takes the wide forms (the default where the processor has them) or the plain ones;
// both give the same pixels.
inline bool qxWideDrawing = QXWideSupported();
// False when the processor cannot do what was asked.
inline bool QXSetWideDrawing(bool on) {
  qxWideDrawing = on && QXWideSupported();
  return qxWideDrawing == on;
}
