/*
 * Runs the program's WinMain on a second thread and passes a single turn between it and the test
 * thread, so that only one of them works at a time. The turn is a flag under a mutex and a
 * condition variable. The test thread places a script step at a virtual time, gives the turn away
 * and sleeps until that step parks the window thread or WinMain returns. Input is queued at the
 * current virtual time before the turn is given, so the program meets it in the next frame. After
 * each hand-back the picture can be digested into a trace file or recorded in bands, which a
 * second run drawn whole is compared with.
 */
#include "tests/game/app_stand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_graphics_grid.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_quick.h"
#include "framework/qxf_ui.h"
#include "host/headless/headless_hooks.h"
#include "host/host_screen.h"
#include "host/host_time.h"
#include "host/host_window.h"
#include "platform/qx_resource.h"
#include "platform/qx_shell.h"
#include "platform/qx_system.h"
#include "platform/qx_window.h"

namespace {

// The first step after the window opened: start-up and the first paint are done by then, and so is
// every pause of the start-up (starting the music waits 10 hundredths of a second).
constexpr u32 kFirstStopMs = 200;
// The unit of the frame interval: RunFrames multiplies the interval by it, and falls back to one
// such tick when the interval is zero or negative.
constexpr u32 kTickMs = 10;
// The bands by which recorded frames are compared, in pixels, and the events a failure lists at most.
constexpr i32 kBandPixels = 16;
constexpr size_t kListedEvents = 20;

// FNV-1a over 64 bits.
constexpr u64 kDigestStart = 0xCBF29CE484222325ull;
constexpr u64 kDigestPrime = 0x100000001B3ull;
// Each element is folded in as one unit, so a 16-bit pixel takes one round, not two as its bytes
// would. An empty range gives kDigestStart.
template <typename Range>
u64 Digest(const Range& values) {
  u64 hash = kDigestStart;
  for (auto value : values) hash = (hash ^ static_cast<u64>(value)) * kDigestPrime;
  return hash;
}

}  // namespace

void AppStand::OpenTrace() {
  const char* folder = std::getenv("QX_FRAME_HASHES");
  // Unset or empty leaves trace_ null, which is what switches the tracing off in the other
  // methods.
  if (folder == nullptr || folder[0] == 0) return;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::create_directories(folder);
  const std::filesystem::path file =
      std::filesystem::path(folder) / (std::string(test->test_suite_name()) + "." + test->name() + ".txt");
  // Mode "w" empties a file left by an earlier run of the same test. If the file cannot be opened,
  // trace_ is null and the test goes on untraced.
  trace_ = std::fopen(file.string().c_str(), "w");
}

void AppStand::TraceFrame() {
  // A step in which the program presented nothing new leaves the frame tick as it was and adds no
  // entry, so the trace counts presented frames rather than steps.
  if ((trace_ == nullptr && recordedFrames_ == nullptr) || !running_ ||
      QXGetShellState().lastFrameTick == tracedFrameTick_) {
    return;
  }
  tracedFrameTick_ = QXGetShellState().lastFrameTick;
  if (recordedFrames_ != nullptr) recordedFrames_->push_back(Bands(now_, starts_));
  if (trace_ != nullptr) {
    std::fprintf(trace_, "frame %u %016llx\n", now_, static_cast<unsigned long long>(Digest(HostGetScreen().pixels)));
  }
}

std::vector<std::string> AppStand::SavedFiles() const {
  std::vector<std::filesystem::path> files;
  // The directory iterator throws on a folder that does not exist, so a missing save folder is
  // answered with an empty list.
  if (std::filesystem::exists(saveFolder_)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(saveFolder_)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  // The order of directory iteration is unspecified; without the sort, equal folders could give
  // unequal lists.
  std::sort(files.begin(), files.end());
  std::vector<std::string> lines;
  for (const std::filesystem::path& file : files) {
    const std::vector<u8> bytes = ReadFile(file);
    // Sixteen hex digits and the terminating zero.
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(Digest(bytes)));
    lines.push_back(std::filesystem::relative(file, saveFolder_).string() + " " + std::to_string(bytes.size()) + " " +
                    digest);
  }
  return lines;
}

void AppStand::TraceSavedFiles() {
  if (trace_ == nullptr) return;
  for (const std::string& line : SavedFiles()) std::fprintf(trace_, "file %s\n", line.c_str());
  // Closing the file and clearing the pointer ends the tracing for this test: a later call returns
  // at once, and later frames are not written.
  std::fclose(trace_);
  trace_ = nullptr;
}

