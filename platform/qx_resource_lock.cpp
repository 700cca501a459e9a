/*
 * Keeps at most one handle: lock() and string() give the old one back before they search, so
 * earlier pointers must not be used after the next call.
 */
#include "platform/qx_resource_lock.h"

#include "platform/qx_resource.h"

const void* QXResourceLock::lock(u32 type, u16 id) {
  unlock();
  handle_ = QXGetResourceManager().findResource(type, id, 0);
  return handle_ ? handle_->getData() : nullptr;
}

const QXChar* QXResourceLock::string(u16 stringId) {
  unlock();
  handle_ = QXGetResourceManager().findString(stringId);
  return handle_ ? handle_->getWideString() : nullptr;
}

u16 QXResourceLock::length() { return handle_ ? handle_->getStringLength() : 0; }

void QXResourceLock::unlock() {
  QXDisposeResource(handle_);
  handle_ = nullptr;
}
