// Localised string blocks: a 'qSTH' header naming the sets (language, graphics mode, first block id) and,
// per set, 'qSTB' blocks; string n of a set lives in block first + n modulo the block count.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/qx_types.h"
#include "platform/qx_resource.h"

class QXResDatabaseBuilder;

struct QXResStringSet {
  u16 language = QX_LANGUAGE_ENGLISH_US;
  u8 mode = 0;  // 0 = any graphics mode
  u16 firstBlock = 0;
  std::map<u16, std::string> strings;  // by string id, UTF-8
};

std::vector<u8> QXResStringHeader(u16 blockCount, const std::vector<QXResStringSet>& sets);
// One block of strings (at most 255, at most 64 KiB); false with a message when they do not fit.
bool QXResStringBlock(const std::map<u16, std::string>& strings, std::vector<u8>& out, std::string& error);
// Adds the header as 'qSTH' headerId and every set's blocks as 'qSTB'.
bool QXResAddStringSets(QXResDatabaseBuilder& database, u16 headerId, u16 blockCount,
                        const std::vector<QXResStringSet>& sets, std::string& error);
