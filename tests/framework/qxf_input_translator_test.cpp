#include <gtest/gtest.h>

#include "framework/qxf_ui.h"
#include "host/host_input.h"
#include "host/host_time.h"
#include "host/host_window.h"
#include "host/host_waveout.h"
#include "platform/qx_shell.h"
#include "base/qx_status.h"
#include "platform/qx_window.h"
#include "qxf_form_stand.h"

using namespace qxf_forms;

namespace {

constexpr UINT kKeyDown = 0x100, kKeyUp = 0x101, kChar = 0x102, kHotKey = 0x312;
constexpr UINT kImeEnd = 0x10E, kImeComposition = 0x10F;

class TextGadget : public ProbeGadget {
 public:
  TextGadget() : ProbeGadget(QXRect{0, 0, 10, 10}) {}
  i32 handleInputText(const QXChar* text) override {
    texts.push_back(text ? QXString(text) : QXString(u"<none>"));
    return QX_HANDLED;
  }
  std::vector<QXString> texts;
};

struct InputTranslatorTest : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(stand.start(), 0);
    form = stand.pushProbe(50, 50);
    ASSERT_NE(form, nullptr);
    gadget = new TextGadget;
    ASSERT_EQ(form->addGadget(Desc(1), gadget), 0);
  }
  i32 send(UINT message, WPARAM wParam, LPARAM lParam = 0) {
    return stand.app->getInput()->translateMessage(QXSystemMessage{nullptr, message, wParam, lParam});
  }

  FormStand stand;
  ProbeForm* form = nullptr;
  TextGadget* gadget = nullptr;
};

TEST_F(InputTranslatorTest, EnterGivesOneKey) {
  send(kKeyDown, 0x0D);
  send(kChar, 0x0D);
  EXPECT_EQ(form->keys, std::vector<u16>{0x0D});
  send(kChar, 'q');
  EXPECT_EQ(form->keys.back(), 'q');
}

TEST_F(InputTranslatorTest, HotKeysAtMostTwicePerSecond) {
  const LPARAM back = MAKELPARAM(0, 0x1B);
  HostAdvanceVirtualClock(1000);
  send(kHotKey, 0, back);
  HostAdvanceVirtualClock(300);
  send(kHotKey, 0, back);
  EXPECT_EQ(form->keys.size(), 1u) << "0.3 s after the last";
  HostAdvanceVirtualClock(600);
  send(kHotKey, 0, back);
  EXPECT_EQ(form->keys.size(), 2u) << "0.6 s after the last";
}

// A Pocket PC's Back comes only from a desktop keyboard's Escape, as a key: each press is one Back.
TEST_F(InputTranslatorTest, EscapeOnAPocketPcIsBackAtEveryPress) {
  send(kKeyDown, 0x1B);
  send(kKeyUp, 0x1B);
  send(kKeyDown, 0x1B);
  EXPECT_EQ(form->keys, (std::vector<u16>{0x1B, 0x1B}));
}

TEST_F(InputTranslatorTest, VolumeKeysStepBothChannels) {
  struct Case {
    DWORD before;
    u16 key;
    DWORD after;
  } cases[] = {
      {60000, 0x75, 0xFFFFFFFFu},
      {10000, 0x76, 0},
      {0x8000, 0x75, 0xC000C000u},
  };
  for (const Case& c : cases) {
    waveOutSetVolume(nullptr, c.before);
    EXPECT_EQ(send(kKeyUp, c.key), QX_HANDLED);
    DWORD volume = 0;
    waveOutGetVolume(nullptr, &volume);
    EXPECT_EQ(volume, c.after) << c.before;
  }
  waveOutSetVolume(nullptr, 0xFFFFFFFFu);
}

TEST_F(InputTranslatorTest, CompositionOfOneCharacterRoutesNoTextAtTheEnd) {
  // The composition is read from the main window's input context.
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
  windowClass.lpszClassName = u"tstIme";
  RegisterClass(&windowClass);
  HWND window = CreateWindowEx(0, u"tstIme", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  QXGetShellState().mainWindow = window;
  HostSetComposition(u"k");
  send(kImeComposition, 0, 0x8);
  ASSERT_EQ(gadget->texts, std::vector<QXString>{u"k"});
  EXPECT_EQ(form->keys, std::vector<u16>{0x20}) << "a space the composition replaces";
  send(kImeEnd, 0);
  EXPECT_EQ(gadget->texts.size(), 1u);
  HostSetComposition(u"ka");
  send(kImeComposition, 0, 0x8);
  send(kImeEnd, 0);
  EXPECT_EQ(gadget->texts.back(), u"ka");
  HostSetComposition(u"");
  QXGetShellState().mainWindow = nullptr;
  DestroyWindow(window);
}

}  // namespace
