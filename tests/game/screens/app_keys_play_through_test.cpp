// The game played on a Smartphone with its keys alone: the first player's name typed with the d-pad on
// the on-screen keyboard and with the keypad, every screen of the title's menu and the players' dialogs
// opened and left again with Back, then the adventure from its first level with the keypad grid, the
// digits and the soft keys, through the egg, the bonus round, the tally and the pet choice into the
// second tank. The player is the stylus play-through's, with the keys for its inputs.
#include <deque>
#include <map>

#include "framework/qxf_gadget_handler.h"
#include "framework/qxf_gadget_keyboard.h"
#include "framework/qxf_menu_popup.h"
#include "game/screens/app_form_alert.h"
#include "game/world/app_keygrid.h"
#include "tests/game/screens/app_play_through.h"
#include "app_menu_names.h"

namespace {

// The soft keys and Back arrive as hot keys, of which the framework takes one in half a second.
constexpr u32 kHotKeyGapMs = 600;

constexpr u16 kNameKeyboard = 22;
constexpr u16 kHighScores = 1015;
constexpr u16 kHelp = 1400;
constexpr u16 kSoundSettings = 1040;
constexpr u16 kKeySettings = 1060;
constexpr u16 kGameSettings = 1390;
constexpr u16 kLanguage = 1080;
constexpr u16 kAbout = 1100;
constexpr u16 kTimeTrialPage = 1017;
constexpr u16 kExportItem = MENU_EXPORT;
constexpr u16 kNothingToExport = 1160;

class KeysPlayThrough : public PlayThrough {
 protected:
  void SetUp() override {
    PlayThrough::SetUp();
    Settings().device = HostDevice::Smartphone;
  }

  CQXFForm& Top() const { return *Forms()->topForm(); }
  u16 Focused() const { return Top().gadgetHandler ? Top().gadgetHandler->focusedId() : QX_NONE; }

  // A soft key or Back, pressed after the hot keys' gap.
  void HotKey(u16 key) {
    RunFor(kHotKeyGapMs);
    Key(key);
    RunFrames(2);
  }
  void Back() { HotKey(VK_ESCAPE); }

  // The arrows that walk the focus of the top form from its focused gadget to the gadget, found along
  // the neighbour links the way the framework walks them (past hidden gadgets).
  std::vector<u16> ArrowsTo(u16 gadgetId) const {
    constexpr u16 kArrows[] = {VK_UP, VK_RIGHT, VK_DOWN, VK_LEFT};
    CQXFForm& form = Top();
    std::map<u16, std::vector<u16>> paths{{Focused(), {}}};
    std::deque<u16> open{Focused()};
    while (!open.empty()) {
      const u16 from = open.front();
      open.pop_front();
      if (from == gadgetId) return paths[from];
      for (u8 direction = 0; direction < 4; ++direction) {
        u16 to = form.getGadgetLink(from, direction);
        while (to != QX_NONE && form.getGadget(to) != nullptr && !form.isGadgetVisible(to)) {
          to = form.getGadgetLink(to, direction);
        }
        if (to == QX_NONE || form.getGadget(to) == nullptr || paths.count(to) != 0) continue;
        paths[to] = paths[from];
        paths[to].push_back(kArrows[direction]);
        open.push_back(to);
      }
    }
    ADD_FAILURE() << "no way from gadget " << Focused() << " to " << gadgetId << " on form " << TopFormId();
    return {};
  }

  void FocusOn(u16 gadgetId) {
    for (u16 arrow : ArrowsTo(gadgetId)) Key(arrow);
    ASSERT_EQ(Focused(), gadgetId) << "form " << TopFormId();
  }

  // Chooses an item of the menu that the soft key opens, moving the selection with the arrows.
  void ChooseFromMenu(u16 itemId, u16 softKey = VK_F1) {
    HotKey(softKey);
    ChooseFromOpenMenu(itemId);
  }
  void ChooseFromOpenMenu(u16 itemId) {
    CQXFMenuHandler* menus = Top().menuHandler.get();
    ASSERT_TRUE(menus != nullptr && menus->isActive()) << "no menu on form " << TopFormId();
    auto* popup = dynamic_cast<CQXFMenuPopup*>(menus->top());
    ASSERT_NE(popup, nullptr) << "form " << TopFormId();
    std::vector<u16> shown;
    for (const QXFMenuItem& item : popup->items()) {
      if ((item.flags & QXF_ITEM_HIDDEN) == 0) shown.push_back(item.id);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      if (popup->selectedRow() < shown.size() && shown[popup->selectedRow()] == itemId) {
        Key(VK_RETURN);
        RunFrames(2);
        return;
      }
      Key(VK_DOWN);
    }
    FAIL() << "item " << itemId << " not in the menu of form " << TopFormId();
  }

