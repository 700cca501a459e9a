// What the dirty-cell drawing presents while a dialog stands over a screen and after it closes is what
// a full redraw of the same moment shows, as is what it presents after a change that comes without a
// move; the pause screen's shade lies over every creature; the shop's first tooltip reads over the
// keypad cursor.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_list.h"
#include "framework/qxf_menu_quick.h"
#include "game/screens/app_form_bonus.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/world/app_keygrid.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_alien.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_pets.h"
#include "host/host_screen.h"
#include "tests/game/tank_stand_program.h"
#include "tests/game/world/app_game_stand.h"
#include "app_anim_names.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_text_names.h"

namespace {

// Each dialog a player opens from a screen, opened and closed again (and the screen looked at both
// while it is open and after).
struct DialogCase {
  const char* name;
  u16 item;       // the menu item that opens it, under the right soft key in a game and the left one on the title
  u16 formId;     // the dialog
  u16 closeWith;  // the gadget that closes it
};
constexpr DialogCase kDialogs[] = {
    {"sound", 905, APP_FORM_SOUND_SETTINGS, 1},
    {"keys", 906, APP_FORM_CONTROL_SETTINGS, 1},
    {"language", 907, APP_FORM_LANGUAGE_SETTINGS, 1},
};

class Redraw : public GameStand, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    GameStand::SetUp();
    Settings().screenWidth = GetParam() ? 240 : 320;
    Settings().screenHeight = 240;
  }
  // The item chosen as a player chooses it: the top form's soft key opens its menu, the arrows walk
  // down to the item and Enter takes it.
  void Choose(int softKey, u16 item) {
    SoftKey(softKey);
    CQXFMenuHandler* menus = Forms()->topForm()->menuHandler.get();
    ASSERT_TRUE(menus->isActive());
    const auto* list = static_cast<const CQXFMenuList*>(menus->top());
    int row = 0;
    for (const QXFMenuItem& shown : list->items()) {
      if (shown.id == item) break;
      if ((shown.flags & QXF_ITEM_HIDDEN) == 0) ++row;
    }
    for (int i = 0; i < row; ++i) Key(VK_DOWN);
    Key(VK_RETURN);
    RunFrames(3);
  }
  void Command(u16 gadgetId) {
    ControlEvent event;
    event.gadgetId = gadgetId;
    event.code = QXF_CONTROL_BUTTON;
    Forms()->topForm()->onCommand(event);
    RunFrames(3);
  }
  // A first start: the new player made, the title shown.
  void StartAtTitle() {
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
    FindForm(APP_FORM_CREATE_USER)->setGadgetText(APP_GADGET_CREATE_ENTRY, u"Ann");
    Command(APP_GADGET_CREATE);
    ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  }
  void SoftKey(int index) {
    CQXFMenuHandler* menus = Forms()->topForm()->menuHandler.get();
    ASSERT_TRUE(menus && menus->root() && menus->root()->getKind() == QXF_MENU_QUICK);
    static_cast<CQXFMenuQuick*>(menus->root())->activateButton(index);
    RunFrames(3);
  }
  // The pixels of the box that the pause screen's shade has not darkened from what they were.
  i32 BrightPixels(const HostPixels& before, const CBase::Box& box) const {
    const auto channels = [](u16 p) { return std::array<i32, 3>{p >> 11, (p >> 5) & 0x3F, p & 0x1F}; };
    i32 bright = 0;
    for (i32 y = box.y; y < box.y + box.h; ++y) {
      for (i32 x = box.x; x < box.x + box.w; ++x) {
        const size_t at = static_cast<size_t>(y * Screen().width + x);
        const auto was = channels(before[at]), now = channels(Screen().pixels[at]);
        for (int c = 0; c < 3; ++c) bright += now[c] > was[c] * 3 / 5 + 1 ? 1 : 0;
      }
    }
    return bright;
  }
  // Each dialog of the screen on top opened from its menu (under the soft key) and closed again: the
  // screen shows as a full redraw would, with the dialog open and after.
  void OpenAndCloseEachDialog(int softKey) {
    const u16 screen = TopFormId();
    for (const DialogCase& dialog : kDialogs) {
      Choose(softKey, dialog.item);
      ASSERT_EQ(TopFormId(), dialog.formId) << dialog.name;
      EXPECT_EQ(PixelsUnlikeFullRedraw(), 0) << dialog.name << " open over form " << screen;
      Command(dialog.closeWith);
      ASSERT_EQ(TopFormId(), screen) << dialog.name;
      EXPECT_EQ(PixelsUnlikeFullRedraw(), 0) << dialog.name << " closed again";
    }
  }
  // The count of pixels that the presented picture has other than a full redraw draws them now.
  i32 PixelsUnlikeFullRedraw() {
    const auto presented = Screen().pixels;
    App()->getGraphics()->invalidateAll();
    App()->draw();
    i32 differing = 0;
    for (size_t i = 0; i < presented.size(); ++i) differing += presented[i] != Screen().pixels[i] ? 1 : 0;
    return differing;
  }
};

