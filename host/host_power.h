// Power notifications: a message queue that the host fills with power transitions. The backends (and
// tests) report a power-down or power-up with HostPostPowerTransition.
#pragma once

#include "host/win_types.h"

struct MSGQUEUEOPTIONS {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwMaxMessages;
  DWORD cbMaxMessage;
  BOOL bReadAccess;
};

constexpr DWORD PBT_TRANSITION = 0x00000001;
constexpr DWORD POWER_STATE_ON = 0x00010000;
constexpr DWORD POWER_STATE_SUSPEND = 0x00200000;

// One notification as it is read from the queue.
struct POWER_BROADCAST {
  DWORD Message;
  DWORD Flags;
  DWORD Length;
};

// The queue is a waitable handle: signalled while it holds a notification (or after SetEvent on it).
HANDLE CreateMsgQueue(const QXChar* name, const MSGQUEUEOPTIONS* options);
BOOL ReadMsgQueue(HANDLE queue, void* buffer, DWORD size, DWORD* read, DWORD timeout, DWORD* flags);
BOOL CloseMsgQueue(HANDLE queue);
HANDLE RequestPowerNotifications(HANDLE queue, DWORD flags);
BOOL StopPowerNotifications(HANDLE notifications);

void HostPostPowerTransition(bool on);
// Whether a queue has asked for power notifications.
bool HostPowerListening();
void HostResetPower();
