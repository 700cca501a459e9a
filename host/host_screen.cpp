#include "host/host_screen.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <cstdint>

#include "host/host_backend.h"
#include "host/host_settings.h"

namespace {

HostScreen g_screen;

constexpr std::align_val_t kLine{64};
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From the size of the smallest screen's picture (176 x 220) on.
constexpr std::size_t kHugePictureBytes = std::size_t{64} << 10;

// n rounded up to whole huge pages: a size, or an address to the next page start.
std::uintptr_t ToHugePages(std::uintptr_t n) { return (n + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

// Whole huge pages, starting on one: mapped a page longer, the ends around them given back. The
// address sanitizer is told that the rest of the last page lies past the picture.
void* HostAllocatePicture(std::size_t bytes) {
  if (bytes < kHugePictureBytes) return ::operator new(bytes, kLine);
  const std::size_t span = ToHugePages(bytes);
  void* mapped = mmap(nullptr, span + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = ToHugePages(start);
  if (aligned > start) munmap(mapped, aligned - start);
  if (const std::size_t after = start + kHugePage - aligned) munmap(reinterpret_cast<void*>(aligned + span), after);
  auto* picture = reinterpret_cast<u8*>(aligned);
  madvise(picture, span, MADV_HUGEPAGE);
  ASAN_POISON_MEMORY_REGION(picture + bytes, span - bytes);
  return picture;
}

void HostFreePicture(void* picture, std::size_t bytes) {
  if (bytes < kHugePictureBytes) {
    ::operator delete(picture, kLine);
    return;
  }
  const std::size_t span = ToHugePages(bytes);
  ASAN_UNPOISON_MEMORY_REGION(picture, span);
  munmap(picture, span);
}

HostScreen& HostGetScreen() {
  const HostSettings& s = HostGetSettings();
  if (g_screen.width != s.screenWidth || g_screen.height != s.screenHeight) {
    g_screen.width = s.screenWidth;
    g_screen.height = s.screenHeight;
    g_screen.pixels.assign(static_cast<size_t>(s.screenWidth) * static_cast<size_t>(s.screenHeight), 0);
  }
  return g_screen;
}

void HostScreenUpdated(const RECT& changed) { HostGetBackend().present(changed); }

void HostResetScreen() { g_screen = HostScreen{}; }
