/*
 * Each of the two wrappers owns one platform database object, made in its constructor, and passes
 * calls on to it. Construction succeeds even when that object could not be made; the lack shows
 * only in later answers. Calls that return a status then mostly give QX_ERR_NO_MEMORY, pointers
 * come back null, and sizes and counts are 0.
 */
#include "framework/qxf_database.h"

#include "base/qx_status.h"

CQXFRsrcDatabase::CQXFRsrcDatabase() : database_(QXNewResourceDatabase()) {}

// Null when there is no database, so callers must test it before using the field codec.
CQXCoreDatabase* CQXFRsrcDatabase::core() { return database_ ? database_->core() : nullptr; }

// The search is the core object's own, and both wrappers make the same call.
i32 CQXFRsrcDatabase::findDatabase(u32 creator, u32 type, u8 restart, QXChar* outName) {
  return database_ ? database_->core()->findDatabase(creator, type, restart, outName) : QX_ERR_NO_MEMORY;
}
i32 CQXFRsrcDatabase::create(const QXChar* name, u32 creator, u32 type) {
  return database_ ? database_->create(name, creator, type) : QX_ERR_NO_MEMORY;
}
i32 CQXFRsrcDatabase::openNew(const QXChar* name, u32 creator, u32 type) {
  return database_ ? database_->openNew(name, creator, type) : QX_ERR_NO_MEMORY;
}
i32 CQXFRsrcDatabase::open(const QXChar* name, u32 creator, u32 type, u8 anyName) {
  // The 0 is fixed here and not offered to callers; the record wrapper's open has no such
  // argument.
  return database_ ? database_->open(name, creator, type, 0, anyName) : QX_ERR_NO_MEMORY;
}
i32 CQXFRsrcDatabase::close() { return database_ ? database_->close() : QX_ERR_NO_MEMORY; }
// Has no status to return, so a missing database goes unreported.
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
// A size of 0 may just mean that there is no database, so it does not prove that an empty resource
// exists.
u32 CQXFRsrcDatabase::getResourceSize(u32 type, u16 id) { return database_ ? database_->getResourceSize(type, id) : 0; }
i32 CQXFRsrcDatabase::releaseResource(u32 type, u16 id) {
  return database_ ? database_->releaseResource(type, id) : QX_ERR_NO_MEMORY;
}

// ---- record database wrapper ----

CQXFRecDatabase::CQXFRecDatabase() : database_(QXNewRecordDatabase()) {}

CQXCoreDatabase* CQXFRecDatabase::core() { return database_ ? database_->core() : nullptr; }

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
// With no database the count is 0, so a loop over the records simply does not run.
u16 CQXFRecDatabase::getRecordCount() { return database_ ? database_->getRecordCount() : 0; }
u8* CQXFRecDatabase::getRecord(u16 index) { return database_ ? database_->getRecord(index) : nullptr; }
u32 CQXFRecDatabase::getRecordSize(u16 index) { return database_ ? database_->getRecordSize(index) : 0; }
// Without a database outIndex is left unwritten, so test the returned pointer before using the
// index.
u8* CQXFRecDatabase::newRecord(u32 size, u16* outIndex) {
  return database_ ? database_->newRecord(size, outIndex) : nullptr;
}
// Unlike the other status calls, this answers QX_OK without a database: no record can have been
// handed out, so there is nothing to release.
i32 CQXFRecDatabase::releaseRecord(void* record) { return database_ ? database_->releaseRecord(record) : QX_OK; }
