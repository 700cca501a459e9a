// Shared by the storage fuzz targets: a temporary current folder to write database files into (the
// registry names no folder, so only the current folder is searched), and a resource source that
// answers from memory.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "host/host_settings.h"
#include "platform/qx_resource.h"
#include "platform/qx_shell.h"
#include "tests/platform/qx_memory_source.h"

inline void QXFuzzEnterSandbox() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  static char folder[] = "/tmp/qxfuzz-XXXXXX";
  if (!::mkdtemp(folder) || ::chdir(folder) != 0) std::abort();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::current_path("/tmp", ignored);
    std::filesystem::remove_all(folder, ignored);
  });
  HostSettings settings;
  settings.backend = HostBackend::Headless;
  settings.registryFile = std::string(folder) + "/no-registry.txt";
  HostSetSettings(settings);
  QXResetShell();
}

inline void QXFuzzWriteFile(const char* name, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(name, "wb");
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
