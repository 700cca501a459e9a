// A 'qGML' graphics-mode list.
#include "fuzz/qx_storage_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CQXResourceManager manager;
  auto* source = new QXMemorySource;
  source->put(QX_TYPE_QGML, 0, std::vector<u8>(data, data + size));
  manager.addSource(source);
  // The mode asked for is the input's first two bytes, high byte first: 01 02 asks for 0x0102.
  manager.isGraphicsModeAvailable(size >= 2 ? static_cast<u16>((data[0] << 8) | data[1]) : 0);
  return 0;
}
