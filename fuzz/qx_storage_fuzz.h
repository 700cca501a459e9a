// Shared by the storage fuzz targets: database files are written into the save folder that the host
// settings name, which the shell's key finds, and a resource source answers from memory.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_settings.h"
#include "platform/qx_resource.h"
#include "platform/qx_shell.h"
#include "tests/platform/qx_memory_source.h"

inline void QXFuzzEnterSandbox() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  std::filesystem::create_directories(HostGetSettings().saveDir);
  constexpr std::u16string_view kKey = u"Software\\Fuzz";
  kKey.copy(QXGetShellState().keyTextA, kKey.size());
}

inline void QXFuzzWriteFile(const char* name, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen((HostGetSettings().saveDir + "/" + name).c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// Looks every string id up that the input names (its 16-bit words), and a few fixed ones.
inline void QXFuzzFindStrings(CQXResourceManager& manager, const uint8_t* data, size_t size) {
  std::vector<u16> ids = {0, 1, 5, 100, 0xFFFF};
  for (size_t i = 0; i + 1 < size && ids.size() < 64; i += 2) ids.push_back(static_cast<u16>((data[i] << 8) | data[i + 1]));
  for (u16 id : ids) {
    if (QXResource* r = manager.findString(id)) {
      QXChar out[16];
      r->copyString(sizeof out / sizeof out[0], out);
      r->release();
      delete r;
    }
  }
}
