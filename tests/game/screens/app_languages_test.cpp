// The game in each of its languages on the real program: the player picks the language in the
// language setting, the program starts again, and the title, the in-game screen and the pause screen
// then show the texts of that language's own text file, none taken from another language.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/qxf_controls.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_list.h"
#include "framework/qxf_menu_quick.h"
#include "framework/qxf_utils_system.h"
#include "game/screens/app_forms_user_setup.h"
#include "host/host_text.h"
#include "tests/game/tank_stand_program.h"
#include "tests/game/world/app_game_stand.h"
#include "tools/assetgen/assetgen_text.h"
#include "app_menu_names.h"

namespace {

// The language choice's buttons, in order.
constexpr u16 kLanguages[] = {1031, 1033, 1034, 1036, 1040};
constexpr u16 kFirstLanguageButton = 1081;
constexpr u16 kEnglish = 1033;

using Texts = std::map<u16, QXString>;

// Every language's texts as its file under game/data/text/ holds them.
const std::map<u16, Texts>& FileTexts() {
  static const std::map<u16, Texts> texts = [] {
    AssetgenLanguages languages;
    std::string error;
    EXPECT_TRUE(AssetgenReadLanguages(std::string(QX_TEST_SOURCE_DIR) + "/game/data/text", languages, error)) << error;
    std::map<u16, Texts> all;
    for (const auto& [language, strings] : languages) {
      for (const auto& [id, text] : strings) all[language][id] = HostFromUtf8(text);
    }
    return all;
  }();
  return texts;
}

// One text on the screen: where it is, the string id it was loaded from (QX_NONE when the screen
// holds only the text) and the text.
struct Shown {
  std::string where;
  u16 id;
  QXString text;
};

class Languages : public GameStand {
 protected:
  void Command(u16 formId, u16 gadgetId) {
    ControlEvent event;
    event.gadgetId = gadgetId;
    event.code = QXF_CONTROL_BUTTON;
    ASSERT_NE(FindForm(formId), nullptr) << formId;
    FindForm(formId)->onCommand(event);
  }
  // The language setting as the player uses it: opened from the title's menu, a language chosen and
  // taken with the left soft key; the program starts again in it.
  void ChooseLanguage(u16 button) {
    MenuEvent open;
    open.code = QXF_MENU_CHOSEN;
    open.itemId = MENU_LANGUAGE;
    App()->onMenuCommand(open);
    ASSERT_EQ(TopFormId(), APP_FORM_LANGUAGE_SETTINGS);
    Command(APP_FORM_LANGUAGE_SETTINGS, button);
    RunFrames(1);
    CQXFForm* form = FindForm(APP_FORM_LANGUAGE_SETTINGS);
    ASSERT_TRUE(form->menuHandler && form->menuHandler->root() && form->menuHandler->root()->getKind() == QXF_MENU_QUICK);
    static_cast<CQXFMenuQuick*>(form->menuHandler->root())->activateButton(0);
    RunFor(1500);
    ASSERT_TRUE(Running());
  }

  // The texts a form shows: its title, its gadgets' texts, and the captions of its soft keys and of
  // the menu open above them, loaded as the menus load them when they draw.
  static std::vector<Shown> ShownBy(CQXFForm& form) {
    std::vector<Shown> shown;
    const std::string name = "form " + std::to_string(form.formId);
    if (form.getTitle()) shown.push_back({name + " title", QX_NONE, form.getTitle()});
    for (u16 i = 0; form.gadgetHandler && i < form.gadgetHandler->count(); ++i) {
      CQXFGadget* gadget = form.gadgetHandler->gadgetAt(i);
      const QXChar* text = gadget->getText();
      if (text && *text) shown.push_back({name + " gadget " + std::to_string(gadget->id()), QX_NONE, text});
    }
    if (!form.menuHandler) return shown;
    CQXFMenu* root = form.menuHandler->root();
    CQXFMenu* top = form.menuHandler->top();
    for (CQXFMenu* menu : {root, top == root ? nullptr : top}) {
      if (!menu) continue;
      const std::string where = name + " menu " + std::to_string(menu->resourceId()) + " caption ";
      if (menu->getKind() == QXF_MENU_QUICK) {
        for (int key = 0; key < 2; ++key) {
          const SoftKeyButton& button = static_cast<CQXFMenuQuick*>(menu)->button(key);
          if (button.set) shown.push_back({where + std::to_string(button.caption), button.caption, QXFLoadText(form.resources(), button.caption)});
        }
        continue;
      }
      for (const QXFMenuItem& item : static_cast<CQXFMenuList*>(menu)->items()) {
        if (item.flags & (QXF_ITEM_PICTURE | QXF_ITEM_HIDDEN)) continue;
        shown.push_back({where + std::to_string(item.caption), item.caption, QXFLoadText(form.resources(), item.caption)});
      }
    }
    return shown;
  }

