// A 'qSTB' string block under a header of one set and one block.
#include "fuzz/qx_storage_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CQXResourceManager manager;
  auto* source = new QXMemorySource;
  source->put(QX_TYPE_QSTH, 0, {0, 1, 0, 0, 1, 0x04, 0x09, 0, 0, 0});
  source->put(QX_TYPE_QSTB, 0, std::vector<u8>(data, data + size));
  manager.addSource(source);
  QXFuzzFindStrings(manager, data, size);
  return 0;
}
