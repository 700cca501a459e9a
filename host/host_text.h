// Conversions between the program's 16-bit text and the desktop's UTF-8, used only at the host boundary.
#pragma once

#include <string>
#include <string_view>

#include "base/qx_types.h"

std::string HostToUtf8(std::u16string_view text);
// Malformed input becomes U+FFFD; characters past U+FFFF become surrogate pairs.
std::u16string HostFromUtf8(std::string_view text);
// A path as the system gives it and as it takes it. A name may hold bytes that are not UTF-8 (a folder
// named in another encoding): each such byte stands in the 16-bit path as the unpaired surrogate
// U+DC00 + byte and becomes that byte again, so that every name the system gives leads back to its file.
std::u16string HostPathFromNative(std::string_view path);
std::string HostPathToNative(std::u16string_view path);
// The length of a zero-terminated 16-bit text.
size_t HostTextLength(const QXChar* text);
// The text broken into lines of at most width characters at its spaces (a longer word keeps its own
// line), for the desktop's message boxes, which show each line whole however long it is.
std::u16string HostWrapText(std::u16string_view text, size_t width);
