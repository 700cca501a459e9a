#include "framework/qxf_database.h"

#include <type_traits>

#include "base/qx_status.h"

namespace {

// The codec slots work on the caller's buffer; without a core object they do nothing and answer missing.
template <typename Result, typename... Params, typename... Args>
Result forward(CQXCoreDatabase* core, Result (CQXCoreDatabase::*slot)(Params...), std::type_identity_t<Result> missing,
               Args... args) {
  return core ? (core->*slot)(args...) : missing;
}

}  // namespace

i32 CQXFDatabaseCodec::putBytes(u8* buffer, const u8* source, u32 offset, u16 count) {
  return forward(coreObject(), &CQXCoreDatabase::putBytes, QX_ERR_NO_MEMORY, buffer, source, offset, count);
}
i32 CQXFDatabaseCodec::putString(u8* buffer, const QXChar* source, u32 offset, u16 count) {
  return forward(coreObject(), &CQXCoreDatabase::putString, QX_ERR_NO_MEMORY, buffer, source, offset, count);
}
i32 CQXFDatabaseCodec::getBytes(u8* destination, const u8* buffer, u32 offset, u16 count) {
  return forward(coreObject(), &CQXCoreDatabase::getBytes, QX_ERR_NO_MEMORY, destination, buffer, offset, count);
}
i32 CQXFDatabaseCodec::getString(QXChar* destination, const u8* buffer, u32 offset, u16 count) {
  return forward(coreObject(), &CQXCoreDatabase::getString, QX_ERR_NO_MEMORY, destination, buffer, offset, count);
}
i32 CQXFDatabaseCodec::putBlock(u8* buffer, u32 offset, const u8* source, u16 count) {
  return forward(coreObject(), &CQXCoreDatabase::putBlock, QX_ERR_NO_MEMORY, buffer, offset, source, count);
}
i32 CQXFDatabaseCodec::getBlock(u8* destination, const u8* buffer, u32 offset, u16 count) {
  return forward(coreObject(), &CQXCoreDatabase::getBlock, QX_ERR_NO_MEMORY, destination, buffer, offset, count);
}
i32 CQXFDatabaseCodec::putByte(u8* buffer, u32 offset, u8 value) {
  return forward(coreObject(), &CQXCoreDatabase::putByte, QX_ERR_NO_MEMORY, buffer, offset, value);
}
u8 CQXFDatabaseCodec::getByte(const u8* buffer, u32 offset) {
  return forward(coreObject(), &CQXCoreDatabase::getByte, 0, buffer, offset);
}
i32 CQXFDatabaseCodec::putUInt16(u8* buffer, u32 offset, u16 value) {
  return forward(coreObject(), &CQXCoreDatabase::putUInt16, QX_ERR_NO_MEMORY, buffer, offset, value);
}
u16 CQXFDatabaseCodec::getUInt16(const u8* buffer, u32 offset) {
  return forward(coreObject(), &CQXCoreDatabase::getUInt16, 0, buffer, offset);
}
i32 CQXFDatabaseCodec::putUInt32(u8* buffer, u32 offset, u32 value) {
  return forward(coreObject(), &CQXCoreDatabase::putUInt32, QX_ERR_NO_MEMORY, buffer, offset, value);
}
u32 CQXFDatabaseCodec::getUInt32(const u8* buffer, u32 offset) {
  return forward(coreObject(), &CQXCoreDatabase::getUInt32, 0, buffer, offset);
}
i32 CQXFDatabaseCodec::putUInt64(u8* buffer, u32 offset, u64 value) {
  return forward(coreObject(), &CQXCoreDatabase::putUInt64, QX_ERR_NO_MEMORY, buffer, offset, value);
}
u64 CQXFDatabaseCodec::getUInt64(const u8* buffer, u32 offset) {
  return forward(coreObject(), &CQXCoreDatabase::getUInt64, 0, buffer, offset);
}

// ---- resource database wrapper ----

CQXFRsrcDatabase::CQXFRsrcDatabase() : database_(QXNewResourceDatabase()) {}

CQXCoreDatabase* CQXFRsrcDatabase::coreObject() { return database_ ? database_->core() : nullptr; }

