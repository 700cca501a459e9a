// A 'qSTH' string block header choosing among blocks that exist.
#include "fuzz/qx_storage_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CQXResourceManager manager;
  auto* source = new QXMemorySource;
  source->put(QX_TYPE_QSTH, 0, std::vector<u8>(data, data + size));
  // Four blocks with the same bytes, ids 0 to 3, so a header entry can name a present block or an
  // absent one.
  for (u16 id = 0; id < 4; ++id) source->put(QX_TYPE_QSTB, id, {1, 0, 5, 0, 7, 0, 2, 'h', 'i', 0});
  source->put(QX_TYPE_QSTR, 5, {'s', 0});
  manager.addSource(source);
  // Byte 7 doubles as the graphics mode, or 0 for shorter inputs.
  manager.setGraphicsMode(size > 7 ? data[7] : 0, 1031);
  QXFuzzFindStrings(manager, data, size);
  return 0;
}