  // Types the character on the name dialog's on-screen keyboard, which has the focus: the arrows move
  // its cursor to the key, Enter types it.
  void TypeOnKeyboard(u8 character) {
    ASSERT_EQ(Focused(), kNameKeyboard);
    auto* keyboard = static_cast<CQXFGadgetKeyboard*>(Top().getGadget(kNameKeyboard));
    const QXFKeyboardKey* key = nullptr;
    for (u32 row = 0; row < 8 && key == nullptr; ++row) {
      for (u32 column = 0; column < 16 && key == nullptr; ++column) {
        const QXFKeyboardKey* at = keyboard->keyAt(column, row);
        if (at != nullptr && at->character == character) key = at;
      }
    }
    ASSERT_NE(key, nullptr) << "no key " << character;
    while (keyboard->cursorRow() != key->row) Key(keyboard->cursorRow() < key->row ? VK_DOWN : VK_UP);
    while (keyboard->cursorColumn() != key->column) Key(keyboard->cursorColumn() < key->column ? VK_RIGHT : VK_LEFT);
    ASSERT_EQ(Focused(), kNameKeyboard) << "the cursor left the keyboard";
    Key(VK_RETURN);
  }

  // The first player, "Gup2": down from the name field to the keyboard, Shift and g, u, p typed there,
  // up again to the field, 2 on the keypad, and Enter confirms.
  void CreatePlayerWithKeys() {
    HostHeadlessSetTimeLimit(24 * 60 * kMinute);
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
    ASSERT_EQ(Focused(), APP_GADGET_CREATE_ENTRY);
    Key(VK_DOWN);
    for (u8 character : {u8{16}, u8{'g'}, u8{'u'}, u8{'p'}}) {
      TypeOnKeyboard(character);
      if (HasFatalFailure()) return;
    }
    for (int i = 0; i < 8 && Focused() == kNameKeyboard; ++i) Key(VK_UP);
    ASSERT_EQ(Focused(), APP_GADGET_CREATE_ENTRY);
    Key('2');
    ASSERT_EQ(QXString(Top().getGadgetText(APP_GADGET_CREATE_ENTRY)), u"Gup2");
    Key(VK_RETURN);
    RunFrames(3);
    ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
    EXPECT_EQ(QXString(User().profile().name()), u"Gup2");
    RunFor(1000);
  }

  // Opens a screen of the title's menu, checks it is on top, and leaves it with Back.
  void VisitFromTitle(u16 item, u16 formId) {
    ChooseFromMenu(item);
    if (HasFatalFailure()) return;
    ASSERT_EQ(TopFormId(), formId) << "menu item " << item;
    Back();
    ASSERT_TRUE(Running()) << "Back on form " << formId << " ended the program";
    ASSERT_EQ(TopFormId(), APP_FORM_TITLE) << "Back on form " << formId;
  }

  // The inputs of the play-through, with the keys.
  void PointAt(i16 x, i16 y) override {
    CKeyGrid* grid = TopFormId() == APP_FORM_BONUS ? static_cast<CAppBonusForm&>(Top()).getKeyGrid()
                                                   : &Game()->getTank()->keyGrid();
    ASSERT_NE(grid, nullptr) << Situation();
    const u8 column = static_cast<u8>(std::clamp<i32>(x / grid->getCellWidth(), 0, KEYGRID_CELLS - 1));
    const u8 row = static_cast<u8>(std::clamp<i32>((y - grid->cellY(0)) / grid->getCellHeight(), 0, KEYGRID_CELLS - 1));
    // The cursor wraps at the grid's edges: the shorter way round.
    const auto walk = [this](u8 from, u8 to, u16 back, u16 forth) {
      const i32 ahead = (to - from + KEYGRID_CELLS) % KEYGRID_CELLS;
      const i32 steps = ahead <= KEYGRID_CELLS / 2 ? ahead : KEYGRID_CELLS - ahead;
      for (i32 i = 0; i < steps; ++i) Key(ahead <= KEYGRID_CELLS / 2 ? forth : back);
    };
    walk(grid->getColumn(), column, VK_LEFT, VK_RIGHT);
    walk(grid->getRow(), row, VK_UP, VK_DOWN);
    Key(VK_RETURN);
  }
  void PressShopButton(i32 slot) override { Key(static_cast<u16>('1' + slot)); }
  void PressGadget(u16 gadgetId) override {
    FocusOn(gadgetId);
    Key(VK_RETURN);
  }
  void PressSoftKey() override {
    auto* keys = static_cast<CQXFMenuQuick*>(Top().menuHandler->root());
    HotKey(keys->button(1).caption != QX_NONE ? VK_F2 : VK_F1);
  }
  void MoveOn() override { Key(VK_RETURN); }
};

TEST_F(KeysPlayThrough, FromTheFirstStartIntoTheSecondTank) {
  CreatePlayerWithKeys();
  if (HasFatalFailure()) return;

  VisitFromTitle(MENU_HIGH_SCORES, kHighScores);
  VisitFromTitle(MENU_HELP, kHelp);
  VisitFromTitle(MENU_SOUND_SETTINGS, kSoundSettings);
  VisitFromTitle(MENU_LANGUAGE, kLanguage);
  VisitFromTitle(MENU_ABOUT, kAbout);
  if (HasFatalFailure()) return;

  // The title's own buttons for the timed modes and the help: whatever each opens, Back comes back.
  for (u16 button : {APP_GADGET_TIME_TRIAL, APP_GADGET_CHALLENGE, APP_GADGET_HELP}) {
    PressGadget(button);
    RunFrames(2);
    ASSERT_NE(TopFormId(), APP_FORM_TITLE) << "title button " << button;
    const u16 opened = TopFormId();
    Back();
    ASSERT_TRUE(Running());
    ASSERT_EQ(TopFormId(), APP_FORM_TITLE) << "Back on form " << opened << " from title button " << button;
  }

  // The key settings lead on to the game settings, which take their place; Back leaves them.
  ChooseFromMenu(MENU_KEY_SETTINGS);
  ASSERT_EQ(TopFormId(), kKeySettings);
  HotKey(VK_F2);
  ASSERT_EQ(TopFormId(), kGameSettings);
  EXPECT_EQ(FindForm(kKeySettings), nullptr) << "no box stands under the game settings";
  Back();
  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);

