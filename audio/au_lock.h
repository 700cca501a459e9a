// A re-entrant lock that exists for the whole life of its owner.
#pragma once

#include "host/host_thread.h"

// Each enter needs its own leave on the same thread. Copying is barred because a CRITICAL_SECTION
// must not be copied or moved.
class AuCriticalSection {
 public:
  AuCriticalSection() { InitializeCriticalSection(&section_); }
  ~AuCriticalSection() { DeleteCriticalSection(&section_); }
  AuCriticalSection(const AuCriticalSection&) = delete;
  AuCriticalSection& operator=(const AuCriticalSection&) = delete;

  void enter() { EnterCriticalSection(&section_); }
  void leave() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

// Holds the lock for a scope, early returns included. Guards may nest on one thread; the outermost
// frees the lock.
class AuLockGuard {
 public:
  explicit AuLockGuard(AuCriticalSection& lock) : lock_(lock) { lock_.enter(); }
  ~AuLockGuard() { lock_.leave(); }
  AuLockGuard(const AuLockGuard&) = delete;
  AuLockGuard& operator=(const AuLockGuard&) = delete;

 private:
  AuCriticalSection& lock_;
};
