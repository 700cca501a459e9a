/*
 * Feeds system messages straight into the input translator and checks which keys and texts come
 * out at a form and its gadget. The fixture starts the application stand and pushes one probe form
 * holding a gadget that records text. Each test then sends key, character, hot key or composition
 * messages and compares the recorded lists. Time is a virtual clock that moves when a test
 * advances it, so the delays are exact. The sound volume and the composition string live in the
 * host layer, outside the fixture, so the tests that change them set them again at the end.
 */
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

// Records every text routed to it; a null text is stored as a visible marker, because a QXString
// cannot be built from it.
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
  // Calls the translator directly with no window handle, so no message queue or window procedure
  // takes part.
  i32 send(UINT message, WPARAM wParam, LPARAM lParam = 0) {
    return stand.app->getInput()->translateMessage(QXSystemMessage{nullptr, message, wParam, lParam});
  }

  FormStand stand;
  ProbeForm* form = nullptr;
  TextGadget* gadget = nullptr;
};

TEST_F(InputTranslatorTest, EnterGivesOneKey) {
  send(kKeyDown, 0x0D);
  // Enter arrives both as a key and as the character it types; only one of them may reach the
  // form.
  send(kChar, 0x0D);
  EXPECT_EQ(form->keys, std::vector<u16>{0x0D});
  // Dropping Enter's character must not swallow the next one typed.
  send(kChar, 'q');
  EXPECT_EQ(form->keys.back(), 'q');
}

// A soft key is taken only half a second after the last hot key, pressed or dropped; Back at every press.
TEST_F(InputTranslatorTest, SoftKeysWaitHalfASecondAfterTheLastHotKeyAndBackNever) {
  struct Press {
    u32 afterMs;
    u16 key;
  };
  // In the third case the last press comes 700 ms after the one taken but only 400 ms after the
  // dropped one, so it is dropped too. Back is never held up, yet it starts the wait for a soft
  // key that follows it.
  struct Case {
    const char* name;
    std::vector<Press> presses;
    std::vector<u16> reached;
  } cases[] = {
      {"0.3 s apart", {{1000, 0x70}, {300, 0x70}}, {0x70}},
      {"0.6 s apart", {{1000, 0x71}, {600, 0x71}}, {0x71, 0x71}},
      {"a dropped press starts the half second again", {{1000, 0x70}, {300, 0x70}, {400, 0x70}}, {0x70}},
      {"after the dropped one, 0.6 s", {{1000, 0x70}, {300, 0x70}, {600, 0x70}}, {0x70, 0x70}},
      {"Back at typing pace", {{1000, 0x1B}, {100, 0x1B}, {100, 0x1B}, {50, 0x1B}}, {0x1B, 0x1B, 0x1B, 0x1B}},
      {"a soft key just after Back", {{1000, 0x1B}, {300, 0x70}}, {0x1B}},
      {"Back just after a soft key", {{1000, 0x70}, {100, 0x1B}}, {0x70, 0x1B}},
  };
  for (const Case& c : cases) {
    form->keys.clear();
    for (const Press& p : c.presses) {
      // The clock runs on from case to case; the leading 1000 ms of each case outlasts the half
      // second left by the one before.
      HostAdvanceVirtualClock(p.afterMs);
      // A hot key message carries the key in the high word of lParam and the modifier flags in the
      // low word.
      send(kHotKey, 0, MAKELPARAM(0, p.key));
      send(kHotKey, 0, MAKELPARAM(0x1000, p.key));  // the release counts for nothing
    }
    EXPECT_EQ(form->keys, c.reached) << c.name;
  }
}

// A held key's repeats carry the previous-state bit: only the arrows and the backspace act on them.
TEST_F(InputTranslatorTest, HeldKeysRepeatOnlyAsArrowsAndBackspace) {
  // Bit 30 is the previous-state bit; the low 1 is the repeat count.
  constexpr LPARAM kPress = 1, kRepeat = 0x40000001;
  struct Case {
    const char* name;
    UINT message;
    u16 key;
    std::vector<u16> reached;
  } cases[] = {
      {"Enter", kKeyDown, 0x0D, {0x0D}},
      {"Escape as Back", kKeyDown, 0x1B, {0x1B}},
      {"an arrow", kKeyDown, 0x28, {0x28, 0x28, 0x28}},
      {"a digit", kChar, '1', {'1'}},
      {"a letter", kChar, 'q', {'q'}},
      {"the backspace", kChar, 8, {8, 8, 8}},
  };
  for (const Case& c : cases) {
    form->keys.clear();
    // One press and two repeats: a key that acts on repeats arrives three times, any other once.
    for (LPARAM flags : {kPress, kRepeat, kRepeat}) {
      send(c.message, c.key, flags);
      // What the keyboard types with Enter follows each of its key messages.
      if (c.key == 0x0D) send(kChar, 0x0D, flags);
    }
    EXPECT_EQ(form->keys, c.reached) << c.name;
  }
}

// A Pocket PC's Back comes only from a desktop keyboard's Escape, as a key: each press is one Back.
TEST_F(InputTranslatorTest, EscapeOnAPocketPcIsBackAtEveryPress) {
  // No time passes between the two presses, so this also shows that Escape is not subject to the
  // soft keys' wait.
  send(kKeyDown, 0x1B);
  send(kKeyUp, 0x1B);
  send(kKeyDown, 0x1B);
  EXPECT_EQ(form->keys, (std::vector<u16>{0x1B, 0x1B}));
}

// One step is 0x4000, as 0x8000 becoming 0xC000 shows. 60000 plus a step would pass 0xFFFF and
// stops there; 10000 less a step stops at 0 instead of wrapping.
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
    // The first two values fill only the low word, the left channel; the result must appear in
    // both words.
    waveOutSetVolume(nullptr, c.before);
    // The step is taken on the key's release.
    EXPECT_EQ(send(kKeyUp, c.key), QX_HANDLED);
    DWORD volume = 0;
    waveOutGetVolume(nullptr, &volume);
    EXPECT_EQ(volume, c.after) << c.before;
  }
  // Leaves both channels at full volume, so the last case's level does not carry over into later
  // tests.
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
  // Has to be set before the first composition message, since the translator finds the input
  // context through it.
  QXGetShellState().mainWindow = window;
  HostSetComposition(u"k");
  // The 0x8 flag says that the composition string itself has changed.
  send(kImeComposition, 0, 0x8);
  ASSERT_EQ(gadget->texts, std::vector<QXString>{u"k"});
  EXPECT_EQ(form->keys, std::vector<u16>{0x20}) << "a space the composition replaces";
  // The single character was already delivered during the composition, so delivering it again at
  // the end would type it twice.
  send(kImeEnd, 0);
  EXPECT_EQ(gadget->texts.size(), 1u);
  HostSetComposition(u"ka");
  send(kImeComposition, 0, 0x8);
  send(kImeEnd, 0);
  // Checks the text that arrived last, whichever of the two messages delivered it.
  EXPECT_EQ(gadget->texts.back(), u"ka");
  // Clears the host's composition and the shell's window pointer before the window goes, so no
  // later test meets a stale handle.
  HostSetComposition(u"");
  QXGetShellState().mainWindow = nullptr;
  DestroyWindow(window);
}

}  // namespace
