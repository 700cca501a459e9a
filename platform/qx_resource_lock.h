// Holds one found resource for as long as its user needs it: a resource by type and id, or a string
// by its id. The handle is released when the next one is taken, on unlock, and when the holder goes.
#pragma once

#include "base/qx_types.h"

class QXResource;

class QXResourceLock {
 public:
  QXResourceLock() = default;
  QXResourceLock(const QXResourceLock&) = delete;
  QXResourceLock& operator=(const QXResourceLock&) = delete;
  ~QXResourceLock() { unlock(); }

  // The resource's data, or none when no source holds it.
  const void* lock(u32 type, u16 id);
  // The string's text, or none when it is missing.
  const QXChar* string(u16 stringId);
  // The held text's length in UTF-16 units; 0 when nothing is held.
  u16 length();
  void unlock();

  QXResource* handle() const { return handle_; }

 private:
  QXResource* handle_ = nullptr;
};
