// A 'qRIL' remap table, read at every graphics mode and language the input names.
#include "fuzz/qx_storage_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CQXResourceManager manager;
  auto* source = new QXMemorySource;
  source->put(QX_TYPE_QRIL, 1, std::vector<u8>(data, data + size));
  source->put(QXFourCC("qPLN"), 10, {1});
  manager.addSource(source);
  const u16 mode = size >= 8 ? static_cast<u16>((data[6] << 8) | data[7]) : 0;
  const u16 language = size >= 14 ? static_cast<u16>((data[12] << 8) | data[13]) : 0;
  manager.setGraphicsMode(mode, language);
  for (u16 id : {u16{10}, u16{11}, u16{0xFFFF}}) {
    if (QXResource* r = manager.findResource(QXFourCC("qPLN"), id, 0)) {
      r->release();
      delete r;
    }
  }
  return 0;
}
