/*
 * Checks what the application hands to the platform and the screens: its start-up values, the
 * default key map, the screen modes on offer, the coordinate scalers and the layout tables. The
 * tests call the functions directly on objects they build themselves, without starting the
 * application. selectLayout() comes before any scaling, because it returns the table for a screen
 * type and also sets the factors that the toWorld and toScreen calls on that object then use. The
 * modes on offer depend on the host's settings instead, so one test changes those before it builds
 * its application. The last test compares both layout tables, entry by entry, with a list kept as
 * text.
 */
#include "game/screens/app_application.h"

#include <gtest/gtest.h>

#include "game/world/app_layout.h"
#include "host/host_input.h"
#include "host/host_settings.h"
#include "platform/qx_controls.h"
#include "platform/qx_screen_mode.h"
#include "platform/qx_shell.h"
#include <sstream>

namespace {

TEST(AppFillAppInfo, FillsTheGamesValuesAndLeavesTheRest) {
  QXAppInfo info{};
  // A creator other than the expected one, so that the check below passes only if the function
  // overwrites the field.
  info.creator = QXFourCC("QxZZ");
  // The opposite case: the hook is set beforehand and must still be there afterwards, which shows
  // that the function does not clear the whole structure first.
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
  // This field and menuBarCallback were already zero from info{}, and must still be so after the
  // call.
  EXPECT_EQ(info.startupFolder[0], 0);
  EXPECT_EQ(info.menuBarCallback, nullptr);
  EXPECT_EQ(info.dialogHook, QXDialogFullScreenHook);
}

// Up and down always; left, right and Enter when the manager says the arrows play, the first three
// application keys in their place when it does not.
TEST(AppSetDefaultKeys, AsksTheManagerWhetherTheArrowsPlay) {
  // Answering 0 here is what makes AppSetDefaultKeys() choose the application keys; the plain
  // manager in the other case gets the arrows and Enter.
  struct NoArrows : QXWindowsControlsManager {
    i32 returnsOne() override { return 0; }
  };
  QXWindowsControlsManager arrows;
  NoArrows appKeys;
  struct Case {
    QXWindowsControlsManager& manager;
    // The first three are the keys expected to play; unused is a key from the other set, which
    // must stay without a button.
    u32 left, right, action, unused;
  };
  const Case cases[] = {{arrows, VK_LEFT, VK_RIGHT, VK_RETURN, VK_APP1},
                        {appKeys, VK_APP1, VK_APP2, VK_APP3, VK_LEFT}};
  for (const Case& c : cases) {
    // Unbinds the key first, so that the last check in the loop sees only what AppSetDefaultKeys()
    // does, not a binding the manager already had.
    c.manager.setKey(c.unused, QX_NO_BUTTON);
    EXPECT_EQ(AppSetDefaultKeys(c.manager), 0);
    EXPECT_EQ(c.manager.mapEntry(VK_UP), QX_BUTTON_UP);
    EXPECT_EQ(c.manager.mapEntry(VK_DOWN), QX_BUTTON_DOWN);
    EXPECT_EQ(c.manager.mapEntry(c.left), QX_BUTTON_LEFT);
    EXPECT_EQ(c.manager.mapEntry(c.right), QX_BUTTON_RIGHT);
    EXPECT_EQ(c.manager.mapEntry(c.action), QX_BUTTON_ACTION);
    EXPECT_EQ(c.manager.mapEntry(c.unused), QX_NO_BUTTON);
  }
}

TEST(CAppApplication, OffersBothScreensOnADisplayThatCannotRotate) {
  CAppApplication application;
  EXPECT_EQ(application.getType(), QXF_TYPE_APPLICATION);
  EXPECT_EQ(application.getParent(), nullptr);
  const QXFScreenMode* modes = nullptr;
  // The call returns the number of modes and points modes at them. The assertion ends the test on
  // any other count, so modes[1] is not read unless there are two.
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

TEST(CAppApplication, OffersOnlyTheWideScreenOnADisplayThatCanRotate) {
  // Keeps the values found on entry, while only the copy is altered; the last line of the test
  // hands these back to the host.
  HostSettings settings = HostGetSettings();
  HostSettings rotatable = settings;
  rotatable.rotatable = true;
  // Set before the application is built and asked, so the rotatable display is in place whenever
  // the settings are read. The square mode 67 must then drop out, leaving 69 as the first and only
  // entry.
  HostSetSettings(rotatable);
  CAppApplication application;
  const QXFScreenMode* modes = nullptr;
  ASSERT_EQ(application.getScreenModes(&modes), 1);
  EXPECT_EQ(modes[0].modeId, 69);
  HostSetSettings(settings);
}

// Types 67 and 69 have a table and factors of their own. The other types tried, 0 included, get an
// empty table and 128 on both axes, so scaling works for a screen without a layout too.
TEST(CAppApplication, SelectLayoutInstallsEachScreensScalers) {
  struct Case {
    u16 type;
    i32 xFactor;
    i32 yFactor;
    const i16* table;
  };
  const Case cases[] = {
      {67, 86, 86, kAppLayoutSquare.data()}, {69, 64, 86, kAppLayoutWide.data()}, {65, 128, 128, nullptr},
      {68, 128, 128, nullptr},               {70, 128, 128, nullptr},             {0, 128, 128, nullptr},
  };
  for (const Case& c : cases) {
    CAppApplication application;
    const std::span<const i16> table = application.selectLayout(c.type);
    // An empty span is compared as nullptr, so the check does not depend on what data() gives for
    // it.
    EXPECT_EQ(table.empty() ? nullptr : table.data(), c.table) << c.type;
    EXPECT_EQ(application.toWorldX(10), 10 * c.xFactor) << c.type;
    EXPECT_EQ(application.toWorldY(10), 10 * c.yFactor) << c.type;
    // Takes the last world unit that still belongs to column 10. With factor 86 that is 860 + 85 =
    // 945, and 945 / 86 gives 10; with factor 64 it is 640 + 63 = 703, again 10.
    EXPECT_EQ(application.toScreenX(10 * c.xFactor + c.xFactor - 1), 10) << c.type;
    EXPECT_EQ(application.toScreenY(10 * c.yFactor), 10) << c.type;
  }
}

// Positive values come out the same with a shift or a division, so only the negative ones tell
// them apart. On screen 69, -1 shifted right by 6 stays -1 across, while -1 / 86 gives 0 down.
// Code that tests for a point left of or above the screen has to allow for this difference.
TEST(CAppApplication, ScalersRoundAsEachScreenDivides) {
  CAppApplication application;
  application.selectLayout(69);
  EXPECT_EQ(application.toWorldX(320), 20480);
  EXPECT_EQ(application.toScreenX(20479), 319);
  EXPECT_EQ(application.toScreenX(-1), -1) << "a shift rounds towards minus infinity";
  EXPECT_EQ(application.toScreenY(-1), 0) << "a division by 86 rounds towards zero";
  // Selecting again on the same object replaces both scalers. Across is now a division by 86 as
  // well: 20639 / 86 gives 239, the last column, and -1 gives 0 where it gave -1 before.
  application.selectLayout(67);
  EXPECT_EQ(application.toWorldX(240), 20640);
  EXPECT_EQ(application.toScreenX(20639), 239);
  EXPECT_EQ(application.toScreenX(-1), 0);
  // A type without a layout scales by 128 with a shift, so -1 stays -1 and 2 becomes 256.
  application.selectLayout(1);
  EXPECT_EQ(application.toScreenX(-1), -1);
  EXPECT_EQ(application.toWorldY(2), 256);
}

// Every entry the game's code reads, square value then wide value, as the screens were measured.
constexpr char kFixedEntries[] =
    "0: 15, 20; 5: 18, 20; 6: 212, 292; 13: 18, 18; 45: 2, 3; 46: 2, 3; 47: 92, 90; 48: 140, 138; "
    "49: 115, 116; 50: 49, 92; 51: 68, 68; 52: 74, 73; 53: 31, 32; 54: 80, 122; 56: 4, 4; 57: 5, 5; "
    "58: 4, 4; 59: 9, 9; 60: 9, 9; 61: 11, 11; 62: 11, 11; 63: 15, 15; 64: 2, 2; 65: 10, 10; "
    "66: 4, 4; 67: 7, 7; 68: -3, -3; 69: -17, -17; 70: -5, -5; 71: -13, -13; 72: 1, 1; 73: -5, -5; "
    "74: 4, 4; 75: 7, 7; 76: 4, 4; 77: -1, -1; 80: 8, 8; 81: 4, 4; 82: 5, 5; 83: 5, 5; 84: 6, 6; "
    "85: 6, 6; 86: 5, 5; 87: 4, 4; 88: 6, 6; 89: 9, 9; 90: 1, 1; 91: 6, 6; 92: 6, 6; 93: 4, 4; "
    "94: 3, 3; 95: 3, 3; 96: -5, -5; 97: 5, 5; 98: 3, 3; 99: 4, 4; 100: 4, 4; 101: 8, 8; 102: 2, 2; "
    "103: 5, 5; 104: 8, 8; 105: 4, 4; 106: -7, -7; 107: 3, 3; 108: 1, 1; 109: 8, 8; 110: 5, 5; "
    "111: 2, 2; 112: 6, 6; 113: 6, 6; 114: 0, 0; 115: 5, 5; 116: 4, 4; 117: 7, 7; 118: 0, 0; "
    "119: 5, 5; 120: 3, 3; 121: 7, 7; 122: 1, 1; 123: 7, 7; 124: 4, 4; 125: 7, 7; 126: 203, 271; "
    "127: 88, 88; 128: 213, 284; 129: 137, 145; 130: 14, 19; 165: 126, 126; 166: 240, 320; "
    "167: 47, 47; 168: 0, 0; 169: 23, 23; 170: 23, 30; 171: 140, 140; 172: 66, 93; 173: 123, 123; "
    "174: 107, 107; 175: 52, 52; 176: 12, 12; 177: 24, 24; 178: 68, 68; 179: 20, 20; 180: 145, 145; "
    "181: 89, 135; 182: -12, 0; 183: 6, 0; 184: -10, 0; 185: 0, 0; 186: -7, 0; 187: -7, 0; "
    "188: 40, 40; 189: 20, 20; 190: 100, 100; 191: 50, 75; 192: 54, 54; 193: 224, 304; 194: 168, 168; "
    "195: 8, 8; 196: 193, 264; 202: 2, 2; 203: 2, 2; 204: 30, 30; 205: -8, -8; 206: 22, 22; 207: 9, 9; 208: 30, 30; "
    "209: 1, 1; 210: 1, 1; 211: 2, 2; 212: 186, 260; 213: 160, 160; 214: 90, 120; 215: 160, 160; "
    "216: 29, 39; 217: 165, 165; 218: 67, 67; 219: 36, 82; 220: 87, 94; 221: 24, 35; 222: 72, 131; "
    "223: 58, 75; 224: 77, 79; 225: 82, 91; 226: 128, 128; 227: 35, 49; 228: 20, 20; 229: 225, 225; "
    "230: 5, 7; 231: 160, 160; 232: 34, 34; 233: 225, 225; 234: 37, 37; 235: 235, 313; 236: 5, 7; "
    "237: 47, 47; 238: 60, 80; 239: 94, 94; 240: 120, 160; 241: 188, 188; 242: 240, 320; 243: 37, 37; "
    "244: 0, 0; 245: 7, 9; 246: 23, 23; 247: 23, 23; 248: 2, 2; 249: 8, 8; 250: 44, 44; 251: 21, 21; "
    "252: 197, 280; 253: 1, 1; 254: 163, 217; 255: 136, 181; 256: 109, 145; 257: 82, 109; "
    "258: 55, 73; 259: 28, 37; 260: 1, 1; 261: 0, 0; 262: 0, 0; 266: 168, 162; 267: 40, 90; "
    "268: 168, 162; 269: 40, 90; 270: 56, 56; 271: 97, 97; 272: 4, 4; 273: 10, 28; 274: 10, 10; "
    "275: 8, 11; 300: 180, 180; 301: 218, 290; 302: 38, 45; 303: 4, 5; 304: 30, 30; 308: 20, 20; "
    "309: 240, 320; 310: 220, 220; 311: 0, 0; 327: 169, 173; 328: 181, 253; 329: 202, 212; 330: 0, 4; "
    "333: 185, 185; 334: 75, 106; 335: 183, 183; 336: 73, 103; 356: 1, 1; 357: 1, 1; 358: 1, 1; "
    "362: 37, 37; 364: 0, 0; 365: 0, 0; 369: 1, 1; 370: 1, 1; 371: 1, 1; 372: 0, 0; 373: 6, 6; "
    "374: 1, 1; 375: 1, 1; 376: 5, 5; 377: -1, -1; 378: 1, 1; 379: 1, 1; 380: 5, 5; 381: -1, -1; "
    "382: 1, 1; 383: 1, 1; 384: 5, 5; 385: -1, -1; 386: 13, 13; 388: 240, 240; 389: 240, 320; ";

// Each entry of the list reads as index, square value, wide value: "182: -12, 0" expects -12 in
// the square table and 0 in the wide one. Indexes left out of the list are not checked, so a new
// entry that the game reads needs a line there and a higher count below.
TEST(AppLayout, EveryFixedEntryHoldsItsScreensValue) {
  std::istringstream in(kFixedEntries);
  size_t index = 0;
  i32 square = 0;
  i32 wide = 0;
  char colon = 0, comma = 0, semicolon = 0;
  int checked = 0;
  // The stream skips blanks, and the loop ends when no further entry can be read in full. The
  // separators are read only to step over them; their characters are not compared.
  while (in >> index >> colon >> square >> comma >> wide >> semicolon) {
    // Must come before the lookups, since the index comes from the text and would otherwise read
    // past the tables if mistyped.
    ASSERT_LT(index, APP_LAYOUT_ENTRIES);
    EXPECT_EQ(kAppLayoutSquare[index], square) << index;
    EXPECT_EQ(kAppLayoutWide[index], wide) << index;
    ++checked;
  }
  // A malformed entry ends the loop just as the end of the text does, without an error. The count
  // is what shows that the whole list was read.
  EXPECT_EQ(checked, 233);
}

}  // namespace