AppStand::FrameBands AppStand::Bands(u32 time, u32 start) {
  const HostScreen& screen = HostGetScreen();
  // Rounded up so that a partial band at the edge counts: a height of 320 gives 335 / 16 = 20
  // bands, 321 gives 21.
  const i32 lineBands = (screen.height + kBandPixels - 1) / kBandPixels;
  const i32 columnBands = (screen.width + kBandPixels - 1) / kBandPixels;
  FrameBands frame{time, start, std::vector<u64>(static_cast<size_t>(lineBands + columnBands), kDigestStart)};
  // Each line is read as words of four pixels (the last one padded), each word going into its cell's
  // digest; at the end of a line band the cells' digests go into their line band's and column band's.
  constexpr i32 kBandWords = kBandPixels / 4;
  static_assert(kBandPixels % 4 == 0, "a band is whole words");
  // Zeroed once, and the copies below write only the screen's width, so the padding past the right
  // edge stays zero on each line and cannot disturb the digests.
  std::vector<u64> words(static_cast<size_t>(columnBands * kBandWords));
  std::vector<u64> cells(static_cast<size_t>(columnBands), kDigestStart);
  u64* word = words.data();
  u64* cell = cells.data();
  for (i32 y = 0; y < screen.height; ++y) {
    std::memcpy(word, screen.pixels.data() + static_cast<size_t>(y * screen.width),
                static_cast<size_t>(screen.width) * sizeof(u16));
    // Four words of four pixels make one cell: words 0 to 3 go to cell 0 (x 0 to 15), words 4 to 7
    // to cell 1.
    for (i32 w = 0; w < columnBands * kBandWords; ++w)
      cell[w / kBandWords] = (cell[w / kBandWords] ^ word[w]) * kDigestPrime;
    // A band closes after every sixteenth line and also after the last one, however short the
    // band: 40 lines close after y = 15, 31 and 39.
    if ((y + 1) % kBandPixels != 0 && y + 1 != screen.height) continue;
    u64* band = &frame.bands[static_cast<size_t>(y / kBandPixels)];
    // The column digests lie behind all the line digests in the same vector; Differences tells
    // them apart by the same offset.
    u64* column = &frame.bands[static_cast<size_t>(lineBands)];
    for (i32 c = 0; c < columnBands; ++c) {
      *band = (*band ^ cell[c]) * kDigestPrime;
      column[c] = (column[c] ^ cell[c]) * kDigestPrime;
      // The cell starts afresh so that a line band's digest depends on its own lines only. The
      // column digest is not reset and gathers the whole height.
      cell[c] = kDigestStart;
    }
  }
  return frame;
}

std::string AppStand::Differences(const std::vector<FrameBands>& asBuilt, const std::vector<FrameBands>& whole) {
  std::string text;
  if (asBuilt.size() != whole.size()) {
    text += "the run as built presented " + std::to_string(asBuilt.size()) + " frames, drawn whole " +
            std::to_string(whole.size()) + "; ";
  }
  // Recomputed from the present screen to split the recorded vectors, so the screen must still
  // have the height it had while the frames were recorded.
  const size_t lineBands = static_cast<size_t>((HostGetScreen().height + kBandPixels - 1) / kBandPixels);
  size_t unlike = 0;
  size_t events = 0;
  std::string listed;
  // An event is a run of consecutive frames that differ; it is listed with the box of the bands that differ.
  for (size_t i = 0; i < std::min(asBuilt.size(), whole.size());) {
    // Frames are paired by index, which means something only while both runs present at the same
    // times. After a shift the pairs no longer match, so the comparison stops here.
    if (asBuilt[i].time != whole[i].time) {
      text += "frame " + std::to_string(i) + " is at " + std::to_string(asBuilt[i].time) + " ms as built, " +
              std::to_string(whole[i].time) + " ms drawn whole; ";
      break;
    }
    if (asBuilt[i].bands == whole[i].bands) {
      ++i;
      continue;
    }
    const size_t first = i;
    // The box starts inside out, so the first differing band sets each side. Bottom and right are
    // exclusive, and left and right count from the start of the vector, line bands included.
    size_t top = lineBands, bottom = 0, left = asBuilt[i].bands.size(), right = lineBands;
    for (; i < std::min(asBuilt.size(), whole.size()) && asBuilt[i].bands != whole[i].bands; ++i) {
      for (size_t b = 0; b < asBuilt[i].bands.size(); ++b) {
        if (asBuilt[i].bands[b] == whole[i].bands[b]) continue;
        if (b < lineBands) {
          top = std::min(top, b);
          bottom = std::max(bottom, b + 1);
        } else {
          left = std::min(left, b);
          right = std::max(right, b + 1);
        }
      }
    }
    unlike += i - first;
    // Events past the limit are still counted for the total, only not listed.
    if (++events <= kListedEvents) {
      const auto pixels = [](size_t band) { return std::to_string(band * kBandPixels); };
      // With 20 line bands, a difference in line bands 2 and 3 and in vector entry 25 gives y
      // 32..64 and x 80..96. The box is exact to a band, not to a pixel.
      listed += "\n  from frame " + std::to_string(first) + " (at " + std::to_string(asBuilt[first].time) +
                " ms of start " + std::to_string(asBuilt[first].start) + "), " + std::to_string(i - first) +
                " frames, in x " + pixels(left - lineBands) + ".." + pixels(right - lineBands) + " y " +
                pixels(top) + ".." + pixels(bottom);
    }
  }
  // The empty answer means equal runs. A differing frame count or time has already put words into
  // text, so it is reported even when no compared frame differs.
  if (unlike == 0 && text.empty()) return text;
  return text + std::to_string(unlike) + " of " + std::to_string(asBuilt.size()) +
         " frames unlike the run drawn whole, in " + std::to_string(events) + " events" + listed;
}

