/*
 * Checks the text of a year range and the battery answers on a machine without a battery. The
 * current year is read from the local clock, so the expectations follow it.
 */
#include "framework/qxf_utils_system.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QXFFormatYearRange, GivesTheYearAloneOrARangeToThisYear) {
  QXDateTime now{};
  QXFGetLocalTime(&now);
  QXChar year[QXF_INT_TEXT_SIZE];
  QXFIntToStr(year, std::size(year), now.year);
  const std::u16string yearText(year);

  QXChar out[16];
  EXPECT_EQ(std::u16string(QXFFormatYearRange(out, std::size(out), year)), yearText);
  // The closing year keeps only its last two digits: 1999 and 2024 would give "1999-24".
  EXPECT_EQ(std::u16string(QXFFormatYearRange(out, std::size(out), u"1999")), u"1999-" + yearText.substr(2));
  // Room for five characters and the zero, so the text is cut right after the dash.
  QXChar tight[6];
  EXPECT_EQ(std::u16string(QXFFormatYearRange(tight, std::size(tight), u"1999")), u"1999-");
}

TEST(QXFBattery, ADesktopWithoutABatteryIsNotChargingAndReportsOnePercent) {
  QXBatteryStatus status{};
  QXFGetBatteryStatus(&status);
  EXPECT_EQ(status.status, 5u);
  EXPECT_EQ(QXFIsCharging(), 0);
  EXPECT_EQ(QXFGetBatteryPercent(), 1);
}

}  // namespace
