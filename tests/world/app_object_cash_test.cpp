/*
 * Checks the money counter on its own, without a world: its limits, its flashing and its saved
 * record. Setting the money and flashing meet in one rule, that a new value ends a running flash.
 * The flash is driven by hand through update, with 10 hundredths passed for a frame.
 */
#include <gtest/gtest.h>

#include "base/qx_status.h"
#include "game/world/app_object_cash.h"
#include "tests/world/app_world_records.h"

namespace {

TEST(Cash, ValueStopsAtTheMaximumAndIgnoresNegatives) {
  CCash cash;
  cash.resetTo(9999000);
  // 9999000 + 2000 is 10001000, which is cut to 9999999; the -1 after it must leave that value
  // alone.
  cash.setValue(cash.getValue() + 2000);
  EXPECT_EQ(cash.getValue(), 9999999);
  cash.setValue(-1);
  EXPECT_EQ(cash.getValue(), 9999999);
  cash.setValue(0);
  EXPECT_EQ(cash.getValue(), 0);
}

TEST(Cash, FlashTogglesEveryTwentyAndEndsShown) {
  CCash cash;
  cash.resetTo(10);
  cash.flash();
  std::vector<bool> hidden;
  for (i32 t = 0; t < 15; ++t) {
    cash.update(10);
    hidden.push_back(cash.isHidden());
  }
  // The toggle runs out below 0: every third frame of 10 hundredths, until 140 have passed.
  EXPECT_EQ(hidden, (std::vector<bool>{false, false, true, true, true, false, false, false, true, true, true, false,
                                       false, false, false}));
  EXPECT_EQ(cash.getFlashTime(), 0);
}

TEST(Cash, FlashRestartsAndSettingTheMoneyStopsIt) {
  CCash cash;
  cash.flash();
  for (i32 t = 0; t < 3; ++t) cash.update(10);
  ASSERT_TRUE(cash.isHidden());
  cash.flash();
  EXPECT_EQ(cash.getFlashTime(), CASH_FLASH_TIME);
  cash.setValue(5);
  EXPECT_EQ(cash.getFlashTime(), 0);
  EXPECT_FALSE(cash.isHidden());
}

TEST(Cash, RecordHoldsTheValueOnly) {
  CCash cash;
  cash.resetTo(123456);
  cash.flash();
  const std::vector<u8> bytes = app_world::WriteRecord(cash);
  // 123456 is 0x0001E240, stored with the high byte first.
  EXPECT_EQ(bytes, (std::vector<u8>{0x00, 0x01, 0xE2, 0x40}));
  CCash copy;
  copy.flash();
  ASSERT_EQ(app_world::ReadRecord(copy, bytes), QX_OK);
  EXPECT_EQ(copy.getValue(), 123456);
  EXPECT_EQ(copy.getFlashTime(), 0);
}

}  // namespace
