/*
 * Hands a failing status to the application's reportError and returns it unchanged. QXFReport cuts
 * the path to a name of at most 63 characters in a stack buffer, then QXFReportAt looks the
 * application up. Both test the status first, so a success builds no name and searches no
 * ancestors.
 */
#include "framework/qxf_error.h"

#include <cstring>

#include "framework/qxf_application.h"

void QXFSourceName(char* buffer, size_t capacity, const char* path) {
  if (!buffer || capacity == 0) return;
  const char* start = path ? path : "";
  for (const char* p = start; *p; ++p) {
    if (*p == '/' || *p == '\\') start = p + 1;
  }
  const char* end = start;
  for (const char* p = start; *p; ++p) {
    if (*p == '.') end = p;
  }
  // A name without a dot, or with only a leading one, leaves end at start and is kept whole.
  if (end == start) end = start + std::strlen(start);
  size_t used = 0;
  for (const char* p = ".\\"; *p && used + 1 < capacity; ++p) buffer[used++] = *p;
  for (const char* p = start; p < end && used + 1 < capacity; ++p) buffer[used++] = *p;
  buffer[used] = 0;
}

i32 QXFReportAt(const CQXFObject& from, const char* file, i32 line, i32 status) {
  if (status >= 0) return status;
  void* found = from.getType() == QXF_TYPE_APPLICATION ? from.getInterface() : from.findAncestor(QXF_TYPE_APPLICATION);
  if (auto* application = static_cast<CQXFApplication*>(found)) application->reportError(file, line, status);
  return status;
}

i32 QXFReport(const CQXFObject& from, i32 status, const char* file, int line) {
  if (status >= 0) return status;
  char name[64];
  QXFSourceName(name, sizeof name, file);
  return QXFReportAt(from, name, line, status);
}
