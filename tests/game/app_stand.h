// The headless game stand: the real program (WinMain, the platform, the framework and CAppApplication)
// on the headless backend with the asset pack the build made, in a fresh save folder of its own, on a
// virtual clock that only the test moves. The program runs on a window thread of its own and stops at
// the times the test asks for; between two steps the test has the whole program to itself (nothing
// else runs), so it may read and change the application, its forms and the game world directly.
//
//   class MyTest : public AppStand {};
//   TEST_F(MyTest, Something) {
//     ASSERT_EQ(Start(), 0);        // start-up done, the first frame drawn
//     Tap(120, 100);                 // pen down and up at logical screen coordinates
//     RunFrames(10);                 // ten application frames
//     EXPECT_EQ(TopFormId(), 1000);
//   }
#pragma once

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/qxf_events.h"
#include "game/screens/app_application.h"
#include "host/host_input.h"
#include "host/host_settings.h"
#include "platform/qx_shell_fixture.h"

struct HostScreen;

class AppStand : public ShellRun {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Host settings of the run (device, screen, ...), changed before Start.
  HostSettings& Settings() { return settings_; }

  // Starts the program and runs it until start-up is done and the first frame is drawn. The random
  // generator is seeded with the seed after start-up, so that every run plays the same frames. A
  // second Start ends the running program first and begins on a fresh platform and clock with the
  // same save folder.
  // Answers 0, or WinMain's non-zero code when start-up failed (the program has then ended).
  int Start(u32 seed = 1);
  // Ends the program the way the player does (closing the window: shut-down saves everything) and
  // answers WinMain's code; nothing when it already ended. TearDown does it too.
  int Stop();
  // Whether the program is still running (it may end itself, e.g. through a quit request).
  bool Running() const { return running_; }

  // Moves the virtual clock on by this many milliseconds, running whatever the program does meanwhile.
  void RunFor(u32 milliseconds);
  // Runs this many application frames at the frame interval the game sets (each at least 10 ms).
  void RunFrames(u32 frames);
  // Milliseconds since the window opened.
  u32 Now() const { return now_; }

  // Input, at the current time, followed by one frame so that it is handled.
  void Tap(i16 x, i16 y);
  void PenDown(i16 x, i16 y);
  void PenMove(i16 x, i16 y);
  void PenUp(i16 x, i16 y);
  // Key down and up (a virtual-key code, e.g. VK_RETURN, VK_F1 the left soft key, VK_F2 the right,
  // '1' the digit); a key that types a character (Enter, Backspace, a digit) sends it after the key.
  void Key(u16 virtualKey);
  void KeyDown(u16 virtualKey);
  void KeyUp(u16 virtualKey);
  // The key held down this long with the host's key repeat, then let go, and one frame more.
  void HoldKey(u16 virtualKey, u32 milliseconds);
  // The character a key types after it (Enter, Backspace, a digit), or 0.
  static QXChar Typed(u16 virtualKey);

  // What runs now. Null while the program does not run.
  CAppApplication* App() const;
  CQXFFormHandler* Forms() const;
  u16 TopFormId() const;
  CQXFForm* FindForm(u16 formId) const;
  // An item of the application's menus chosen (the event a menu sends); answers what the application does.
  i32 ChooseMenuItem(u16 item, u32 code = QXF_MENU_CHOSEN);
  // The ids of every resource of the type in the pack the program runs on.
  static std::vector<u16> ResourceIds(u32 type);
  // The last presented picture (RGB 5-6-5) and one of its pixels.
  const HostScreen& Screen() const;
  u16 Pixel(i32 x, i32 y) const;
  // The pixels of the presented picture that the fonts draw: those that go when the font sheets are
  // taken away and come back with them (a pixel an animation moves changes either way). Runs two frames.
  std::vector<bool> TextPixels();
  // The soft keys a form shows, as the screen's rectangles, the left one first.
  static std::vector<QXRect> SoftKeys(const CQXFForm& form);

  // Plays the run twice from a fresh start, the files of the first run gone before the second: as
  // built, then with every frame drawn whole. Each frame the first run presents must be the second's,
  // and both must leave the same saved files; a frame that differs shows a picture the dirty cells
  // left stale (the failure says when and where). The run starts the program itself and may end or
  // restart it; it must do the same both times (any state of the test's own it sets afresh). Only the
  // first run is traced.
  void ExpectSameFramesDrawnWhole(const std::function<void()>& run);

  // The folder the game saves into (per-user databases, the preferences database).
  const std::filesystem::path& SaveFolder() const { return saveFolder_; }

  // A file's bytes, and a file written whole.
  static std::vector<u8> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteFile(const std::filesystem::path& path, const std::vector<u8>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  // With QX_FRAME_HASHES naming a folder, every test writes there (one file named after the test) the
  // presented picture's digest after each application frame, and at its end a digest of every file the
  // game saved: two builds that write the same files play the same.
  void OpenTrace();
  void TraceFrame();
  void TraceSavedFiles();
  // Each saved file's name, size and digest, in name order.
  std::vector<std::string> SavedFiles() const;
  // The presented picture's digests by bands of lines and of columns, when the frames are recorded.
  struct FrameBands {
    u32 time;
    u32 start;  // the program's start it is in, from 1
    std::vector<u64> bands;  // the line bands from the top, then the column bands from the left
  };
  static FrameBands Bands(u32 time, u32 start);
  // Where and when the run as built differs from the run drawn whole; empty when nowhere.
  static std::string Differences(const std::vector<FrameBands>& asBuilt, const std::vector<FrameBands>& whole);
  // Both threads call these with the lock held through the baton.
  void HandToProgram(u32 untilMs);
  void ParkWindowThread(u32 atMs);
  void PostAndRun(const HostEvent& event);

  std::filesystem::path saveFolder_;
  std::thread window_;
  mutable std::mutex lock_;
  std::condition_variable turn_;
  bool programsTurn_ = false;
  bool running_ = false;
  bool started_ = false;
  int exitCode_ = 0;
  u32 now_ = 0;
  std::FILE* trace_ = nullptr;
  u32 tracedFrameTick_ = 0;
  bool drawWhole_ = false;
  u32 starts_ = 0;
  std::vector<FrameBands>* recordedFrames_ = nullptr;
};