  // The time trial's high scores exported: with nothing better than the built-in scores there is
  // only a message without buttons, which Enter closes as its OK does.
  ChooseFromMenu(MENU_HIGH_SCORES);
  PressGadget(kTimeTrialPage);
  ChooseFromMenu(kExportItem);
  ASSERT_EQ(TopFormId(), kNothingToExport);
  Key(VK_RETURN);
  RunFrames(2);
  ASSERT_EQ(TopFormId(), kHighScores);
  Back();
  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);

  // The players: the new-player, rename and delete dialogs, each left with Back, and the list itself.
  PressGadget(APP_GADGET_CHOOSE_USER);
  RunFrames(2);
  ASSERT_EQ(TopFormId(), APP_FORM_SELECT_USER);
  HotKey(VK_F2);
  ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER) << "the right soft key makes a new player";
  Key(VK_DOWN);
  Back();
  ASSERT_EQ(TopFormId(), APP_FORM_SELECT_USER) << "Back on the keyboard cancels the empty name";
  for (u16 button : {APP_GADGET_RENAME, APP_GADGET_DELETE}) {
    PressGadget(button);
    RunFrames(2);
    ASSERT_EQ(TopFormId(), button == APP_GADGET_RENAME ? APP_FORM_RENAME_USER : APP_FORM_DELETE_USER);
    if (button == APP_GADGET_RENAME) Key(VK_DOWN);
    Back();
    ASSERT_EQ(TopFormId(), APP_FORM_SELECT_USER);
  }
  Back();
  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  ASSERT_EQ(QXString(User().profile().name()), u"Gup2") << "the player is kept";

  // The adventure; in the first level Back pauses, closes the pause menu and resumes.
  FocusOn(APP_GADGET_ADVENTURE);
  Key(VK_RETURN);
  RunFrames(2);
  ASSERT_TRUE(Playing(0, 0)) << Situation();
  Back();
  ASSERT_EQ(TopFormId(), APP_FORM_PAUSED);
  ASSERT_TRUE(Top().menuHandler->isActive()) << "the pause screen opens with its menu";
  // The pause menu's screens, each left with Back to the pause screen.
  for (const auto& [item, formId] : {std::pair{MENU_HELP, kHelp}, std::pair{MENU_SOUND_SETTINGS, kSoundSettings}, std::pair{MENU_LANGUAGE, kLanguage}}) {
    if (!Top().menuHandler->isActive()) HotKey(VK_F2);
    ChooseFromOpenMenu(static_cast<u16>(item));
    ASSERT_EQ(TopFormId(), formId) << "pause menu item " << item;
    Back();
    ASSERT_EQ(TopFormId(), APP_FORM_PAUSED) << "Back on form " << formId;
  }
  HotKey(VK_F2);
  ASSERT_TRUE(Top().menuHandler->isActive());
  Back();
  ASSERT_FALSE(Top().menuHandler->isActive()) << "Back closes the pause menu";
  ASSERT_EQ(TopFormId(), APP_FORM_PAUSED);
  Back();
  ASSERT_TRUE(Playing(0, 0)) << "Back resumes: " << Situation();

  PlayTank(0, 5, kLevelLimit);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(Playing(1, 0)) << Situation();
  EXPECT_EQ(User().profile().countUnlockedPets(), 5) << "a pet for every level";
  ExpectLevelTimes(0);
}

}  // namespace
