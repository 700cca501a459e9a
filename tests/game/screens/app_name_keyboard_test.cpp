// The name dialogs' on-screen keyboard with the stylus alone, on both screens: it has every letter of
// the five languages with its capital, its shifted keys show accented capitals that read apart, and
// tapping its keys writes the players' names of those languages, capitals through Shift, into the name
// that the new player keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/qxf_form_handler.h"
#include "framework/qxf_gadget_keyboard.h"
#include "game/screens/app_application.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/screens/app_preferences.h"
#include "host/host_screen.h"
#include "platform/qx_system.h"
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
        if (QXAnsiCharToWide(key->character) == character) {
          shifted = false;
          return key;
        }
        if (QXAnsiCharToWide(key->shifted) == character && found == nullptr) found = key;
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
      {"French", u"àâçéèêëîïôùûüœ", u"ÀÂÇÉÈÊËÎÏÔÙÛÜŒ"},
      {"Italian", u"àèéìíîòóù", u"ÀÈÉÌÍÎÒÓÙ"},
  };
  for (const auto& letters : kLetters) {
    for (size_t i = 0; i < letters.small.size(); ++i) {
      bool shifted = false;
      const QXFKeyboardKey* key = KeyFor(letters.small[i], shifted);
      ASSERT_NE(key, nullptr) << letters.language << " letter " << i << " has no key";
      EXPECT_EQ(QXAnsiCharToWide(key->shifted), letters.capitals[i]) << letters.language << " letter " << i << " shifts to another letter";
    }
  }
}

// Shifted, every accented capital shows its accent on its key (the font's light ink in the rows above
// the capital, well brighter than the plain capital's key there) and no two accents of one letter
// look alike.
TEST_P(NameKeyboard, ShiftedAccentedCapitalsReadApart) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
  bool unused = false;
  const QXFKeyboardKey* shift = KeyFor(kShift, unused);
  ASSERT_NE(shift, nullptr);
  TapKey(*shift);
  RunFrames(2);
  ASSERT_TRUE(Keyboard().shift());
  constexpr int kAccentRows = 4;  // on an 18-row key, the rows above a capital of the keyboard's font
  constexpr int kStandsOut = 64;  // a luminance step (of 255) that reads at a glance
  // The top rows of the key's picture, as luminance.
  auto accentRows = [&](char16_t capital) {
    std::vector<int> lum;
    bool shifted = false;
    const QXFKeyboardKey* key = KeyFor(capital, shifted);
    EXPECT_TRUE(key != nullptr && shifted) << "no shifted key for " << static_cast<int>(capital);
    if (key == nullptr) return lum;
    const QXRect cell = Keyboard().cellRect(key->column, key->row);
    const HostScreen& screen = Screen();
    const int left = Top().contentRect().x + cell.x, top = Top().contentRect().y + cell.y;
    for (int y = top; y < top + kAccentRows; ++y) {
      for (int x = left; x < left + cell.width; ++x) {
        const u16 p = screen.pixels[static_cast<size_t>(y * screen.width + x)];
        lum.push_back((((p >> 11) & 31) * 255 / 31 * 30 + ((p >> 5) & 63) * 255 / 63 * 59 + (p & 31) * 255 / 31 * 11) / 100);
      }
    }
    return lum;
  };
  // Where the ink of the accent lies: the pixels well brighter than the plain key's.
  auto inked = [&](const std::vector<int>& key, const std::vector<int>& plain) {
    std::vector<bool> ink(key.size(), false);
    for (size_t i = 0; i < key.size() && i < plain.size(); ++i) ink[i] = key[i] - plain[i] >= kStandsOut;
    return ink;
  };
  auto count = [](const std::vector<bool>& ink) { return std::count(ink.begin(), ink.end(), true); };
  auto differing = [](const std::vector<bool>& a, const std::vector<bool>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
  };
  for (const std::u16string letters : {u"AÀÁÂÄ", u"EÈÉÊË", u"IÌÍÎÏ", u"OÒÓÔÖ", u"UÙÚÛÜ"}) {
    const std::vector<int> plain = accentRows(letters[0]);

    std::vector<std::vector<bool>> accented;
    for (size_t i = 1; i < letters.size(); ++i) {
      accented.push_back(inked(accentRows(letters[i]), plain));
      EXPECT_GE(count(accented.back()), 2) << "the accent of " << static_cast<int>(letters[i]) << " does not show";
    }
    for (size_t i = 0; i < accented.size(); ++i) {
      for (size_t j = i + 1; j < accented.size(); ++j) {
        EXPECT_GE(differing(accented[i], accented[j]), 2)
            << static_cast<int>(letters[i + 1]) << " and " << static_cast<int>(letters[j + 1]) << " look alike";
      }
    }
  }
}

TEST_P(NameKeyboard, TapsWriteThePlayersNamesOfEveryLanguage) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
  for (const std::u16string name : {u"Jürgen", u"Begoña", u"Zoé", u"Œdipe", u"Nicolò"}) {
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
