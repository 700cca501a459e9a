// Headers of database files met by the enumeration: the input is cut into up to four files.
#include <string>

#include "fuzz/qx_storage_fuzz.h"
#include "platform/qx_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QXFuzzEnterSandbox();
  const size_t part = size / 4 + 1;
  for (int i = 0; i < 4; ++i) {
    const size_t begin = std::min(size, i * part);
    const size_t end = std::min(size, begin + part);
    QXFuzzWriteFile(("Find" + std::to_string(i) + ".pdb").c_str(), data + begin, end - begin);
  }
  CQXCoreDatabaseWin32 core;
  QXChar name[QX_DATABASE_NAME_MAX + 1];
  for (u8 restart = 1; core.findDatabase(QXFourCC("QxGD"), QXFourCC("QRES"), restart, name) == 0; restart = 0) {
    CQXResourceDatabaseWin32 db;
    db.open(name, QXFourCC("QxGD"), QXFourCC("QRES"), 1, 0);
  }
  return 0;
}
