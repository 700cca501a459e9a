/*
 * Queues power transitions for readers that wait on an event. A queue is known by its event
 * handle, the same value callers use for reading, closing and notifications, and g_mutex guards
 * the list and the queues in it. A transition reaches just those queues that asked for it, and a
 * read takes one item, oldest first.
 */
#include "host/host_power.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "host/host_thread.h"

namespace {

struct Queue {
  HANDLE event;
  bool notified = false;
  std::deque<POWER_BROADCAST> items;
};

std::mutex g_mutex;
std::vector<Queue*> g_queues;

Queue* find(HANDLE handle) {
  for (Queue* q : g_queues) {
    if (q->event == handle) return q;
  }
  return nullptr;
}

}  // namespace

HANDLE CreateMsgQueue(const QXChar*, const MSGQUEUEOPTIONS* options) {
  if (!options || !options->bReadAccess) return nullptr;
  auto* q = new Queue;
  // Manual-reset, so a wait leaves it signalled; it stays set until a read finds or leaves the
  // queue empty.
  q->event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::lock_guard<std::mutex> lock(g_mutex);
  g_queues.push_back(q);
  return q->event;
}

// The timeout is not used: an empty queue answers FALSE at once.
BOOL ReadMsgQueue(HANDLE queue, void* buffer, DWORD size, DWORD* read, DWORD, DWORD* flags) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Queue* q = find(queue);
  if (!q || q->items.empty() || !buffer || size < sizeof(POWER_BROADCAST)) {
    // SetEvent on the handle can signal a queue that holds nothing; clearing it here lets the next
    // wait block again.
    if (q && q->items.empty()) ResetEvent(q->event);
    return FALSE;
  }
  std::memcpy(buffer, &q->items.front(), sizeof(POWER_BROADCAST));
  q->items.pop_front();
  if (q->items.empty()) ResetEvent(q->event);
  if (read) *read = sizeof(POWER_BROADCAST);
  if (flags) *flags = 0;
  return TRUE;
}

BOOL CloseMsgQueue(HANDLE queue) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Queue* q = find(queue);
  if (!q) return FALSE;
  std::erase(g_queues, q);
  CloseHandle(q->event);
  delete q;
  return TRUE;
}

HANDLE RequestPowerNotifications(HANDLE queue, DWORD flags) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Queue* q = find(queue);
  if (!q || !(flags & PBT_TRANSITION)) return nullptr;
  q->notified = true;
  return q->event;
}

BOOL StopPowerNotifications(HANDLE notifications) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Queue* q = find(notifications);
  if (!q) return FALSE;
  // Items already queued stay readable; only new transitions stop.
  q->notified = false;
  return TRUE;
}

void HostPostPowerTransition(bool on) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (Queue* q : g_queues) {
    if (!q->notified) continue;
    q->items.push_back({PBT_TRANSITION, on ? POWER_STATE_ON : POWER_STATE_SUSPEND, 0});
    SetEvent(q->event);
  }
}

bool HostPowerListening() {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (Queue* q : g_queues) {
    if (q->notified) return true;
  }
  return false;
}

void HostResetPower() {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (Queue* q : g_queues) {
    CloseHandle(q->event);
    delete q;
  }
  g_queues.clear();
}