i32 CQXFRsrcDatabase::findDatabase(u32 creator, u32 type, u8 restart, QXChar* outName) {
  return database_ ? database_->core()->findDatabase(creator, type, restart, outName) : QX_ERR_NO_MEMORY;
}
i32 CQXFRsrcDatabase::create(const QXChar* name, u32 creator, u32 type) {
  return database_ ? database_->create(name, creator, type) : QX_ERR_NO_MEMORY;
}
i32 CQXFRsrcDatabase::open(const QXChar* name, u32 creator, u32 type, u8 anyName) {
  return database_ ? database_->open(name, creator, type, 0, anyName) : QX_ERR_NO_MEMORY;
}
i32 CQXFRsrcDatabase::close() { return database_ ? database_->close() : QX_ERR_NO_MEMORY; }
void CQXFRsrcDatabase::discard() {
  if (database_) database_->discard();
}
i32 CQXFRsrcDatabase::save() { return database_ ? database_->save() : QX_ERR_NO_MEMORY; }
i32 CQXFRsrcDatabase::deleteDatabase() { return database_ ? database_->deleteDatabase() : QX_ERR_NO_MEMORY; }
i32 CQXFRsrcDatabase::addResource(u32 type, u16 id, u32 size, const void* data) {
  return database_ ? database_->addResource(type, id, size, data) : QX_ERR_NO_MEMORY;
}
i32 CQXFRsrcDatabase::resizeResource(u32 type, u16 id, u32 size) {
  return database_ ? database_->resizeResource(type, id, size) : QX_ERR_NO_MEMORY;
}
i32 CQXFRsrcDatabase::removeResource(u32 type, u16 id) {
  return database_ ? database_->removeResource(type, id) : QX_ERR_NO_MEMORY;
}
u8* CQXFRsrcDatabase::getResource(u32 type, u16 id) { return database_ ? database_->getResource(type, id) : nullptr; }
u32 CQXFRsrcDatabase::getResourceSize(u32 type, u16 id) { return database_ ? database_->getResourceSize(type, id) : 0; }
i32 CQXFRsrcDatabase::releaseResource(u32 type, u16 id) {
  return database_ ? database_->releaseResource(type, id) : QX_ERR_NO_MEMORY;
}

// ---- record database wrapper ----

CQXFRecDatabase::CQXFRecDatabase() : database_(QXNewRecordDatabase()) {}

CQXCoreDatabase* CQXFRecDatabase::coreObject() { return database_ ? database_->core() : nullptr; }

i32 CQXFRecDatabase::findDatabase(u32 creator, u32 type, u8 restart, QXChar* outName) {
  return database_ ? database_->core()->findDatabase(creator, type, restart, outName) : QX_ERR_NO_MEMORY;
}
i32 CQXFRecDatabase::create(const QXChar* name, u32 creator, u32 type) {
  return database_ ? database_->create(name, creator, type) : QX_ERR_NO_MEMORY;
}
i32 CQXFRecDatabase::open(const QXChar* name, u32 creator, u32 type, u8 anyName) {
  return database_ ? database_->open(name, creator, type, anyName) : QX_ERR_NO_MEMORY;
}
i32 CQXFRecDatabase::close() { return database_ ? database_->close() : QX_ERR_NO_MEMORY; }
i32 CQXFRecDatabase::save() { return database_ ? database_->save() : QX_ERR_NO_MEMORY; }
i32 CQXFRecDatabase::deleteDatabase() { return database_ ? database_->deleteDatabase() : QX_ERR_NO_MEMORY; }
u16 CQXFRecDatabase::getRecordCount() { return database_ ? database_->getRecordCount() : 0; }
u8* CQXFRecDatabase::getRecord(u16 index) { return database_ ? database_->getRecord(index) : nullptr; }
u32 CQXFRecDatabase::getRecordSize(u16 index) { return database_ ? database_->getRecordSize(index) : 0; }
u8* CQXFRecDatabase::newRecord(u32 size, u16* outIndex) {
  return database_ ? database_->newRecord(size, outIndex) : nullptr;
}
i32 CQXFRecDatabase::releaseRecord(void* record) { return database_ ? database_->releaseRecord(record) : QX_OK; }
