/*
 * Hands message boxes to the current backend and writes problem lines to stderr, turning a null
 * text or caption into an empty string first.
 */
#include "host/host_message_box.h"

#include <cstdio>

#include "host/host_backend.h"
#include "host/host_text.h"

int MessageBox(HWND, const QXChar* text, const QXChar* caption, UINT flags) {
  return HostGetBackend().messageBox(text ? text : u"", caption ? caption : u"", flags);
}

void HostReportProblem(const std::string& line) { std::fprintf(stderr, "glimmerdrench: %s\n", line.c_str()); }

void HostReportStartFailure(const QXString& caption, const QXString& line) {
  HostReportProblem(HostToUtf8(line));
  // When the display is missing, the stderr line has to do on its own.
  if (!HostBackendDisplayMissing()) HostGetBackend().messageBox(line.c_str(), caption.c_str(), MB_ICONHAND | MB_OK);
}
