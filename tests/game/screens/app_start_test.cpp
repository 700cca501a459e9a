// The real program on the real asset pack: start-up to the first frame, the throttle and shut-down.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/qxf_controls.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_highscores.h"
#include "game/screens/app_minimise.h"
#include "game/screens/app_tag_factories.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_preferences.h"
#include "host/headless/headless_hooks.h"
#include "platform/qx_window.h"
#include "tests/game/app_stand.h"

#include "app_blob_names.h"

namespace {

// Drives the whole application through start-up, running frames and shut-down, and checks the
// state it leaves. A test brings the program up with Start(), reaches it through App() and moves
// it on with RunFrames() or RunFor(). Settings that start-up depends on, such as the device or the
// screen size, are changed before Start(). ASSERT checks guard what later lines dereference, while
// EXPECT checks let a test report several differences at once.
class AppStart : public AppStand {};

TEST_F(AppStart, StartsOnTheRealPackAndDrawsTheFirstFrame) {
  ASSERT_EQ(Start(), 0);
  CAppApplication* app = App();
  ASSERT_NE(app, nullptr);
  EXPECT_TRUE(app->isInitialised());
  EXPECT_EQ(app->getLoadScreen(), nullptr) << "the load screen exists only during start-up";
  ASSERT_NE(app->preferences(), nullptr);
  EXPECT_EQ(app->preferences()->getUserCount(), 0);
  ASSERT_NE(app->highscores(), nullptr);
  EXPECT_EQ(app->highscores()->tableCount(), 8);
  EXPECT_NE(app->getFonts(), nullptr);
  EXPECT_NE(app->getMinimise(), nullptr);
  EXPECT_NE(FindForm(APP_FORM_USER), nullptr) << "the user form lies at the bottom";
  EXPECT_EQ(Forms()->formAt(0)->formId, APP_FORM_USER);
  EXPECT_GT(HostHeadlessPresentCount(), 0u);
  EXPECT_EQ(Stop(), 0);
}

TEST_F(AppStart, RestorableClassesAreRegisteredAfterTheWidgets) {
  ASSERT_EQ(Start(), 0);
  TagFactoryList& tags = App()->getTagRegistry();
  EXPECT_EQ(tags.count(), 13u + AppTagFactories().size());
  // The unique_ptr takes ownership of the created object. A null result would also fail the
  // dynamic_cast check below, so that one check covers both a missing tag and a wrong class.
  std::unique_ptr<CQXFObject> user(tags.createFromTag("frmuser"));
  EXPECT_NE(dynamic_cast<CAppUserForm*>(user.get()), nullptr);
  std::unique_ptr<CQXFObject> none(tags.createFromTag("frmnone"));
  EXPECT_EQ(none, nullptr);
}

TEST_F(AppStart, TheLoadScreenDrawsAfterEveryStep) {
  // The bound below comes to 73 presents. It is a minimum, so further frames do not fail the test.
  ASSERT_EQ(Start(), 0);
  // From the layout on: 4 framework steps, 66 preload groups, the fonts, high scores and preferences.
  EXPECT_GE(HostHeadlessPresentCount(), 4u + 66u + 3u);
}

TEST_F(AppStart, ShutDownKeepsRecordsAndScoresForTheNextStart) {
  ASSERT_EQ(Start(), 0);
  App()->preferences()->submitBestRecord(2, 3, u"Mira", 77);
  ASSERT_GE(App()->highscores()->insertScore(1, 5000, u"Mira", 0), 0);
  EXPECT_EQ(Stop(), 0);
  // Stop() has to come first so that shut-down can store the data; the values read after the
  // second Start() then come from storage.
  ResetAll();
  ASSERT_EQ(Start(), 0);
  QXChar holder[APP_NAME_SIZE];
  // Starts at 0 so that the 77 checked below can only have been written by getBestRecord().
  i16 value = 0;
  App()->preferences()->getBestRecord(2, 3, holder, &value);
  EXPECT_EQ(value, 77);
  EXPECT_EQ(QXString(holder), u"Mira");
  EXPECT_EQ(App()->highscores()->entry(1, 0)->score, 5000u);
}

TEST_F(AppStart, LateGlyphsOfTheLargeFontsLieInTheirOwnRange) {
  ASSERT_EQ(Start(), 0);
  CQXFFontManager& fonts = *App()->getFonts();
  // The second argument is the font's first glyph, and ordinary results are that base plus the
  // glyph's place: 'z' gives 100 + 78 = 178, and '5' in the font at 274 gives 274 + 31 = 305.
  EXPECT_EQ(fonts.glyphIndex(u'A', 100), 100);
  EXPECT_EQ(fonts.glyphIndex(u'z', 100), 178);
  EXPECT_EQ(fonts.glyphIndex(u'\u00df', 0), 3143) << "glyph 143 of font 0";
  EXPECT_EQ(fonts.glyphIndex(u'\u00ee', 100), 3154) << "the first of the two places, glyph 108";
  EXPECT_EQ(fonts.glyphIndex(u'\u0153', 200), 3263) << "the last glyph of the small font";
  EXPECT_EQ(fonts.glyphIndex(u'5', 274), 305);
  EXPECT_EQ(fonts.glyphIndex(u'~', 100), QX_NONE);
}

TEST_F(AppStart, IdleScreensSlowDownAfterTwentyFiveFrames) {
  ASSERT_EQ(Start(), 0);
  // Clears whatever start-up counted, so the 24 frames below end exactly one short of the limit.
  App()->setIdleFrames(0);
  RunFrames(24);
  EXPECT_EQ(App()->getIdleFrames(), 24u);
  EXPECT_EQ(QXGetFrameInterval(), 2);
  RunFrames(1);
  EXPECT_EQ(App()->getIdleFrames(), 25u);
  EXPECT_EQ(QXGetFrameInterval(), 10);
  // The count stops at 25 instead of running on to 28.
  RunFrames(3);
  EXPECT_EQ(App()->getIdleFrames(), 25u);
  App()->setIdleFrames(0);
  RunFrames(1);
  EXPECT_EQ(QXGetFrameInterval(), 2);
}

// The keys of each control, in ascending order, on the first start (no stored key map).
std::vector<std::vector<u16>> ControlKeys(CAppApplication& app) {
  std::vector<std::vector<u16>> all;
  // This order fixes the order of the result, so the expected lists must run up, down, left,
  // right, action.
  for (u32 control : {QX_BUTTON_UP, QX_BUTTON_DOWN, QX_BUTTON_LEFT, QX_BUTTON_RIGHT, QX_BUTTON_ACTION}) {
    u16 keys[8] = {};
    const u32 count = app.getControls()->manager()->getKeysForButton(control, 8, keys);
    // Copies just the count keys reported; the rest of the buffer is zero filler.
    all.emplace_back(keys, keys + count);
  }
  return all;
}

TEST_F(AppStart, DefaultKeysAreTheArrowsAndEnter) {
  ASSERT_EQ(Start(), 0);
  const std::vector<std::vector<u16>> expected = {{VK_UP}, {VK_DOWN}, {VK_LEFT}, {VK_RIGHT}, {VK_RETURN}};
  EXPECT_EQ(ControlKeys(*App()), expected);
}

TEST_F(AppStart, ASmartphoneAlsoSteersWithTheDigits) {
  Settings().device = HostDevice::Smartphone;
  ASSERT_EQ(Start(), 0);
  // The arrows' and Enter's key codes are lower than the digits', so the digit comes second in
  // each ascending pair.
  const std::vector<std::vector<u16>> expected = {
      {VK_UP, '2'}, {VK_DOWN, '8'}, {VK_LEFT, '4'}, {VK_RIGHT, '6'}, {VK_RETURN, '5'}};
  EXPECT_EQ(ControlKeys(*App()), expected);
}

TEST_F(AppStart, MinimiseAreaSitsAtTheTopRight) {
  ASSERT_EQ(Start(), 0);
  const auto* minimise = static_cast<const CAppMinimise*>(App()->getMinimise());
  const i16 width = App()->getGraphics()->blobWidth(BLOB_MINIMISE);
  // One column stays free at the right edge: a blob 20 wide would start at 299 and end at 318.
  EXPECT_EQ(minimise->rect().x, 320 - 1 - width);
  EXPECT_EQ(minimise->rect().y, 1);
  EXPECT_EQ(minimise->rect().width, width);
}

TEST_F(AppStart, ATinyScreenIsRefusedAfterStartUp) {
  Settings().screenWidth = 176;
  Settings().screenHeight = 220;
  // The result is not checked here, because the refusal is judged by the program having ended and
  // by its message box.
  Start();
  RunFor(1000);
  EXPECT_FALSE(Running());
  // Must stop the test when the list is empty, since front() below needs an element.
  ASSERT_FALSE(HostHeadlessMessageBoxes().empty());
  EXPECT_NE(HostHeadlessMessageBoxes().front().text.find(u"screen resolution"), QXString::npos);
}

}  // namespace
