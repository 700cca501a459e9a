/*
 * Checks the host's string lookup and resource tables: copying a string into a buffer of limited
 * size, then walking the tables for ids that clash and menu bar keys whose string does not exist.
 */
#include "host/host_resources.h"

#include <gtest/gtest.h>

namespace {

TEST(HostResources, LoadStringCopiesWhatFitsAndAlwaysTerminates) {
  QXChar buffer[8];
  EXPECT_EQ(LoadString(nullptr, 7420, buffer, 8), 7);
  EXPECT_EQ(QXString(buffer), u"Glimmer");
  EXPECT_EQ(LoadString(nullptr, 7420, buffer, 1), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(LoadString(nullptr, 9999, buffer, 8), 0);
  EXPECT_EQ(buffer[0], 0);
  // Ids do not wrap at 16 bits: cut to its low word this one would be 7420 and find the string.
  EXPECT_EQ(LoadString(nullptr, 0x10000 + 7420, buffer, 8), 0);
}

TEST(HostResources, TablesHoldUniqueIdsAndMenuBarsFindTheirStrings) {
  for (size_t i = 0; i < HostStringTable().size(); ++i) {
    for (size_t j = i + 1; j < HostStringTable().size(); ++j) {
      EXPECT_NE(HostStringTable()[i].id, HostStringTable()[j].id) << HostStringTable()[i].id;
    }
  }
  for (const HostMenuBarResource& bar : HostMenuBarTable()) {
    for (const HostMenuBarKey& key : bar.keys) EXPECT_NE(HostFindString(key.stringId), nullptr) << bar.id;
  }
  EXPECT_NE(LoadAccelerators(nullptr, 11), nullptr);
  EXPECT_NE(HostFindMenuBar(7800), nullptr);
}

}  // namespace
