// Drawing 32 pixels at a time with the processor's 512-bit vector instructions, on the processors that
// have them: the functions that use them are marked QX_WIDE and run only where QXWideSupported().
#pragma once

#include "base/qx_types.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QX_WIDE_SPANS 1
#define QX_WIDE [[gnu::target("avx512f,avx512bw,avx512vl")]]

// 5-6-5 pixels 32 at a time, one to a 16-bit lane, and what the fills and the blobs both do with them.
using QXLanes = __m512i;
QX_WIDE inline QXLanes QXSplatLanes(u32 v) { return _mm512_set1_epi16(static_cast<i16>(v)); }
// The channels, each in the low bits of its lane, and back.
QX_WIDE inline QXLanes QXRedLanes(QXLanes p) { return _mm512_srli_epi16(p, 11); }
QX_WIDE inline QXLanes QXGreenLanes(QXLanes p) { return _mm512_and_si512(_mm512_srli_epi16(p, 5), QXSplatLanes(63)); }
QX_WIDE inline QXLanes QXBlueLanes(QXLanes p) { return _mm512_and_si512(p, QXSplatLanes(31)); }
QX_WIDE inline QXLanes QXMake565Lanes(QXLanes r, QXLanes g, QXLanes b) {
  return _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi16(r, 11), _mm512_slli_epi16(g, 5)), b);
}
// A channel of QXMix565, (dc keep + cc a) >> shift, with weights per lane.
template <u32 shift>
QX_WIDE inline QXLanes QXMixChannelLanes(QXLanes dc, QXLanes cc, QXLanes keep, QXLanes a) {
  return _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(dc, keep), _mm512_mullo_epi16(cc, a)), shift);
}
// QXMix565 (d, c, a, 5) on every lane, a = 0..32.
QX_WIDE inline QXLanes QXMix565Lanes(QXLanes d, QXLanes c, u32 a) {
  const QXLanes w = QXSplatLanes(a), keep = QXSplatLanes(32 - a);
  return QXMake565Lanes(QXMixChannelLanes<5>(QXRedLanes(d), QXRedLanes(c), keep, w),
                        QXMixChannelLanes<5>(QXGreenLanes(d), QXGreenLanes(c), keep, w),
                        QXMixChannelLanes<5>(QXBlueLanes(d), QXBlueLanes(c), keep, w));
}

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
