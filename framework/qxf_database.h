// Thin framework wrappers over the platform's database objects. Besides forwarding every call they
// give the core object, whose big-endian field codec the state stream reads and writes fields with.
#pragma once

#include <memory>

#include "platform/qx_database.h"

class CQXFDatabase {
 public:
  virtual ~CQXFDatabase() = default;
  // The platform core object whose big-endian field codec reads and writes fields inside a resource
  // or record; none when the database could not be made.
  virtual CQXCoreDatabase* core() = 0;
};

class CQXFRsrcDatabase : public CQXFDatabase {
 public:
  CQXFRsrcDatabase();

  i32 findDatabase(u32 creator, u32 type, u8 restart, QXChar* outName);
  i32 create(const QXChar* name, u32 creator, u32 type);
  // A new database, written whole at its close (CQXResourceDatabase::openNew).
  i32 openNew(const QXChar* name, u32 creator, u32 type);
  // Always writable.
  i32 open(const QXChar* name, u32 creator, u32 type, u8 anyName);
  i32 close();
  void discard();
  i32 save();
  i32 deleteDatabase();
  i32 addResource(u32 type, u16 id, u32 size, const void* data);
  i32 resizeResource(u32 type, u16 id, u32 size);
  i32 removeResource(u32 type, u16 id);
  u8* getResource(u32 type, u16 id);
  u32 getResourceSize(u32 type, u16 id);
  i32 releaseResource(u32 type, u16 id);

  CQXResourceDatabase* database() const { return database_.get(); }

  // CQXFRsrcDatabase::getByte, putByte, getUInt16, putUInt16, getUInt32 and putUInt32: the core's, through this.
  CQXCoreDatabase* core() override;

 private:
  std::unique_ptr<CQXResourceDatabase> database_;
};

class CQXFRecDatabase : public CQXFDatabase {
 public:
  CQXFRecDatabase();

  i32 findDatabase(u32 creator, u32 type, u8 restart, QXChar* outName);
  i32 create(const QXChar* name, u32 creator, u32 type);
  i32 open(const QXChar* name, u32 creator, u32 type, u8 anyName);
  i32 close();
  i32 save();
  i32 deleteDatabase();
  u16 getRecordCount();
  u8* getRecord(u16 index);
  u32 getRecordSize(u16 index);
  u8* newRecord(u32 size, u16* outIndex);
  i32 releaseRecord(void* record);

  CQXRecordDatabase* database() const { return database_.get(); }

  CQXCoreDatabase* core() override;

 private:
  std::unique_ptr<CQXRecordDatabase> database_;
};
