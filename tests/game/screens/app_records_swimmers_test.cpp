// The records screen's swimmers and bubbles pass beneath its texts: over many frames, in every
// language on both screens, every pixel of the names, times, buttons and footer stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "framework/qxf_form_handler.h"
#include "framework/qxf_highscores.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_hscore_display.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_preferences.h"
#include "host/host_screen.h"
#include "tests/game/world/app_game_stand.h"

namespace {


// A bubble rising behind the translucent table panel shades the letters' rims by a step or two of a
// channel; a fish over them, or seen through them, changes them by far more.
bool Unlike(u16 a, u16 b) {
  return std::abs((a >> 11) - (b >> 11)) > 3 || std::abs(((a >> 5) & 63) - ((b >> 5) & 63)) > 6 ||
         std::abs((a & 31) - (b & 31)) > 3;
}

class RecordsSwimmers : public LanguageScreenStand {};

// The screen as the title's records button opens it, with a best time and a table entry to show.
TEST_P(RecordsSwimmers, NoSwimmerCoversAText) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 0));
  Forms()->closeFormsAbove(APP_FORM_USER, false);
  Forms()->pushForm(APP_FORM_TITLE, new CAppTitleForm(), 0);
  RunFrames(3);
  App()->preferences()->submitBestRecord(0, 0, u"Ann", 65);
  App()->highscores()->insertScore(0, 999999, u"Bob", 0);
  Forms()->pushForm(APP_FORM_HSCORE_DISPLAY, new CAppHScoreDisplayForm(), 0);
  RunFrames(2);
  ASSERT_EQ(TopFormId(), APP_FORM_HSCORE_DISPLAY);
  const std::vector<bool> text = TextPixels();
  const HostPixels shown = Screen().pixels;
  ASSERT_GT(std::count(text.begin(), text.end(), true), 0);
  // Swimmers come one time in four a bubble countdown runs out: these frames bring a dozen or more.
  i32 frames = 0, covered = 0;
  for (; frames < 500 && covered == 0; ++frames) {
    RunFrames(1);
    const HostPixels& now = Screen().pixels;
    for (size_t i = 0; i < text.size(); ++i) covered += text[i] && Unlike(now[i], shown[i]) ? 1 : 0;
  }
  EXPECT_EQ(covered, 0) << "a swimmer covers " << covered << " pixels of text after " << frames << " frames";
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, RecordsSwimmers, ::testing::Combine(::testing::ValuesIn(kStandLanguages), ::testing::Bool()),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_square" : "_wide");
                         });

}  // namespace
