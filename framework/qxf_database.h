// Thin framework wrappers over the platform's database objects. Besides forwarding every call they
// expose the core object's big-endian field codec, through which the state stream reads and writes
// fields inside a resource or record.
#pragma once

#include <memory>

#include "platform/qx_database.h"

class CQXFDatabase {
 public:
  virtual i32 putBytes(u8* buffer, const u8* source, u32 offset, u16 count) = 0;
  virtual i32 putString(u8* buffer, const QXChar* source, u32 offset, u16 count) = 0;
  virtual i32 getBytes(u8* destination, const u8* buffer, u32 offset, u16 count) = 0;
  virtual i32 getString(QXChar* destination, const u8* buffer, u32 offset, u16 count) = 0;
  virtual i32 putBlock(u8* buffer, u32 offset, const u8* source, u16 count) = 0;
  virtual i32 getBlock(u8* destination, const u8* buffer, u32 offset, u16 count) = 0;
  virtual i32 putByte(u8* buffer, u32 offset, u8 value) = 0;
  virtual u8 getByte(const u8* buffer, u32 offset) = 0;
  virtual i32 putUInt16(u8* buffer, u32 offset, u16 value) = 0;
  virtual u16 getUInt16(const u8* buffer, u32 offset) = 0;
  virtual i32 putUInt32(u8* buffer, u32 offset, u32 value) = 0;
  virtual u32 getUInt32(const u8* buffer, u32 offset) = 0;
  virtual i32 putUInt64(u8* buffer, u32 offset, u64 value) = 0;
  virtual u64 getUInt64(const u8* buffer, u32 offset) = 0;
  virtual ~CQXFDatabase() = default;

 protected:
  // The core object every slot forwards to; none when the database could not be made.
  virtual CQXCoreDatabase* coreObject() = 0;
};

// Forwards the codec slots to a core object; the two wrappers differ only in what they own.
class CQXFDatabaseCodec : public CQXFDatabase {
 public:
  i32 putBytes(u8* buffer, const u8* source, u32 offset, u16 count) override;
  i32 putString(u8* buffer, const QXChar* source, u32 offset, u16 count) override;
  i32 getBytes(u8* destination, const u8* buffer, u32 offset, u16 count) override;
  i32 getString(QXChar* destination, const u8* buffer, u32 offset, u16 count) override;
  i32 putBlock(u8* buffer, u32 offset, const u8* source, u16 count) override;
  i32 getBlock(u8* destination, const u8* buffer, u32 offset, u16 count) override;
  i32 putByte(u8* buffer, u32 offset, u8 value) override;
  u8 getByte(const u8* buffer, u32 offset) override;
  i32 putUInt16(u8* buffer, u32 offset, u16 value) override;
  u16 getUInt16(const u8* buffer, u32 offset) override;
  i32 putUInt32(u8* buffer, u32 offset, u32 value) override;
  u32 getUInt32(const u8* buffer, u32 offset) override;
  i32 putUInt64(u8* buffer, u32 offset, u64 value) override;
  u64 getUInt64(const u8* buffer, u32 offset) override;
};

class CQXFRsrcDatabase : public CQXFDatabaseCodec {
 public:
  CQXFRsrcDatabase();

  i32 findDatabase(u32 creator, u32 type, u8 restart, QXChar* outName);
  i32 create(const QXChar* name, u32 creator, u32 type);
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

 protected:
  CQXCoreDatabase* coreObject() override;

 private:
  std::unique_ptr<CQXResourceDatabase> database_;
};

class CQXFRecDatabase : public CQXFDatabaseCodec {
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

 protected:
  CQXCoreDatabase* coreObject() override;

 private:
  std::unique_ptr<CQXRecordDatabase> database_;
};
