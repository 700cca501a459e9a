// The one error-report path of the framework and the game: a failing status is reported to the
// application's error operation with the caller's source file name and line, then handed back, so a
// failure reads in one line: `return QXFReport(*this, QX_ERR_NO_MEMORY);`.
#pragma once

#include "base/qx_types.h"

class CQXFObject;

// Reports only a negative status; the application is `from` itself or its nearest ancestor of type 1.
// Without an application nothing is reported. Returns the status unchanged. The file and line default
// to the caller's through the compiler's builtins, which clang 14 has but not std::source_location.
i32 QXFReport(const CQXFObject& from, i32 status, const char* file = __builtin_FILE(), int line = __builtin_LINE());
// The same with a file name and line of the caller's choosing, for reports whose line is fixed.
i32 QXFReportAt(const CQXFObject& from, const char* file, i32 line, i32 status);

// The file name as the error operation receives it: ".\" and the file's name without folder or
// extension ("/src/framework/qxf_application.cpp" gives ".\qxf_application"), cut to fit capacity.
void QXFSourceName(char* buffer, size_t capacity, const char* path);