void AppStand::ExpectSameFramesDrawnWhole(const std::function<void()>& run) {
  std::vector<FrameBands> asBuilt;
  std::vector<FrameBands> whole;
  recordedFrames_ = &asBuilt;
  run();
  // The program must have ended before the files are listed, since closing it is what saves
  // everything.
  Stop();
  const std::vector<std::string> files = SavedFiles();
  // Closes the trace now, so that the second run writes nothing to it and TearDown finds nothing
  // left to do.
  TraceSavedFiles();
  if (::testing::Test::HasFatalFailure()) return;
  // A fresh start: the folder as SetUp made it.
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) std::filesystem::remove_all(entry.path());
  std::filesystem::create_directories(folder_ / "data");
  std::filesystem::create_directories(saveFolder_);
  ResetAll();
  // These go back to their first values so that the second run counts its starts and times like
  // the first; Differences pairs the frames by those times.
  started_ = false;
  exitCode_ = 0;
  now_ = 0;
  tracedFrameTick_ = 0;
  starts_ = 0;
  drawWhole_ = true;
  recordedFrames_ = &whole;
  run();
  Stop();
  // A later Start in the same test draws as built again and records nothing.
  recordedFrames_ = nullptr;
  drawWhole_ = false;
  EXPECT_EQ(SavedFiles(), files) << "the run drawn whole saved other files";
  const std::string differences = Differences(asBuilt, whole);
  EXPECT_TRUE(differences.empty()) << differences;
  if (differences.empty()) std::printf("%zu frames as built, each as drawn whole\n", asBuilt.size());
}

void AppStand::SetUp() {
  // The base comes first because folder_, used below, belongs to it.
  ShellRun::SetUp();
  // The asset pack and the music the build made, found as the install folder.
  settings_.dataDir.clear();
  saveFolder_ = folder_ / "save";
  OpenTrace();
}

void AppStand::TearDown() {
  // The order matters: the program saves while it ends, the digests are taken of what it saved,
  // and only then does the base clean up.
  Stop();
  TraceSavedFiles();
  ShellRun::TearDown();
}

int AppStand::Start(u32 seed) {
  // A second run starts from a fresh process and clock, as the player's next start does; only the
  // files stay.
  if (window_.joinable() || started_) {
    Stop();
    ResetAll();
  }
  started_ = true;
  ++starts_;
  HostSetSettings(settings_);
  CQXFDirtyGrid::setEveryFrameWhole(drawWhole_);
  QXInstallAppHooks(AppHooks());
  // Placed before the thread exists, so the program cannot run past it. Seeding in this step, not
  // earlier, keeps whatever start-up draws from the generator out of the sequence the test sees.
  HostHeadlessAt(kFirstStopMs, [this, seed] {
    QXSeedRandom(seed);
    ParkWindowThread(kFirstStopMs);
  });
  running_ = true;
  {
    // Held while the thread is made, so the new thread cannot give the turn back before this one
    // waits for it.
    std::unique_lock<std::mutex> hold(lock_);
    programsTurn_ = true;
    window_ = std::thread([this] {
      const int code = WinMain(nullptr, nullptr, nullptr, 1);
      std::lock_guard<std::mutex> done(lock_);
      exitCode_ = code;
      running_ = false;
      // A program that ends never parks again; giving the turn back here is what wakes a test
      // thread waiting in Start or HandToProgram.
      programsTurn_ = false;
      turn_.notify_all();
    });
    turn_.wait(hold, [this] { return !programsTurn_; });
  }
  // Still running means the thread parked at the first stop. Otherwise WinMain returned during
  // start-up, and a code of 0 becomes -1 so that 0 always means a running program.
  if (running_) return 0;
  window_.join();
  return exitCode_ != 0 ? exitCode_ : -1;
}