  // Each text shown is a text of the language's file (the very one of its id when it names one);
  // answers how many differ from the English text in the same place.
  static int ExpectFromLanguage(const std::vector<Shown>& shown, u16 language) {
    const Texts& own = FileTexts().at(language);
    const Texts& english = FileTexts().at(kEnglish);
    std::set<QXString> ownTexts;
    for (const auto& [id, text] : own) ownTexts.insert(text);
    int differing = 0;
    for (const Shown& s : shown) {
      if (s.id != QX_NONE) {
        if (!own.count(s.id)) {
          ADD_FAILURE() << language << ": " << s.where << " has no text of its own";
          continue;
        }
        EXPECT_EQ(s.text, own.at(s.id)) << language << ": " << s.where << " shows " << HostToUtf8(s.text);
        differing += english.count(s.id) && english.at(s.id) != s.text ? 1 : 0;
      } else {
        EXPECT_TRUE(ownTexts.count(s.text)) << language << ": " << s.where << " shows " << HostToUtf8(s.text);
        bool englishToo = false;
        for (const auto& [id, text] : english) englishToo = englishToo || text == s.text;
        differing += englishToo ? 0 : 1;
      }
    }
    return differing;
  }
};

// The oracle itself: a text only English holds is not a German text.
TEST_F(Languages, AnEnglishTextIsNoOtherLanguagesText) {
  const Texts& english = FileTexts().at(kEnglish);
  for (u16 language : kLanguages) ASSERT_EQ(FileTexts().at(language).size(), english.size()) << language;
  const int differing = ExpectFromLanguage({{"test", QX_NONE, english.at(5500)}}, kEnglish);
  EXPECT_EQ(differing, 0);
  EXPECT_NONFATAL_FAILURE(ExpectFromLanguage({{"test", QX_NONE, english.at(5500)}}, 1031), "test shows Adventure");
  EXPECT_NONFATAL_FAILURE(ExpectFromLanguage({{"test", 5500, english.at(5500)}}, 1036), "test shows Adventure");
}

TEST_F(Languages, EachLanguageChosenShowsItsOwnTextsOnTheTitleAndInTheGame) {
  ASSERT_EQ(Start(), 0);
  for (u16 k = 0; k < sizeof kLanguages / sizeof kLanguages[0]; ++k) {
    const u16 language = kLanguages[k];
    SCOPED_TRACE(language);
    ChooseLanguage(static_cast<u16>(kFirstLanguageButton + k));
    EXPECT_EQ(QXFGetLanguage(), language);
    RunFrames(3);
    // The title, under the new player's dialog that every start without a player opens.
    ASSERT_NE(FindForm(APP_FORM_TITLE), nullptr);
    std::vector<Shown> shown = ShownBy(*FindForm(APP_FORM_TITLE));
    const std::vector<Shown> dialog = ShownBy(*FindForm(APP_FORM_CREATE_USER));
    shown.insert(shown.end(), dialog.begin(), dialog.end());

    ASSERT_NE(AppStartTankGame(*App(), GAME_MODE_ADVENTURE, 0, 0), nullptr);
    RunFrames(3);
    ASSERT_EQ(TopFormId(), APP_FORM_GAME);
    const std::vector<Shown> game = ShownBy(*Game());
    shown.insert(shown.end(), game.begin(), game.end());
    // The level's caption, drawn by the in-game screen itself.
    shown.push_back({"in-game caption", 3290, QXFLoadText(Game()->resources(), 3290)});
    // The pause soft key opens the pause screen with its menu.
    MenuEvent pause;
    pause.code = QXF_MENU_CHOSEN;
    pause.itemId = MENU_PAUSE;
    Game()->onMenu(pause);
    RunFrames(2);
    ASSERT_EQ(TopFormId(), APP_FORM_PAUSED);
    const std::vector<Shown> paused = ShownBy(*FindForm(APP_FORM_PAUSED));
    shown.insert(shown.end(), paused.begin(), paused.end());
    // Its title, button and soft keys, and the menu's five items of an adventure.
    EXPECT_GE(paused.size(), 9u) << "the pause menu is open";

    const int differing = ExpectFromLanguage(shown, language);
    if (language != kEnglish) {
      EXPECT_GT(differing, static_cast<int>(shown.size()) / 2);
    }
    Game()->quitToTitle(false);
    RunFrames(5);
  }
}

}  // namespace
