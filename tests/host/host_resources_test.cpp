#include "host/host_resources.h"

#include <gtest/gtest.h>

#include "platform/qx_alerts.h"

namespace {

TEST(HostResources, LoadStringCopiesWhatFitsAndAlwaysTerminates) {
  QXChar buffer[8];
  EXPECT_EQ(LoadString(nullptr, 7420, buffer, 8), 7);
  EXPECT_EQ(QXString(buffer), u"Glimmer");
  EXPECT_EQ(LoadString(nullptr, 7420, buffer, 1), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(LoadString(nullptr, 9999, buffer, 8), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(LoadString(nullptr, 0x10000 + 7420, buffer, 8), 0);
}

TEST(HostResources, TablesHoldUniqueIdsAndWellFormedAlerts) {
  for (size_t i = 0; i < HostStringTable().size(); ++i) {
    for (size_t j = i + 1; j < HostStringTable().size(); ++j) {
      EXPECT_NE(HostStringTable()[i].id, HostStringTable()[j].id) << HostStringTable()[i].id;
    }
  }
  // Every alert text shows, except 4007, whose text has three fields only and so shows nothing.
  for (u16 id : {1011, 4005, 4006, 4008, 4009, 4022}) {
    QXAlertText alert{};
    EXPECT_TRUE(QXParseAlertText(HostFindString(id), alert)) << id;
  }
  QXAlertText alert{};
  EXPECT_FALSE(QXParseAlertText(HostFindString(4007), alert));
  for (const HostMenuBarResource& bar : HostMenuBarTable()) {
    for (const HostMenuBarKey& key : bar.keys) EXPECT_NE(HostFindString(key.stringId), nullptr) << bar.id;
  }
  EXPECT_NE(LoadAccelerators(nullptr, 11), nullptr);
  EXPECT_NE(HostFindMenuBar(7800), nullptr);
}

}  // namespace
