// The name dialogs' on-screen keyboard with the stylus alone, on both screens: it has every letter of
// the five languages with its capital, and tapping its keys writes the players' names of those
// languages, capitals through Shift, into the name that the new player keeps.
#include <gtest/gtest.h>

#include <string>

#include "framework/qxf_form_handler.h"
#include "framework/qxf_gadget_keyboard.h"
#include "game/screens/app_application.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/screens/app_preferences.h"
#include "tests/game/app_stand.h"

namespace {

constexpr u16 kKeyboard = 22;
constexpr u8 kShift = 16;

class NameKeyboard : public AppStand, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    AppStand::SetUp();
    Settings().screenWidth = GetParam() ? 240 : 320;
    Settings().screenHeight = 240;
  }
  CQXFForm& Top() const { return *Forms()->topForm(); }
  CQXFGadgetKeyboard& Keyboard() const { return *static_cast<CQXFGadgetKeyboard*>(Top().getGadget(kKeyboard)); }

  // The key that types the character unshifted, or shifted when none does; null when neither.
  const QXFKeyboardKey* KeyFor(char16_t character, bool& shifted) const {
    const QXFKeyboardKey* found = nullptr;
    for (u32 row = 0; row < 16; ++row) {
      for (u32 column = 0; column < 16; ++column) {
        const QXFKeyboardKey* key = Keyboard().keyAt(column, row);
        if (key == nullptr) continue;
        if (key->character == character) {
          shifted = false;
          return key;
        }
        if (key->shifted == character && found == nullptr) found = key;
      }
    }
    shifted = true;
    return found;
  }
  // A tap with the stylus in the middle of the key's cell.
  void TapKey(const QXFKeyboardKey& key) {
    const QXRect cell = Keyboard().cellRect(key.column, key.row);
    Tap(static_cast<i16>(Top().contentRect().x + cell.x + cell.width / 2),
        static_cast<i16>(Top().contentRect().y + cell.y + cell.height / 2));
  }
  void Type(char16_t character) {
    bool shifted = false;
    const QXFKeyboardKey* key = KeyFor(character, shifted);
    ASSERT_NE(key, nullptr) << "no key types " << static_cast<int>(character);
    if (shifted) {
      bool unused = false;
      const QXFKeyboardKey* shift = KeyFor(kShift, unused);
      ASSERT_NE(shift, nullptr);
      TapKey(*shift);
    }
    TapKey(*key);
  }
};

TEST_P(NameKeyboard, HasEveryLetterOfTheLanguagesWithItsCapital) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
  // Small letters and their capitals; ß has no capital of its own.
  const struct {
    const char* language;
    std::u16string small, capitals;
  } kLetters[] = {
      {"German", u"äöüß", u"ÄÖÜß"},
      {"Spanish", u"áéíóúñü", u"ÁÉÍÓÚÑÜ"},
      {"French", u"àâçéèêëîïôùûü", u"ÀÂÇÉÈÊËÎÏÔÙÛÜ"},
      {"Italian", u"àèéìíîòóù", u"ÀÈÉÌÍÎÒÓÙ"},
  };
  for (const auto& letters : kLetters) {
    for (size_t i = 0; i < letters.small.size(); ++i) {
      bool shifted = false;
      const QXFKeyboardKey* key = KeyFor(letters.small[i], shifted);
      ASSERT_NE(key, nullptr) << letters.language << " letter " << i << " has no key";
      EXPECT_EQ(key->shifted, letters.capitals[i]) << letters.language << " letter " << i << " shifts to another letter";
    }
  }
}

TEST_P(NameKeyboard, TapsWriteThePlayersNamesOfEveryLanguage) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
  for (const std::u16string name : {u"Jürgen", u"Begoña", u"Zoé", u"Nicolò"}) {
    Top().setGadgetText(APP_GADGET_CREATE_ENTRY, u"");
    for (char16_t character : name) {
      Type(character);
      if (HasFatalFailure()) return;
    }
    EXPECT_EQ(QXString(Top().getGadgetText(APP_GADGET_CREATE_ENTRY)), name);
    EXPECT_FALSE(Keyboard().shift()) << "Shift lasts for one key";
  }
  QXRect create{};
  Top().getGadgetRect(APP_GADGET_CREATE, &create);
  Tap(static_cast<i16>(Top().contentRect().x + create.x + create.width / 2),
      static_cast<i16>(Top().contentRect().y + create.y + create.height / 2));
  RunFrames(3);
  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  EXPECT_EQ(QXString(App()->preferences()->userName(0)), u"Nicolò");
}

INSTANTIATE_TEST_SUITE_P(BothScreens, NameKeyboard, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Square" : "Wide"); });

}  // namespace