int AppStand::Stop() {
  // Nothing to join: the program was never started or was already stopped, and the last code
  // stands.
  if (!window_.joinable()) return exitCode_;
  if (running_) {
    // The window thread is parked, so the event waits at the current time and is met as soon as
    // the turn is given. No parking step follows, hence the wait is for the end of the program and
    // not for the turn.
    HostHeadlessAt(now_, [] { HostPostEvent(HostEvent{HostEventKind::Close}); });
    std::unique_lock<std::mutex> hold(lock_);
    programsTurn_ = true;
    turn_.notify_all();
    turn_.wait(hold, [this] { return !running_; });
  }
  window_.join();
  return exitCode_;
}

// Runs on the window thread inside a script step: gives the turn to the test and waits for it back.
// Once the main window is gone the program is ending: it goes on to its end instead.
void AppStand::ParkWindowThread(u32 atMs) {
  if (!QXGetShellState().mainWindow) return;
  std::unique_lock<std::mutex> hold(lock_);
  // A sleep in the program (the music's start) may have carried the clock past the step's time.
  now_ = std::max<u32>(atMs, GetTickCount());
  // Given back only after now_ is set, under the same lock, so the test wakes to the right time. A
  // step at 200 ms reached when the clock shows 300 leaves now_ at 300.
  programsTurn_ = false;
  turn_.notify_all();
  turn_.wait(hold, [this] { return programsTurn_; });
}

void AppStand::HandToProgram(u32 untilMs) {
  // Once the program has ended nobody would give the turn back, so the call does nothing and the
  // clock stays.
  if (!running_) return;
  HostHeadlessAt(untilMs, [this, untilMs] { ParkWindowThread(untilMs); });
  std::unique_lock<std::mutex> hold(lock_);
  programsTurn_ = true;
  turn_.notify_all();
  turn_.wait(hold, [this] { return !programsTurn_; });
  hold.unlock();
  // The lock is not needed here: the window thread is parked or has ended, and TraceFrame skips a
  // program that has ended.
  TraceFrame();
}

void AppStand::RunFor(u32 milliseconds) { HandToProgram(now_ + milliseconds); }

void AppStand::RunFrames(u32 frames) {
  for (u32 i = 0; i < frames && running_; ++i) {
    // Read anew for each frame because the game may change it between frames. An interval of 5
    // moves the clock by 50 ms.
    const i16 interval = QXGetFrameInterval();
    RunFor(interval > 0 ? static_cast<u32>(interval) * kTickMs : kTickMs);
  }
}

void AppStand::PostAndRun(const HostEvent& event) {
  // Queued before the clock moves, so it falls at the start of the frame that RunFrames then
  // plays.
  HostHeadlessInput(now_, event);
  RunFrames(1);
}

void AppStand::Tap(i16 x, i16 y) {
  PenDown(x, y);
  PenUp(x, y);
}

void AppStand::PenDown(i16 x, i16 y) { PostAndRun(HostEvent{HostEventKind::PenDown, x, y}); }

void AppStand::PenMove(i16 x, i16 y) {
  HostEvent event{HostEventKind::PenMove, x, y};
  event.buttons = static_cast<u32>(MK_LBUTTON);
  PostAndRun(event);
}

void AppStand::PenUp(i16 x, i16 y) { PostAndRun(HostEvent{HostEventKind::PenUp, x, y}); }

void AppStand::Key(u16 virtualKey) {
  KeyDown(virtualKey);
  KeyUp(virtualKey);
}

// A key that types a character sends it right after the key, as the system's keyboard does: the
// digits reach the forms only as characters, and Enter's character ends its pending press.
QXChar AppStand::Typed(u16 virtualKey) {
  const bool types = virtualKey == VK_RETURN || virtualKey == VK_BACK || (virtualKey >= u'0' && virtualKey <= u'9');
  // For these keys the virtual-key code equals the character code (Enter 13, Backspace 8, '7'
  // 0x37), so a cast is enough.
  return types ? static_cast<QXChar>(virtualKey) : 0;
}

