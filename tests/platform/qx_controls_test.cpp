/*
 * Checks how the controls manager builds its key map, stores it, and turns key states into button
 * bits. A sandbox stands in for the device, its registry and its preferences; tests post key
 * events to the host, and the manager picks them up in init and poll. The map comes from a
 * callback or the built-in defaults and gives way to a stored one. Buttons run from 0 to 8, and
 * the current buttons form a mask with bit 1 << button.
 */
#include "platform/qx_controls.h"

#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "host/host_input.h"
#include "platform/qx_services_sandbox.h"

namespace {

class ControlsTest : public ::testing::Test {
 protected:
  void restartAs(HostDevice device) {
    // The old sandbox has to go first: assigning the new one directly would construct it while the
    // old one still existed.
    sandbox_.reset();
    sandbox_ = std::make_unique<ServicesSandbox>(device);
  }

  static void key(u32 code, bool down) {
    HostEvent event{down ? HostEventKind::KeyDown : HostEventKind::KeyUp};
    event.key = static_cast<WORD>(code);
    HostPostEvent(event);
  }

  // Lists the assigned keys in ascending key order, so a test can compare the whole map and notice
  // an unexpected extra entry.
  static std::vector<std::pair<u32, u8>> mapped(QXWindowsControlsManager& manager) {
    std::vector<std::pair<u32, u8>> out;
    for (u32 k = 0; k < QX_KEY_COUNT; ++k) {
      if (manager.mapEntry(k) != QX_NO_BUTTON) out.emplace_back(k, manager.mapEntry(k));
    }
    return out;
  }

