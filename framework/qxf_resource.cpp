/*
 * Shares planes and blob sets by keeping one record per type and id, with a use count and a loaded
 * flag. A load finds or adds the record, takes a use and calls the platform when nothing is loaded
 * yet; an unload gives the use back and deletes at the last one. Records stay in the list after
 * that, ready for the next load. Strings and resource handles bypass the counts and go straight to
 * the platform's manager.
 */
#include "framework/qxf_resource.h"

#include <new>

#include "framework/qxf_error.h"
#include "platform/qx_blob.h"
#include "platform/qx_plane.h"
#include "platform/qx_resource.h"
#include "base/qx_status.h"

namespace {

// Counts one more use of a blob set and loads it for the first; a failed load takes the use back.
template <typename Record, typename Load>
i32 CountUse(Record& record, Load load) {
  ++record.uses;
  if (record.loaded) return QX_OK;
  const i32 status = load();
  if (status < 0) {
    --record.uses;
    return status;
  }
  record.loaded = 1;
  return status;
}

}  // namespace

CQXFResourceManager::CQXFResourceManager(CQXFObject* parent)
    : CQXFObject(parent), m_platform(&QXGetResourceManager()) {
  setType(QXF_TYPE_RESOURCE_MANAGER, this);
}

CQXFResourceManager::~CQXFResourceManager() = default;

i32 CQXFResourceManager::init() { return QX_OK; }

i32 CQXFResourceManager::shutdown() { return QX_OK; }

CQXFResourceManager::LoadRecord* CQXFResourceManager::find(u32 type, u16 id) {
  for (LoadRecord& record : m_loaded) {
    if (record.type == type && record.id == id) return &record;
  }
  return nullptr;
}

const CQXFResourceManager::LoadRecord* CQXFResourceManager::find(u32 type, u16 id) const {
  return const_cast<CQXFResourceManager*>(this)->find(type, id);
}

CQXFResourceManager::LoadRecord* CQXFResourceManager::findOrAdd(u32 type, u16 id) {
  if (LoadRecord* record = find(type, id)) return record;
  try {
    // Growing the vector can move the records, so a pointer from find or findOrAdd must not be
    // kept across another add.
    m_loaded.push_back(LoadRecord{type, id, 0, 0});
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return &m_loaded.back();
}

i32 CQXFResourceManager::loadPlane(u16 id) {
  LoadRecord* record = findOrAdd(QXF_RES_PLANE, id);
  if (!record) return QXFReport(*this, QX_ERR_NO_MEMORY);
  ++record->uses;
  // The platform is asked as well as the flag, so a plane that is no longer there is loaded again
  // under the existing count.
  if (record->loaded && QXGetPlane(id, false)) return QX_OK;
  const i32 status = QXLoadPlane(id);
  if (status < 0) {
    record->loaded = 0;
    --record->uses;
    return status;
  }
  record->loaded = 1;
  return QX_OK;
}

void CQXFResourceManager::unloadPlane(u16 id) {
  LoadRecord* record = find(QXF_RES_PLANE, id);
  if (!record) return;
  // With two uses the first unload leaves 1 and stops here; the second reaches 0 and goes on to
  // delete. A count already at 0 is not lowered, which keeps it from wrapping to 65535.
  if (record->uses > 0 && --record->uses > 0) return;
  if (!record->loaded && !QXGetPlane(id, false)) return;
  QXDeletePlane(id);
  record->loaded = 0;
}

i32 CQXFResourceManager::loadBlobSet(u16 id, bool prepare, bool exactId) {
  LoadRecord* record = findOrAdd(QXF_RES_BLOB_SET, id);
  if (!record) return QXFReport(*this, QX_ERR_NO_MEMORY);
  return CountUse(*record, [&] { return QXLoadBlobSet(id, prepare, exactId); });
}

i32 CQXFResourceManager::loadBlobSetAs(u16 sourceId, u16 newId, i16 firstBlobId) {
  LoadRecord* record = findOrAdd(QXF_RES_BLOB_SET, newId);
  if (!record) return QXFReport(*this, QX_ERR_NO_MEMORY);
  // The copy runs just when nothing is loaded under the new id; otherwise the set already there is
  // kept, whatever source is asked for.
  return CountUse(*record, [&] { return QXCopyBlobSet(sourceId, newId, firstBlobId); });
}

void CQXFResourceManager::unloadBlobSet(u16 id) {
  LoadRecord* record = find(QXF_RES_BLOB_SET, id);
  if (!record || !record->loaded) return;
  if (record->uses > 0 && --record->uses > 0) return;
  QXDeleteBlobSet(id);
  record->loaded = 0;
}

void CQXFResourceManager::releaseBlobSet(u16 id) {
  // The record stays listed with no uses, so a later load of this id counts from 1 and goes to the
  // platform again.
  if (LoadRecord* record = find(QXF_RES_BLOB_SET, id)) {
    record->uses = 0;
    record->loaded = 0;
  }
  if (QXFindBlobSet(id)) QXDeleteBlobSet(id);
}

u16 CQXFResourceManager::stringLength(u16 stringId) {
  QXResource* handle = m_platform->findString(stringId);
  if (!handle) return 0;
  const u16 length = handle->getStringLength();
  QXDisposeResource(handle);
  return length;
}

void CQXFResourceManager::loadString(u16 stringId, QXChar* buffer, u16 capacity) {
  if (!buffer || capacity == 0) return;
  QXResource* handle = m_platform->findString(stringId);
  if (!handle) return;
  handle->copyString(capacity, buffer);
  QXDisposeResource(handle);
}

u16 CQXFResourceManager::useCount(u32 type, u16 id) const {
  const LoadRecord* record = find(type, id);
  return record ? record->uses : 0;
}

bool CQXFResourceManager::isLoaded(u32 type, u16 id) const {
  const LoadRecord* record = find(type, id);
  return record && record->loaded;
}

CQXFResourceHandle::CQXFResourceHandle() : m_platform(&QXGetResourceManager()) {}

CQXFResourceHandle::~CQXFResourceHandle() { release(); }

const void* CQXFResourceHandle::get(u32 type, u16 id, bool remapOnly) {
  // The earlier resource goes first, so data from a previous get must not be used after this call,
  // even when the new lookup finds nothing.
  release();
  m_handle = m_platform->findResource(type, id, remapOnly ? 1 : 0);
  return m_handle ? m_handle->getData() : nullptr;
}

u32 CQXFResourceHandle::size() const { return m_handle ? m_handle->getSize() : 0; }

void CQXFResourceHandle::release() {
  QXDisposeResource(m_handle);
  // Cleared so that a later release, or the destructor, does not dispose the same handle twice.
  m_handle = nullptr;
}
