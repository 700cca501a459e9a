// The physical screen as the host shows it: one RGB 5-6-5 picture that the platform's presentation
// copies into, and that the backend puts on the desktop window (SDL) or keeps for tests (headless).
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "host/win_types.h"

// Pictures start on a cache line. A copy between two of them then has its source and destination in
// step, row after row, which the processor's string copy needs for its full speed: from a source
// further into its line than the destination it runs at memcpy's speed, the other way round at two
// thirds of it.
template <class T>
struct HostLineAllocator {
  using value_type = T;
  static constexpr std::align_val_t kAlignment{64};
  HostLineAllocator() = default;
  template <class U>
  HostLineAllocator(const HostLineAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlignment)); }
  void deallocate(T* p, std::size_t) { ::operator delete(p, kAlignment); }
  friend bool operator==(const HostLineAllocator&, const HostLineAllocator&) { return true; }
};
using HostPixels = std::vector<u16, HostLineAllocator<u16>>;

struct HostScreen {
  int width = 0;
  int height = 0;
  HostPixels pixels;  // width * height, rows top to bottom, pitch = width
};

// The screen, sized from the settings on first use.
HostScreen& HostGetScreen();
// Tells the backend that a rectangle of the screen changed and should be shown.
void HostScreenUpdated(const RECT& changed);
// Drops the picture (tests, shut-down).
void HostResetScreen();