TEST_P(Redraw, ThePauseScreenShadesTheGameUnderEveryDialog) {
  ASSERT_NO_FATAL_FAILURE(StartAtTitle());
  ASSERT_NE(AppStartTankGame(*App(), GAME_MODE_ADVENTURE, 0, 1), nullptr);
  RunFrames(100);
  // A guppy at each side of the tank, where the dirty grid's last column ends, above the pause
  // screen's plate.
  const std::vector<CGuppy*> guppies = Objects<CGuppy>(OBJECT_CREATURE);
  ASSERT_EQ(guppies.size(), 2u);
  guppies[0]->setPosition(WorldX(LayoutTable[LAYOUT_SWIM_LEFT]), WorldY(45));
  guppies[1]->setPosition(WorldX(LayoutTable[LAYOUT_SWIM_RIGHT] - guppies[1]->getWidth()), WorldY(45));
  RunFrames(1);
  const auto playing = Screen().pixels;
  // The Pause soft key pauses the game with the pause menu open; the menu's key closes it again.
  SoftKey(1);
  ASSERT_EQ(TopFormId(), APP_FORM_PAUSED);
  EXPECT_EQ(PixelsUnlikeFullRedraw(), 0) << "paused, the menu open";
  for (CGuppy* guppy : guppies) EXPECT_EQ(BrightPixels(playing, guppy->screenBox()), 0) << guppy->screenX();
  SoftKey(1);
  EXPECT_EQ(PixelsUnlikeFullRedraw(), 0) << "paused";
  OpenAndCloseEachDialog(1);
}

TEST_P(Redraw, TheTitleKeepsItsGreetingUnderEveryDialog) {
  ASSERT_NO_FATAL_FAILURE(StartAtTitle());
  OpenAndCloseEachDialog(0);
}

// The first level's tooltips hang under the keypad cursor's start cell; when the cursor then steps onto
// them, their letters are drawn over the cursor's fill and brackets, not washed out by them.
TEST_P(Redraw, TheFirstTooltipReadsOverTheKeypadCursor) {
  ASSERT_NO_FATAL_FAILURE(StartAtTitle());
  ASSERT_NE(AppStartTankGame(*App(), GAME_MODE_ADVENTURE, 0, 0), nullptr);
  SetKeypadCursor(true);
  RunFrames(3);
  Tank().fireEvent(HINT_GUPPY_MEDIUM);
  RunFrames(3);
  const CKeyGrid& grid = Game()->getTank()->keyGrid();
  ASSERT_EQ(grid.getColumn(), 0);
  ASSERT_EQ(grid.getRow(), 0);
  Key(VK_DOWN);
  RunFrames(2);
  ASSERT_EQ(grid.getRow(), 1);
  const std::vector<bool> text = TextPixels();
  const auto underCursor = Screen().pixels;
  Key(VK_DOWN);
  RunFrames(2);
  i32 letters = 0, changed = 0;
  for (i32 y = grid.cellY(1); y < grid.cellY(2); ++y) {
    for (i32 x = grid.cellX(0); x < grid.cellX(1); ++x) {
      const size_t at = static_cast<size_t>(y * Screen().width + x);
      if (!text[at]) continue;
      ++letters;
      changed += underCursor[at] != Screen().pixels[at] ? 1 : 0;
    }
  }
  EXPECT_GT(letters, 0) << "the tooltip stands in the cell under the start cell";
  // Only the letters' soft edges, which blend with what lies under them, may change; drawn under the
  // cursor's fill every letter pixel does.
  EXPECT_LT(changed, letters / 2) << "of " << letters << " letter pixels";
}

