/*
 * Finds compiled-in resources by a linear search of the static tables, so the first row wins where
 * an id occurs twice, and a miss gives null or 0. The pointers handed out lead into those tables
 * and are never freed.
 */
#include "host/host_resources.h"

#include "host/host_window.h"

const QXChar* HostFindString(u16 id) {
  for (const HostStringResource& s : HostStringTable()) {
    if (s.id == id) return s.text;
  }
  return nullptr;
}

int LoadString(HINSTANCE, UINT id, QXChar* buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  buffer[0] = 0;
  // The check keeps a larger id from wrapping onto a real one: 65587 cast to u16 would be 51.
  const QXChar* text = id <= 0xFFFF ? HostFindString(static_cast<u16>(id)) : nullptr;
  if (!text) return 0;
  int n = 0;
  while (n < capacity - 1 && text[n]) {
    buffer[n] = text[n];
    ++n;
  }
  buffer[n] = 0;
  return n;
}

const HostMenuBarResource* HostFindMenuBar(u16 id) {
  for (const HostMenuBarResource& m : HostMenuBarTable()) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

const HostResource* HostFindResource(u32 type, u16 id) {
  for (const HostResource& r : HostResourceTable()) {
    if (r.type == type && r.id == id) return &r;
  }
  return nullptr;
}

HACCEL LoadAccelerators(HINSTANCE, UINT id) {
  for (const HostAcceleratorResource& a : HostAcceleratorTable()) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

int TranslateAccelerator(HWND window, HACCEL table, MSG* msg) {
  if (!table || !msg || msg->message != WM_KEYDOWN) return FALSE;
  for (const ACCEL& a : table->entries) {
    // wParam holds the virtual key code. The command is sent, not posted, so the window has
    // handled it before TRUE comes back.
    if ((a.fVirt & FVIRTKEY) && a.key == msg->wParam) {
      SendMessage(window, WM_COMMAND, a.cmd, 0);
      return TRUE;
    }
  }
  return FALSE;
}
