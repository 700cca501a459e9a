// Stored high-score blocks come back from the preferences file, which may be damaged.
#include <cstddef>
#include <cstdint>

#include "platform/qx_highscore.h"
#include "platform/qx_shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QXGetAppInfo().highScoreTableVersion = 1;
  u16 fitting = size >= 64 ? static_cast<u16>(size / 32 - 2) : 0;
  for (u16 count : {fitting, static_cast<u16>(5)}) {
    auto table = QXCreateHighscoreTable(count, 0);
    if (table && QXHighscoreTableFromBlock(*table, data, size) == 0) {
      QXInsertHighscore(*table, 1234, u"Fuzz", 0);
      QXHighscoreTableToBlock(*table);
    }
  }
  return 0;
}
