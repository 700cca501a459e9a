// The LZ decoder over arbitrary packed data, into a buffer of the size its header announces (capped).
#include <cstdint>
#include <vector>

#include "platform/qx_lz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const u8> packed(data, size);
  u32 announced = 0;
  if (!QXLzUnpackedSize(packed, announced)) return 0;
  std::vector<u8> out(std::min<u32>(announced, 1u << 20));
  u32 produced = 0;
  QXLzDecompress(packed, out, produced);
  // The same data into a buffer one byte short must fail cleanly as well.
  if (!out.empty()) QXLzDecompress(packed, std::span<u8>(out).first(out.size() - 1), produced);
  return 0;
}
