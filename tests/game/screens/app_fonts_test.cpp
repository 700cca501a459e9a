/*
 * Checks the text metrics that a font manager reads from the current layout, the helpers that turn
 * times, numbers and names into display text, and the step count behind the loading bar. No
 * program is started: font managers and load screens are built on a null pointer, and a bare
 * application object only supplies the layouts. The layout in use is the global LayoutTable, so it
 * is set before the metrics are read.
 */
#include "game/world/app_fonts.h"

#include <gtest/gtest.h>

#include "framework/qxf_application.h"
#include "game/screens/app_application.h"
#include "game/screens/app_load_screen.h"

namespace {

TEST(AppFontManager, MetricsComeFromTheLayoutTable) {
  CAppApplication application;
  for (u16 screen : {APP_SCREEN_SQUARE, APP_SCREEN_WIDE}) {
    LayoutTable = application.selectLayout(screen);
    CAppFontManager fonts(nullptr);
    struct Case {
      u16 font;
      i16 gap, margin, height, spacing, space;
    } cases[] = {{100, 1, 1, 13, -1, 5}, {200, 1, 1, 13, -1, 5}, {274, 1, 1, 6, 0, 1},
                 {294, 1, 1, 13, 0, 5},  {0, 1, 1, 13, -1, 5}};
    for (const Case& c : cases) {
      EXPECT_EQ(fonts.getLineGap(c.font), c.gap) << c.font;
      EXPECT_EQ(fonts.getTextMargin(c.font), c.margin) << c.font;
      EXPECT_EQ(fonts.getLineHeight(c.font), c.height) << c.font;
      EXPECT_EQ(fonts.getCharSpacing(c.font), c.spacing) << c.font;
      EXPECT_EQ(fonts.getSpaceWidth(c.font), c.space) << c.font;
    }
  }
  // The global outlives this test and its application, so it is emptied to leave no layout behind
  // for later tests.
  LayoutTable = {};
}

TEST(AppTextHelpers, FormatTime) {
  struct Case {
    i32 hundredths;
    const char16_t* text;
  } cases[] = {{0, u"0:00"},        {6500, u"1:05"},       {59999, u"9:59"},  {6000, u"1:00"},
               {360000, u"1:00:00"}, {366000, u"1:01:00"}, {99, u"0:00"},     {60000, u"10:00"}};
  // Fractions are cut, not rounded: 59999 is 599.99 s and gives 9:59. The hour field appears from
  // 360000 on.
  for (const Case& c : cases) {
    QXChar text[16];
    AppFormatTime(text, 16, c.hundredths);
    EXPECT_EQ(QXString(text), c.text) << c.hundredths;
  }
  // 366000 is 1:01:00 in full; four places hold three characters and the terminator.
  QXChar small[4];
  AppFormatTime(small, 4, 366000);
  EXPECT_EQ(QXString(small), u"1:0") << "cut to the buffer";
}

TEST(AppTextHelpers, NumbersModesAndUpperCase) {
  QXChar text[12];
  // The longest i32 text has 11 characters and fills the 12 places with its terminator.
  AppFormatNumber(text, 12, -2147483647 - 1);
  EXPECT_EQ(QXString(text), u"-2147483648");
  AppFormatNumber(text, 12, 0);
  EXPECT_EQ(QXString(text), u"0");
  EXPECT_EQ(AppModeIndex(1), 0);
  EXPECT_EQ(AppModeIndex(2), 1);
  EXPECT_EQ(AppModeIndex(3), 2);
  EXPECT_EQ(AppModeIndex(4), 0) << "the sandbox shares the slot of mode 1";
  EXPECT_EQ(AppModeIndex(0), 0);
  QXChar name[] = u"abz\u00e9Ax-q";
  // The count of 7 ends at the hyphen, so the q after it stays small.
  AppUpperCaseAscii(name, 7);
  EXPECT_EQ(QXString(name), u"ABZ\u00c9AX-q");
  QXChar titles[] = u"Desaf\u00edo, mis r\u00e9cords, d\u00e9fi, \u0153uf";
  AppUpperCaseAscii(titles, static_cast<i32>(sizeof titles / sizeof titles[0]));
  EXPECT_EQ(QXString(titles), u"DESAF\u00cdO, MIS R\u00c9CORDS, D\u00c9FI, \u0152UF");
  AppUpperCaseAscii(name, 0);
  AppUpperCaseAscii(nullptr, 3);
}

TEST(AppLoadScreen, BarFollowsTheSteps) {
  CAppLoadScreen empty(nullptr);
  EXPECT_EQ(empty.percent(), 100) << "no steps: the bar is full";
  CAppLoadScreen screen(nullptr);
  screen.addSteps(70);
  screen.addSteps(9);
  EXPECT_EQ(screen.percent(), 0);
  // 40 of 79 steps are 50.6 percent, cut to 50; the next 50 overshoot the total and the bar stays
  // at 100.
  for (int i = 0; i < 40; ++i) screen.step();
  EXPECT_EQ(screen.percent(), 50);
  for (int i = 0; i < 50; ++i) screen.step();
  EXPECT_EQ(screen.percent(), 100);
  EXPECT_FALSE(screen.isOpen());
  EXPECT_EQ(screen.open(), -50) << "no application";
}

}  // namespace
