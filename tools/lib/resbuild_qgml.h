// 'qGML' graphics-mode lists: 10-byte records of mode id, colour depth, width, height and a zero word.
#pragma once

#include <vector>

#include "base/qx_types.h"

struct QXResMode {
  u16 id = 0;
  u16 depth = 16;
  u16 width = 0;
  u16 height = 0;
};

std::vector<u8> QXResModeList(const std::vector<QXResMode>& modes);
