// 'qRIL' id remap tables: per graphics mode and language, which id stands in for a resource's id.
#pragma once

#include <vector>

#include "base/qx_types.h"

struct QXResRemap {
  u16 mode = 0;  // 0 = any
  u32 type = 0;
  u16 language = 0;  // 0 = any
  u16 id = 0;
  u16 replacement = 0;
};

std::vector<u8> QXResRemapTable(const std::vector<QXResRemap>& remaps);
