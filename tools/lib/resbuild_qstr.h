// 'qSTR' string resources: zero-terminated text in the system's 8-bit code page.
#pragma once

#include <string>
#include <vector>

#include "base/qx_types.h"

std::vector<u8> QXResStringResource(const std::string& utf8);