// What changes between two frames without a move of its own shows in the next frame as a full redraw
// shows it: each change made at a quiet moment of a level, the frame drawn without the objects' update
// unless the change is one an update makes.
TEST_P(Redraw, AChangeWithoutAMoveShowsInTheNextFrame) {
  ASSERT_NO_FATAL_FAILURE(StartAtTitle());
  ASSERT_NE(AppStartTankGame(*App(), GAME_MODE_ADVENTURE, 0, 1), nullptr);
  RunFrames(100);
  std::vector<CGuppy*> guppies = Objects<CGuppy>(OBJECT_CREATURE);
  ASSERT_FALSE(guppies.empty());
  CGuppy& guppy = *guppies[0];
  CDecorationManager* decorations = AppGameDecorations(&Tank());
  ASSERT_NE(decorations, nullptr);
  std::vector<u8> record;
  CAlien* alien = nullptr;
  struct Change {
    const char* name;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"a pellet dropped by a tap after the update", [&] { Tank().dropFood(FOOD_QUALITY_1, WorldX(100), WorldY(60)); }},
      {"a bubble added after the decorations' update", [&] { decorations->addRisingBubble(120, 150, 200); }},
      {"a spark whose start delay runs out",
       [&] {
         decorations->addEffect(ANIM_SPARK, 40, 150, 1);
         RunFrames(1);
       }},
      {"a missile's crosshair put on a guppy", [&] { guppy.setLinkId(4242); }},
      {"the crosshair taken off", [&] { guppy.setLinkId(-1); }},
      {"the seer's sign over a guppy that grows hungry while it holds still",
       [&] {
         ASSERT_NE(Tank().spawnPet(PET_SEER, WorldX(200), WorldY(150), 0), nullptr);
         guppy.setHunger(static_cast<i16>(guppy.getHungerThreshold(3) + 200));
         RunFrames(1);
         ASSERT_EQ(guppy.getHungerState(), 2);
         // Neither moving nor stepping its picture, one update short of the hunger that shows the sign.
         guppy.setAnimState(FISH_STATE_SWIM);
         guppy.body().setFrameTime(1000);
         guppy.setVelocity(0, 0);
         guppy.setTargetVelocity(0, 0);
         guppy.setHunger(static_cast<i16>(guppy.getHungerThreshold(3) + 1));
         PixelsUnlikeFullRedraw();
         guppy.update();
         ASSERT_EQ(guppy.getHungerState(), 3);
       }},
      {"an alien that has stopped losing health, its bar shown by the seer",
       [&] {
         alien = static_cast<CAlien*>(Tank().spawnAlien(ALIEN_SWIMMER, WorldX(150), WorldY(100)));
         ASSERT_NE(alien, nullptr);
         for (int i = 0; i < 200 && alien->getWarpPhase() != ALIEN_ACTIVE; ++i) RunFrames(1);
         ASSERT_EQ(alien->getWarpPhase(), ALIEN_ACTIVE);
         PixelsUnlikeFullRedraw();
         alien->takeDamage(40);
       }},
      {"the cells over a hungry guppy's sign redrawn for something else",
       [&] {
         guppy.setHungerLevel(3);
         // The guppy's picture starts one row into a cell row, so that the sign's cells are not its own.
         guppy.setPosition(WorldX(20), WorldY(61));
         PixelsUnlikeFullRedraw();
         const i16 sign = App()->getGraphics()->blobHeight(BLOB_HINT_MARK);
         App()->getGraphics()->invalidateRect(guppy.screenX(), static_cast<i16>(guppy.screenY() - sign),
                                              guppy.getWidth(), static_cast<i16>(sign - 2));
       }},
      {"the level read back from a record written earlier (last: it makes new objects)",
       [&] {
         record = WriteRecord(Tank());
         RunFrames(30);
         ASSERT_EQ(ReadRecord(Tank(), record), 0);
       }},
  };
  for (const Change& change : changes) {
    PixelsUnlikeFullRedraw();
    change.make();
    App()->draw();
    EXPECT_EQ(PixelsUnlikeFullRedraw(), 0) << change.name;
  }
}

// A hint's lines reach past the dialogs opened over them, one after another from the pause menu: when
// each closes, the whole hint comes back in the first frame drawn after, as a full redraw shows it.
TEST_P(Redraw, AHintComesBackWholeWhenADialogOverItCloses) {
  ASSERT_NO_FATAL_FAILURE(StartAtTitle());
  ASSERT_NE(AppStartTankGame(*App(), GAME_MODE_ADVENTURE, 0, 1), nullptr);
  RunFrames(100);
  Tank().events().showMessage(TEXT_HINT_WELCOME, 0);
  SoftKey(1);
  ASSERT_EQ(TopFormId(), APP_FORM_PAUSED);
  for (const DialogCase& dialog : kDialogs) {
    Choose(1, dialog.item);
    ASSERT_EQ(TopFormId(), dialog.formId) << dialog.name;
    ControlEvent event;
    event.gadgetId = dialog.closeWith;
    event.code = QXF_CONTROL_BUTTON;
    Forms()->topForm()->onCommand(event);
    RunFrames(1);
    ASSERT_EQ(TopFormId(), APP_FORM_PAUSED);
    ASSERT_GT(Tank().events().getMessageTimer(), 0);
    EXPECT_EQ(PixelsUnlikeFullRedraw(), 0) << dialog.name << " closed";
  }
}

// The bonus round's clock counts down in digits that reach below its picture: at every frame of two
// seconds, their last rows too are what a full redraw shows.
TEST_P(Redraw, TheBonusRoundsClockShowsEachSecondWhole) {
  ASSERT_NO_FATAL_FAILURE(StartAtTitle());
  ASSERT_NE(AppStartTankGame(*App(), GAME_MODE_ADVENTURE, 1, 4), nullptr);
  RunFrames(3);
  ASSERT_EQ(Forms()->pushForm(APP_FORM_BONUS, new CAppBonusForm(), 0), 0);
  auto* bonus = static_cast<CAppBonusForm*>(Forms()->topForm());
  while (bonus->getCountIn() >= 0) RunFrames(1);
  const i16 start = bonus->getTimeLeft();
  i32 unlike = 0;
  while (start - bonus->getTimeLeft() < 200) {
    RunFrames(1);
    unlike += PixelsUnlikeFullRedraw();
  }
  EXPECT_EQ(unlike, 0);
}

INSTANTIATE_TEST_SUITE_P(BothScreens, Redraw, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("square") : std::string("wide"); });

}  // namespace