void AppStand::KeyDown(u16 virtualKey) {
  HostEvent event{HostEventKind::KeyDown};
  event.key = virtualKey;
  if (!Typed(virtualKey)) {
    PostAndRun(event);
    return;
  }
  // Queued without running a frame, so the key and its character arrive in this order within the
  // same frame.
  HostHeadlessInput(now_, event);
  HostEvent character{HostEventKind::Char};
  character.ch = Typed(virtualKey);
  PostAndRun(character);
}

void AppStand::HoldKey(u16 virtualKey, u32 milliseconds) {
  // The whole hold is scheduled ahead, while the program is parked; the clock then runs through
  // it, and the extra frame lets the release be handled.
  HostHeadlessHoldKey(now_, virtualKey, milliseconds, Typed(virtualKey));
  RunFor(milliseconds);
  RunFrames(1);
}

void AppStand::KeyUp(u16 virtualKey) {
  HostEvent event{HostEventKind::KeyUp};
  event.key = virtualKey;
  PostAndRun(event);
}

CAppApplication* AppStand::App() const {
  // Checked on each call, so a test never gets the application of a program that has ended.
  return running_ ? static_cast<CAppApplication*>(QXGetApplication()) : nullptr;
}

CQXFFormHandler* AppStand::Forms() const {
  CAppApplication* app = App();
  return app ? app->formHandler() : nullptr;
}

u16 AppStand::TopFormId() const {
  CQXFFormHandler* forms = Forms();
  return forms ? forms->topFormId() : QX_NONE;
}

CQXFForm* AppStand::FindForm(u16 formId) const {
  CQXFFormHandler* forms = Forms();
  return forms ? forms->findForm(formId) : nullptr;
}

i32 AppStand::ChooseMenuItem(u16 item, u32 code) {
  MenuEvent event;
  event.code = code;
  event.itemId = item;
  // Called directly on the test's thread, without an event or a frame: the program must be
  // running, and a picture of the result needs a RunFrames after it.
  return App()->onMenuCommand(event);
}

std::vector<u16> AppStand::ResourceIds(u32 type) {
  std::vector<u16> ids;
  // Goes through ids 0 to 65534, so the answer is in ascending order. Each resource found is
  // disposed at once, as only its existence counts.
  for (u32 id = 0; id < 0xFFFF; ++id) {
    if (QXResource* r = QXGetResourceManager().findResource(type, static_cast<u16>(id), 0)) {
      ids.push_back(static_cast<u16>(id));
      QXDisposeResource(r);
    }
  }
  return ids;
}

const HostScreen& AppStand::Screen() const { return HostGetScreen(); }

std::vector<bool> AppStand::TextPixels() {
  static constexpr u16 kFontSets[] = {1, 2, 3, 0};  // in the order start-up loads them
  // A copy, as is the next one, because Screen() refers to the live picture that the following
  // frames draw over.
  const HostPixels with = Screen().pixels;
  CQXFGraphics& graphics = *App()->getGraphics();
  for (u16 set : kFontSets) graphics.unloadBlobSet(set);
  // Without this, cells that did not change by themselves would keep their old text on the screen.
  graphics.invalidateAll();
  RunFrames(1);
  const HostPixels without = Screen().pixels;
  for (u16 set : kFontSets) graphics.loadBlobSet(set);
  graphics.invalidateAll();
  RunFrames(1);
  const HostPixels& again = Screen().pixels;
  std::vector<bool> text(with.size());
  // A pixel that reads A, B, A over the three pictures is text; one an animation moved, reading A,
  // B, C, fails the first test, and one that stayed A fails the second.
  for (size_t i = 0; i < with.size(); ++i) text[i] = with[i] == again[i] && with[i] != without[i];
  return text;
}

std::vector<QXRect> AppStand::SoftKeys(const CQXFForm& form) {
  std::vector<QXRect> keys;
  CQXFMenu* root = form.menuHandler ? form.menuHandler->root() : nullptr;
  // The kind is checked before the cast below; a form with no menu or another kind of root menu
  // has no soft keys.
  if (!root || root->getKind() != QXF_MENU_QUICK) return keys;
  for (int k = 0; k < 2; ++k) {
    const SoftKeyButton& key = static_cast<CQXFMenuQuick*>(root)->button(k);
    // Unset keys are left out, so when only the right key is set it stands at index 0: the index
    // does not tell the side.
    if (key.set) keys.push_back(QXRect{key.x, key.y, key.width, key.height});
  }
  return keys;
}

u16 AppStand::Pixel(i32 x, i32 y) const {
  const HostScreen& screen = HostGetScreen();
  // A point off the screen answers 0, which is also black, so the caller cannot tell the two
  // apart.
  if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return 0;
  return screen.pixels[static_cast<size_t>(y * screen.width + x)];
}
