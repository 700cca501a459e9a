#include "host/host_message_box.h"

#include "host/host_backend.h"

int MessageBox(HWND, const QXChar* text, const QXChar* caption, UINT flags) {
  return HostGetBackend().messageBox(text ? text : u"", caption ? caption : u"", flags);
}
