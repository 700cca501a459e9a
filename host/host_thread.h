// Threads, critical sections (re-entrant, as the platform expects) and events.
#pragma once

#include <memory>
#include <mutex>

#include "host/win_types.h"

struct CRITICAL_SECTION {
  std::unique_ptr<std::recursive_mutex> mutex;
};

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

// Starts a thread; the handle is waited on with WaitForSingleObject and released with CloseHandle.
HANDLE CreateThread(void* attributes, size_t stackSize, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD flags, DWORD* threadId);
// Manual- or auto-reset event.
HANDLE CreateEvent(void* attributes, BOOL manualReset, BOOL initialState, const QXChar* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// A thread handle is signalled when the thread has ended; an event when it is set.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Releases a handle; a thread still running is detached, never killed.
BOOL CloseHandle(HANDLE handle);
