// The physical screen as the host shows it: one RGB 5-6-5 picture that the platform's presentation
// copies into, and that the backend puts on the desktop window (SDL) or keeps for tests (headless).
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "host/win_types.h"

// Memory for a picture of `bytes`, on a cache line; throws std::bad_alloc. One as large as a screen's
// has huge pages of its own where the system offers them: a frame goes row by row across the back
// buffer, the background and the screen, and in small pages those three alone take more entries than
// the processor's first-level page cache (TLB) holds, which it would refill all through the frame.
void* HostAllocatePicture(std::size_t bytes);
void HostFreePicture(void* picture, std::size_t bytes);

// Pictures start on a cache line. A copy between two of them then has its source and destination in
// step, row after row, which the processor's string copy needs for its full speed: from a source
// further into its line than the destination it runs at memcpy's speed, the other way round at two
// thirds of it.
template <class T>
struct HostLineAllocator {
  using value_type = T;
  HostLineAllocator() = default;
  template <class U>
  HostLineAllocator(const HostLineAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(HostAllocatePicture(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { HostFreePicture(p, n * sizeof(T)); }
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
