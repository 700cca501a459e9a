// The main of every test program: the host settings are read once (tests/qx_test_settings.h), the
// program's folder is removed at the end, and every test starts and ends with every layer the program
// links as a fresh process has it and with those settings in force.
#include <gtest/gtest.h>

#include "tests/qx_test_reset.h"
#include "tests/qx_test_settings.h"

namespace {

class FreshLayers : public ::testing::EmptyTestEventListener {
 public:
  FreshLayers() : settings_(HostGetSettings()) {}
  void OnTestStart(const ::testing::TestInfo&) override { reset(); }
  void OnTestEnd(const ::testing::TestInfo&) override { reset(); }

 private:
  void reset() {
    QXTestResetLayers();
    HostSetSettings(settings_);
  }
  HostSettings settings_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const std::filesystem::path folder = QXMakeTestFolder();
  if (folder.empty()) return 1;
  QXLoadTestSettings(folder);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshLayers);
  const int result = RUN_ALL_TESTS();
  QXTestResetLayers();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}
