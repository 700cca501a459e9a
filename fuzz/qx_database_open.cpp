// A database file as found on storage: opened read-only and writable, every resource read, then saved.
#include "fuzz/qx_storage_fuzz.h"
#include "base/qx_bytes.h"
#include "platform/qx_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QXFuzzEnterSandbox();
  std::vector<u8> file(data, data + size);
  // The wanted type and creator, so that the search takes the file and the parse goes deeper.
  if (file.size() >= 68) {
    QXStoreU32be(file.data() + 60, QXFourCC("QRES"));
    QXStoreU32be(file.data() + 64, QXFourCC("QxGD"));
  }
  QXFuzzWriteFile("Fuzz.pdb", file.data(), file.size());
  for (u8 readOnly : {u8{1}, u8{0}}) {
    CQXResourceDatabaseWin32 db;
    if (db.open(u"Fuzz", QXFourCC("QxGD"), QXFourCC("QRES"), readOnly, 1) != 0) continue;
    u8 buffer[64];
    const size_t tableEnd = QX_DATABASE_HEADER_SIZE + 40 * QX_RESOURCE_ENTRY_SIZE;
    for (size_t at = QX_DATABASE_HEADER_SIZE; at + QX_RESOURCE_ENTRY_SIZE <= file.size() && at < tableEnd; at += QX_RESOURCE_ENTRY_SIZE) {
      const u32 type = QXLoadU32be(file.data() + at);
      const u16 id = QXLoadU16be(file.data() + at + 4);
      db.getResource(type, id);
      db.readResource(type, id, sizeof buffer, buffer);
    }
    db.loadAllResources();
    db.unloadAllResources();
    db.close();
  }
  CQXRecordDatabaseWin32 records;
  if (records.open(u"Fuzz", QXFourCC("QxGD"), QXFourCC("QRES"), 1) == 0) {
    for (u16 i = 0; i < records.getRecordCount(); ++i) records.getRecord(i);
    records.close();
  }
  return 0;
}
