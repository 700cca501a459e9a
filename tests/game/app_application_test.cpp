/*
 * Checks how the game plugs into the platform: the values it fills in, the screen modes it offers,
 * the scalers and layout table chosen for a screen type, and the hooks that lead the platform to
 * them. Selecting a layout sets the state that the world and screen conversions then use, so these
 * tests select before converting. The last test goes through the platform's own start and stop and
 * so changes process-wide state, which it resets at its end.
 */
#include "game/screens/app_application.h"

#include <gtest/gtest.h>

#include "game/screens/app_application_layout.h"
#include "platform/qx_screen_mode.h"
#include "platform/qx_shell.h"
#include "tests/framework/qxf_graphics_modes.h"

namespace {

TEST(AppFillAppInfo, FillsTheGamesValuesAndLeavesTheRest) {
  QXAppInfo info{};
  // Two fields are set beforehand: the creator must be overwritten, while the dialog hook must
  // survive the call.
  info.creator = QXFourCC("QxZZ");
  info.dialogHook = QXDialogFullScreenHook;
  EXPECT_EQ(AppFillAppInfo(info), 0);
  EXPECT_EQ(info.title, 7420);
  EXPECT_EQ(info.className, 7421);
  EXPECT_EQ(info.keyTextA, 7423);
  EXPECT_EQ(info.keyTextB, 7422);
  EXPECT_EQ(info.icon, 10);
  EXPECT_EQ(info.accelerators, 11);
  EXPECT_EQ(info.menuBar, 7800);
  EXPECT_EQ(info.creator, QXFourCC("QxGD"));
  EXPECT_EQ(info.blobMapSize, 4000);
  EXPECT_EQ(info.blobSetSlots, 150);
  EXPECT_EQ(info.planeTableSize, 20);
  EXPECT_EQ(info.borderColourIndex, 255);
  EXPECT_EQ(info.scoreDivisor, 1);
  EXPECT_EQ(info.highScoreTableVersion, 1);
  EXPECT_EQ(info.highScoreEncodingVersion, 0);
  EXPECT_EQ(info.startupFolder[0], 0);
  EXPECT_EQ(info.menuBarCallback, nullptr);
  EXPECT_EQ(info.dialogHook, QXDialogFullScreenHook);
}

TEST(CAppApplication, OffersBothScreensOnADisplayThatCannotRotate) {
  CAppApplication application;
  EXPECT_EQ(application.getType(), QXF_TYPE_APPLICATION);
  EXPECT_EQ(application.getParent(), nullptr);
  const QXFScreenMode* modes = nullptr;
  // Stops the test on a wrong count, since the checks below index the returned array.
  ASSERT_EQ(application.getScreenModes(&modes), 2);
  EXPECT_EQ(modes[0].modeId, 67);
  EXPECT_EQ(modes[0].width, 240);
  EXPECT_EQ(modes[0].height, 240);
  EXPECT_EQ(modes[1].modeId, 69);
  EXPECT_EQ(modes[1].width, 320);
  EXPECT_EQ(modes[1].height, 240);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(modes[i].depth, 16);
    EXPECT_EQ(modes[i].device, 0);
  }
}

TEST(CAppApplication, SelectLayoutInstallsEachScreensScalers) {
  struct Case {
    u16 type;
    i32 xFactor;
    i32 yFactor;
    const i16* table;
  };
  // Factors are world units per pixel. Type 69 alone gets the wide table; types 73 and 0 get 128
  // on both axes with the square table.
  const Case cases[] = {
      {65, 117, 94, kAppLayoutSquare}, {67, 86, 86, kAppLayoutSquare},   {68, 86, 64, kAppLayoutSquare},
      {69, 64, 86, kAppLayoutWide},    {70, 64, 64, kAppLayoutSquare},   {71, 64, 43, kAppLayoutSquare},
      {72, 43, 64, kAppLayoutSquare},  {74, 43, 32, kAppLayoutSquare},   {75, 32, 43, kAppLayoutSquare},
      {73, 128, 128, kAppLayoutSquare}, {0, 128, 128, kAppLayoutSquare},
  };
  for (const Case& c : cases) {
    // A new object for each case, so that scalers left by the previous type cannot make a check
    // pass.
    CAppApplication application;
    // Compares addresses: the result must refer to the table itself, not to a copy.
    EXPECT_EQ(application.selectLayout(c.type).data(), c.table) << c.type;
    EXPECT_EQ(application.toWorldX(10), 10 * c.xFactor) << c.type;
    EXPECT_EQ(application.toWorldY(10), 10 * c.yFactor) << c.type;
    // The last world unit of a pixel still belongs to it: with factor 86, 945 / 86 gives 10.
    EXPECT_EQ(application.toScreenX(10 * c.xFactor + c.xFactor - 1), 10) << c.type;
    EXPECT_EQ(application.toScreenY(10 * c.yFactor), 10) << c.type;
  }
}

TEST(CAppApplication, WideScreenRoundsNegativeWorldXDown) {
  CAppApplication application;
  application.selectLayout(69);
  EXPECT_EQ(application.toWorldX(320), 20480);
  EXPECT_EQ(application.toScreenX(20479), 319);
  // The axes differ here: x has factor 64 and rounds down to -1, while y has factor 86 and rounds
  // toward zero.
  EXPECT_EQ(application.toScreenX(-1), -1);
  EXPECT_EQ(application.toScreenY(-1), 0);
  // Selecting again on the same object must replace both scalers; x now uses 86, and 240 * 86 =
  // 20640.
  application.selectLayout(67);
  EXPECT_EQ(application.toWorldX(240), 20640);
  EXPECT_EQ(application.toScreenX(20639), 239);
}

TEST(AppLayout, TablesHoldTheScreensValues) {
  struct Case {
    size_t index;
    i16 square;
    i16 wide;
  };
  // The wide table is not the square one scaled by 320 / 240: index 252 would then hold 262, not
  // 280, and index 69 is the same in both.
  const Case cases[] = {{0, 15, 20}, {69, -17, -17}, {166, 240, 320}, {235, 235, 313}, {236, 5, 7},
                        {252, 197, 280}, {389, 240, 320}, {391, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(kAppLayoutSquare[c.index], c.square) << c.index;
    EXPECT_EQ(kAppLayoutWide[c.index], c.wide) << c.index;
  }
}

TEST(AppHooks, InstallTheGamesFillerAndFactory) {
  // Must come first, as the calls below reach the game's filler and factory through the installed
  // hooks.
  QXInstallAppHooks(AppHooks());
  QXAppInfo info{};
  EXPECT_EQ(QXDefaultAppParameters(&info), 0);
  EXPECT_EQ(info.title, 7420);
  EXPECT_EQ(AppOnFirstRun(), 2);
  EXPECT_EQ(QXAppOnError(-9), 2u);
  QXFTestAddScreenModes();
  ASSERT_EQ(QXAppStart(), 0);
  // The cast succeeds only if the factory made the game's own application class.
  EXPECT_NE(dynamic_cast<CAppApplication*>(QXGetApplication()), nullptr);
  EXPECT_EQ(QXAppStop(), 0);
  // Empty hooks and a reset resource manager keep this test's set-up from reaching later tests in
  // the same process.
  QXInstallAppHooks(QXAppHooks{});
  QXGetResourceManager().reset();
}

}  // namespace