  std::unique_ptr<ServicesSandbox> sandbox_ = std::make_unique<ServicesSandbox>();
};

using Map = std::vector<std::pair<u32, u8>>;

// Returning 2 asks for the built-in defaults, the same as having no callback; returning 0, as
// below, means that the callback's own keys are the whole map.
i32 PassToBuiltIns(QXControlsManager&) { return 2; }
i32 OnlyActionOnA(QXControlsManager& manager) {
  manager.setKey('A', QX_BUTTON_ACTION);
  return 0;
}

TEST_F(ControlsTest, DefaultMapComesFromTheCallbackOrTheBuiltIns) {
  QXWindowsControlsManager own;
  own.init(&QXGetAppInfo(), OnlyActionOnA);
  EXPECT_EQ(mapped(own), (Map{{'A', 8}}));

  const Map pocketPC = {{13, 8}, {37, 2}, {38, 0}, {39, 3}, {40, 1}, {0xC1, 4}, {0xC2, 5}, {0xC3, 6}, {0xC4, 7}};
  for (auto callback : {PassToBuiltIns, static_cast<QXDefaultKeysCallback>(nullptr)}) {
    QXWindowsControlsManager builtIn;
    builtIn.init(&QXGetAppInfo(), callback);
    EXPECT_EQ(mapped(builtIn), pocketPC);
    EXPECT_EQ(builtIn.deviceKind(), QX_DEVICE_KIND_POCKETPC);
  }
  // The constant answers: 1 puts left, right and Enter on the game's buttons; the 0 nothing asks for.
  EXPECT_EQ(own.returnsOne(), 1);
  EXPECT_EQ(own.returnsZero(), 0);

  restartAs(HostDevice::Smartphone);
  QXWindowsControlsManager phone;
  phone.init(&QXGetAppInfo(), PassToBuiltIns);
  EXPECT_EQ(phone.deviceKind(), QX_DEVICE_KIND_SMARTPHONE);
  // The digits come on top of the arrow keys and Enter, so a button can have two keys: '2' joins
  // 38 on button 0, and '5' joins 13 on button 8.
  EXPECT_EQ(mapped(phone), (Map{{13, 8}, {37, 2}, {38, 0}, {39, 3}, {40, 1}, {'1', 4}, {'2', 0}, {'3', 5}, {'4', 2},
                                {'5', 8}, {'6', 3}, {'7', 6}, {'8', 1}, {'9', 7}}));
}

// A matched key receives the button of its digit. The first list pairs '8' with 0x70, but the
// second names the same key by its hex code 38 and pairs it with 0x79, so 0x79 gets the down
// button and 0x70 gets none.
TEST_F(ControlsTest, SmartphoneKeyPairsFromTheRegistryAreMappedTogether) {
  restartAs(HostDevice::Smartphone);
  std::ofstream(sandbox_->dir() + "/registry.txt")
      << "[Software\\Microsoft\\Shell\\PhoneKeyMatch\\PhoneDigits]\n2=0x77\n8=0x70\n"
      << "[Security\\Phone\\PhoneKeyMatch\\KeyboardMappings]\n38=0x79\n";
  EXPECT_TRUE(QXHasPhoneKeyMatch());
  EXPECT_EQ(QXGetMatchedKey('2'), 0x77u);
  EXPECT_EQ(QXGetMatchedKey('8'), 0x79u);  // the second list wins
  EXPECT_EQ(QXGetMatchedKey('5'), 0u);
  QXWindowsControlsManager phone;
  phone.init(&QXGetAppInfo(), PassToBuiltIns);
  EXPECT_EQ(phone.mapEntry(0x77), QX_BUTTON_UP);
  EXPECT_EQ(phone.mapEntry(0x79), QX_BUTTON_DOWN);
  EXPECT_EQ(phone.mapEntry(0x70), QX_NO_BUTTON);

  restartAs(HostDevice::PocketPC);
  EXPECT_FALSE(QXHasPhoneKeyMatch());
}

// The prefix may be 0x, 0X or absent, and parsing stops at the first character that is not a hex
// digit, so "12g4" gives 0x12. Text without a digit gives 0.
TEST(ParseHexKeyTest, ReadsDigitsUpToTheFirstOtherCharacter) {
  const std::pair<const QXChar*, u32> cases[] = {
      {u"0x1F", 0x1F}, {u"1f,2", 0x1F}, {u"0XaB", 0xAB}, {u"12g4", 0x12}, {u"0x", 0}, {u"zz", 0}, {u"", 0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(QXParseHexKey(text), value);
}

TEST_F(ControlsTest, StoredMapReplacesTheDefaultsAndSurvivesARestart) {
  {
    QXWindowsControlsManager manager;
    manager.init(&QXGetAppInfo(), PassToBuiltIns);
    EXPECT_EQ(manager.loadMap(), -1);  // nothing stored yet
    manager.assignKey(QX_BUTTON_ACTION, 'Z', true);
    // Stopping writes the map to the preferences, from which the init of the second manager reads
    // it.
    EXPECT_EQ(manager.stop(), 0);
  }
  QXWindowsControlsManager again;
  again.init(&QXGetAppInfo(), PassToBuiltIns);
  EXPECT_EQ(again.getKeyForButton(QX_BUTTON_ACTION), static_cast<u32>('Z'));
  // Enter had the action button by default; it is free because the assignment with true took the
  // button away from its earlier keys.
  EXPECT_EQ(again.mapEntry(13), QX_NO_BUTTON);
}

TEST_F(ControlsTest, DamagedStoredMapsAreNotTrusted) {
  std::vector<u8> shortBlock(255, 0);
  QXWritePreferences(QX_PREFS_ID_KEY_MAP, 1, shortBlock.data(), 255);
  QXWindowsControlsManager manager;
  manager.init(&QXGetAppInfo(), OnlyActionOnA);
  // A block one byte short of the 256 keys is refused as a whole, and the map from the callback
  // stays.
  EXPECT_EQ(manager.loadMap(), -1);
  EXPECT_EQ(mapped(manager), (Map{{'A', 8}}));

  std::vector<u8> block(QX_KEY_COUNT, QX_NO_BUTTON);
  block['B'] = 2;
  // 9 and 200 are no buttons. Loading still succeeds but drops these entries, since a kept 200
  // would later be used as a shift count for the button mask.
  block['C'] = 9;
  block['D'] = 200;
  QXWritePreferences(QX_PREFS_ID_KEY_MAP, 1, block.data(), QX_KEY_COUNT);
  EXPECT_EQ(manager.loadMap(), 0);
  EXPECT_EQ(mapped(manager), (Map{{'B', 2}}));
  key('C', true);
  key('D', true);
  manager.poll();
  EXPECT_EQ(manager.currentButtons(), 0u);
}

// A key already down during init is marked as held and gives no button, however often it is
// polled. It has to be seen released once before a new press counts.
TEST_F(ControlsTest, KeysHeldAtStartCountOnlyAfterTheirRelease) {
  key(VK_UP, true);
  key(134, true);
  QXWindowsControlsManager manager;
  manager.init(&QXGetAppInfo(), PassToBuiltIns);
  EXPECT_EQ(manager.getKeyState(VK_UP), QX_KEY_HELD);
  EXPECT_EQ(manager.getKeyState(134), QX_KEY_HELD);
  manager.poll();
  EXPECT_EQ(manager.getKeyState(VK_UP), QX_KEY_HELD);
  EXPECT_EQ(manager.currentButtons(), 0u);
  key(VK_UP, false);
  key(134, false);
  manager.poll();
  EXPECT_EQ(manager.getKeyState(VK_UP), QX_KEY_UP);
  EXPECT_EQ(manager.getKeyState(134), QX_KEY_UP);  // skipped by polling, yet let go
  key(VK_UP, true);
  manager.poll();
  EXPECT_EQ(manager.getKeyState(VK_UP), QX_KEY_DOWN);
  EXPECT_EQ(manager.currentButtons(), 1u << QX_BUTTON_UP);
}

TEST_F(ControlsTest, LatchedEnterAndTheActionKeyReachTheActionButton) {
  QXWindowsControlsManager manager;
  manager.init(&QXGetAppInfo(), PassToBuiltIns);
  // No key event is posted, so the message alone latches Enter. The first poll turns the latch
  // into one press, and the next finds the key up and moves the button to lastButtons.
  manager.onKeyMessage(VK_RETURN, 0, 1);
  manager.onKeyMessage(VK_UP, 0, 1);  // only application keys and Enter latch
  EXPECT_EQ(manager.getKeyState(VK_RETURN), QX_KEY_PRESSED);
  EXPECT_EQ(manager.getKeyState(VK_UP), QX_KEY_UP);
  manager.poll();
  EXPECT_EQ(manager.currentButtons(), 1u << QX_BUTTON_ACTION);
  EXPECT_EQ(manager.getKeyState(VK_RETURN), QX_KEY_DOWN);
  manager.poll();
  EXPECT_EQ(manager.currentButtons(), 0u);
  EXPECT_EQ(manager.lastButtons(), 1u << QX_BUTTON_ACTION);

  // Key 134 acts through Enter: it sets the state of VK_RETURN and so reaches whatever button
  // Enter is mapped to.
  key(134, true);
  manager.poll();
  EXPECT_EQ(manager.getKeyState(VK_RETURN), QX_KEY_DOWN);
  EXPECT_EQ(manager.currentButtons(), 1u << QX_BUTTON_ACTION);
}

TEST_F(ControlsTest, AssigningAndListingKeys) {
  QXWindowsControlsManager manager;
  manager.init(&QXGetAppInfo(), PassToBuiltIns);
  // With false the key is added beside the existing ones; with true, as for 'K' below, it replaces
  // them.
  EXPECT_EQ(manager.assignKey(QX_BUTTON_UP, 'W', false), 0);
  u16 keys[4];
  ASSERT_EQ(manager.getKeysForButton(QX_BUTTON_UP, 4, keys), 2u);
  EXPECT_EQ(keys[0], VK_UP);
  EXPECT_EQ(keys[1], 'W');
  // The limit caps the returned count as well as the number of keys written.
  EXPECT_EQ(manager.getKeysForButton(QX_BUTTON_UP, 1, keys), 1u);
  EXPECT_EQ(manager.assignKey(QX_BUTTON_UP, 'K', true), 0);
  EXPECT_EQ(manager.getKeysForButton(QX_BUTTON_UP, 4, keys), 1u);
  EXPECT_EQ(manager.getKeyForButton(QX_BUTTON_UP), static_cast<u32>('K'));

  EXPECT_EQ(manager.getKeyForButton(7 + 0), 0xC4u);
  manager.assignKey(5, 0, true);
  EXPECT_EQ(manager.getKeyForButton(5), 0u);  // key 0 mapped
  manager.assignKey(6, 'Q', true);
  manager.setKey('Q', QX_NO_BUTTON);
  // The result 0 is ambiguous, as it stands for key 0 as well as for a button without a key.
  EXPECT_EQ(manager.getKeyForButton(6), 0u);  // no key at all

  Map before = mapped(manager);
  // Keys from 256 and buttons from 9 upwards are refused with -1, and the map must stay as it was.
  EXPECT_EQ(manager.assignKey(QX_BUTTON_UP, 256, true), -1);
  EXPECT_EQ(manager.assignKey(9, 'L', true), -1);
  EXPECT_EQ(manager.setKey(300, 1), -1);
  EXPECT_EQ(manager.setKey('L', 12), -1);
  EXPECT_EQ(mapped(manager), before);
  EXPECT_EQ(manager.getKeyState(300), 0);
  EXPECT_EQ(manager.getDefaultKey(6), 13u);
  EXPECT_EQ(manager.getDefaultKey(9), 255u);
}

}  // namespace
