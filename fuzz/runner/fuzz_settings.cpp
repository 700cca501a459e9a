// Every fuzz target reads the host settings once, as the test programs do, in a folder of its own
// that is removed at exit.
#include <cstdlib>

#include "tests/qx_test_settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const std::filesystem::path folder = QXMakeTestFolder();
  if (folder.empty()) std::abort();
  QXLoadTestSettings(folder);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return 0;
}
