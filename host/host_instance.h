// The single-instance check: a running instance holds a lock file in the user's runtime folder, named
// after its window class and title, and writes its process id there so that a second start can ask it
// to come to the front.
#pragma once

#include <string>

#include "base/qx_types.h"

class HostInstanceLock {
 public:
  HostInstanceLock() = default;
  HostInstanceLock(const HostInstanceLock&) = delete;
  HostInstanceLock& operator=(const HostInstanceLock&) = delete;
  ~HostInstanceLock();

  // Takes the lock of this class and title (the one HostClaimInstance took, where it did); false when
  // another instance (or another holder in this process) has it.
  bool acquire(const QXString& className, const QXString& title);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  friend int HostClaimInstance(const QXString& className, const QXString& title);
  int fd_ = -1;
  std::string path_;
};

// The single-instance check as a start makes it: when no other instance holds the lock of this class
// and title, this process takes it (0), and the next lock acquired for them in this process is that
// one; otherwise the other's process id, as HostFindRunningInstance answers it.
int HostClaimInstance(const QXString& className, const QXString& title);

// The process id of the instance holding the lock of this class and title: 0 when none runs, -1 when
// one runs whose id is unknown.
int HostFindRunningInstance(const QXString& className, const QXString& title);
// Asks that instance to bring its window to the front.
void HostRaiseRunningInstance(int processId);
// How many times a raise was asked for (tests).
u32 HostRaiseRequests();
// Set by a raise request from another instance; the SDL backend takes it and raises its window.
bool HostTakeRaiseRequest();
void HostResetInstance();
