// Preference blocks as stored: the platform's two blocks and a checked block, from the input's bytes.
#include "fuzz/qx_storage_fuzz.h"
#include "platform/qx_prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QXFuzzEnterSandbox();
  QXOpenPreferences();
  const size_t third = size / 3;
  QXWritePreferences(QX_PREFS_ID_PLATFORM, 0, data, static_cast<u32>(third));
  QXWritePreferences(QX_PREFS_ID_PLATFORM, 1, data + third, static_cast<u32>(third));
  QXWritePreferences(0x7072, 1, data + 2 * third, static_cast<u32>(size - 2 * third));
  QXReadPlatformPrefs();
  std::vector<u8> buffer(size - 2 * third + 1);
  QXReadPreferences(0x7072, 1, buffer.data(), static_cast<u32>(size - 2 * third), 1);
  QXReadPreferences(0x7072, 1, buffer.data(), static_cast<u32>(buffer.size()), 1);
  QXWritePlatformPrefs();
  QXClosePreferences();
  return 0;
}
