// Conversions between the program's 16-bit text and the desktop's UTF-8, used only at the host boundary.
#pragma once

#include <string>
#include <string_view>

#include "base/qx_types.h"

std::string HostToUtf8(std::u16string_view text);
// Malformed input becomes U+FFFD; characters past U+FFFF become surrogate pairs.
std::u16string HostFromUtf8(std::string_view text);
// The length of a zero-terminated 16-bit text.
size_t HostTextLength(const QXChar* text);
