// A text that tells how to tap is worded for the player's device and keypad cursor: a device without a
// stylus reads the keys only, one with a stylus the tap, and the tap and the keys while the cursor is on.
#include <gtest/gtest.h>

#include "framework/qxf_resource.h"
#include "game/world/app_input_text.h"
#include "game/world/app_object_events.h"
#include "tests/world/app_world_pack_stand.h"

namespace {

class InputText : public PackWorldStand {};

TEST_F(InputText, EachDeviceAndCursorReadsItsWording) {
  // A text of each kind, given by any of its three ids: a hint, a tooltip, a pet, a help page.
  struct Case {
    u16 stylus, keys, both;
  } cases[] = {{2723, 3262, 3443}, {2821, 3265, 3446}, {3450, 3451, 2702}, {2551, 3456, 3457}, {2903, 3462, 2903}};
  for (HostDevice device : {HostDevice::PocketPC, HostDevice::Smartphone}) {
    Settings().device = device;
    ASSERT_EQ(Start(), 0);
    const bool keysOnly = device == HostDevice::Smartphone;
    for (const Case& c : cases) {
      for (u16 id : {c.stylus, c.keys, c.both}) {
        EXPECT_EQ(AppInputText(id, false), keysOnly ? c.keys : c.stylus) << id;
        EXPECT_EQ(AppInputText(id, true), keysOnly ? c.keys : c.both) << id;
      }
    }
    EXPECT_EQ(AppInputText(2726, true), 2726) << "a text that tells no way of tapping is its own";
    Stop();
  }
}

// The first level's hints go through it: on a Pocket PC with the keypad cursor on, the starving guppy's
// warning names the tap and the keys; on a Smartphone only the keys.
TEST_F(InputText, TheHintsAreWordedForTheDevice) {
  for (HostDevice device : {HostDevice::PocketPC, HostDevice::Smartphone}) {
    Settings().device = device;
    ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 0));
    SetKeypadCursor(true);
    Tank().fireEvent(HINT_GUPPY_FAMISHED);
    QXChar expected[EVENT_MESSAGE_CHARS + 1] = {};
    App()->getResources()->loadString(device == HostDevice::Smartphone ? 3262 : 3443, expected, EVENT_MESSAGE_CHARS + 1);
    EXPECT_EQ(QXString(Tank().events().getMessage()), QXString(expected));
    Stop();
  }
}

}  // namespace
