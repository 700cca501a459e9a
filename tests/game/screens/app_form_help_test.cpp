// The help's last page tells what the keypad cursor does as the player's device has it: on a device
// with a stylus, how to switch it on while it is off and how to switch it off while it is on; on a
// Smartphone, where it is always on and cannot be switched off, only how to use it.
#include <gtest/gtest.h>

#include "game/screens/app_form_help.h"
#include "tests/game/app_stand.h"

namespace {

class HelpPages : public AppStand {};

TEST_F(HelpPages, TheLastPageTellsTheCursorAsTheDeviceHasIt) {
  constexpr i16 kLast = APP_HELP_PAGES - 1;
  constexpr u16 kLastText = APP_HELP_FIRST_TEXT + kLast;
  struct Case {
    HostDevice device;
    bool keypadCursor;
    u16 shown;
  } cases[] = {
      {HostDevice::PocketPC, false, kLastText},
      {HostDevice::PocketPC, true, TEXT_HELP_MENU_BOTH},
      {HostDevice::Smartphone, false, TEXT_HELP_MENU_KEYS},
      {HostDevice::Smartphone, true, TEXT_HELP_MENU_KEYS},
  };
  for (const Case& c : cases) {
    Settings().device = c.device;
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(CAppHelpForm::pageText(kLast, c.keypadCursor), c.shown)
        << (c.device == HostDevice::Smartphone ? "Smartphone" : "Pocket PC") << ", cursor " << c.keypadCursor;
    // The pages before it keep their own wordings.
    EXPECT_EQ(CAppHelpForm::pageText(kLast - 1, c.keypadCursor), kLastText - 1);
    Stop();
  }
}

}  // namespace
