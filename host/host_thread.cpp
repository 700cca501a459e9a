/*
 * Builds the platform's threads, events and critical sections on the C++ standard library. A
 * handle points to a heap-allocated Waitable, whose Signal carries the state that waits look at. A
 * thread sets its signal when its routine returns and an event when SetEvent is called, so
 * WaitForSingleObject treats both alike. CloseHandle frees the Waitable, but the Signal lives on
 * while a running thread or a waiter shares it.
 */
#include "host/host_thread.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <thread>

namespace {

// The signalled state of a thread's end or an event; a running thread shares it with its handle.
struct Signal {
  std::mutex mutex;
  std::condition_variable changed;
  bool signalled = false;
  // Fixed before the handle is given out, so waits read it without the lock; a thread keeps true
  // and stays signalled once ended.
  bool manualReset = true;

  void set() {
    std::lock_guard<std::mutex> lock(mutex);
    signalled = true;
    changed.notify_all();
  }
};

struct Waitable {
  enum class Kind { Thread, Event };
  explicit Waitable(Kind k) : kind(k) {}
  Kind kind;
  std::shared_ptr<Signal> signal = std::make_shared<Signal>();
  std::thread thread;
};

Waitable* waitable(HANDLE handle, Waitable::Kind kind) {
  auto* w = static_cast<Waitable*>(handle);
  return (w && w->kind == kind) ? w : nullptr;
}

}  // namespace

void InitializeCriticalSection(CRITICAL_SECTION* section) {
  // The mutex exists only from here until DeleteCriticalSection, so entering and leaving must fall
  // between the two.
  section->mutex = std::make_unique<std::recursive_mutex>();
}

void DeleteCriticalSection(CRITICAL_SECTION* section) { section->mutex.reset(); }

void EnterCriticalSection(CRITICAL_SECTION* section) { section->mutex->lock(); }

void LeaveCriticalSection(CRITICAL_SECTION* section) { section->mutex->unlock(); }

HANDLE CreateThread(void*, size_t, LPTHREAD_START_ROUTINE start, void* parameter, DWORD, DWORD* threadId) {
  auto* w = new Waitable(Waitable::Kind::Thread);
  // The thread captures the signal, not w, which CloseHandle may delete while the routine runs.
  std::shared_ptr<Signal> signal = w->signal;
  w->thread = std::thread([signal, start, parameter] {
    start(parameter);
    signal->set();
  });
  if (threadId) *threadId = static_cast<DWORD>(std::hash<std::thread::id>()(w->thread.get_id()));
  return w;
}

HANDLE CreateEvent(void*, BOOL manualReset, BOOL initialState, const QXChar*) {
  auto* w = new Waitable(Waitable::Kind::Event);
  w->signal->manualReset = manualReset != FALSE;
  w->signal->signalled = initialState != FALSE;
  return w;
}

BOOL SetEvent(HANDLE event) {
  Waitable* w = waitable(event, Waitable::Kind::Event);
  if (!w) return FALSE;
  w->signal->set();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  Waitable* w = waitable(event, Waitable::Kind::Event);
  if (!w) return FALSE;
  // A waiter woken but not yet holding the lock finds the event unset and goes on waiting.
  std::lock_guard<std::mutex> lock(w->signal->mutex);
  w->signal->signalled = false;
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  auto* w = static_cast<Waitable*>(handle);
  if (!w) return WAIT_TIMEOUT;
  // The waiter holds its own share of the signal: another thread may close the handle meanwhile.
  const std::shared_ptr<Signal> signal = w->signal;
  const bool autoReset = w->kind == Waitable::Kind::Event && !signal->manualReset;
  Signal& s = *signal;
  std::unique_lock<std::mutex> lock(s.mutex);
  const auto ready = [&s] { return s.signalled; };
  // Both waits test the state before sleeping, so a timeout of 0 merely polls.
  if (milliseconds == INFINITE) {
    s.changed.wait(lock, ready);
  } else if (!s.changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready)) {
    return WAIT_TIMEOUT;
  }
  // Cleared under the same lock that saw it set, so one SetEvent releases a single waiter though
  // all are woken.
  if (autoReset) s.signalled = false;
  return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE handle) {
  auto* w = static_cast<Waitable*>(handle);
  if (!w) return FALSE;
  // Destroying a joinable std::thread ends the program, so it is joined or detached before the
  // delete; an event has none.
  if (w->thread.joinable()) {
    bool ended;
    {
      // The inner scope releases the mutex before the delete, which may free the signal that holds
      // it.
      std::lock_guard<std::mutex> lock(w->signal->mutex);
      ended = w->signal->signalled;
    }
    // A thread still running keeps its own share of the signal and ends on its own.
    if (ended) w->thread.join();
    else w->thread.detach();
  }
  delete w;
  return TRUE;
}
