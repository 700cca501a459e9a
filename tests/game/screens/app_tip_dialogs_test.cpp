// The tips' further pages open over the tips dialog and cover it: read off the presented picture in
// every language on both screens, the texts inside the tips dialog's rectangle are, once a page is
// open, those of the page alone, so that no cut line of the dialog beneath and no edge of its buttons
// shows round the page.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "framework/qxf_form_handler.h"
#include "game/screens/app_form_alert.h"
#include "game/screens/app_form_shoulder.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_form_user.h"
#include "host/host_screen.h"
#include "tests/game/world/app_game_stand.h"
#include "app_menu_names.h"

namespace {

constexpr u16 kTips = 1110;
// The tips' buttons and the pages they open.
constexpr std::pair<u16, u16> kPages[] = {{1111, 1380}, {1112, 1381}};

class TipDialogs : public LanguageScreenStand {
 protected:
  bool OpenTips() {
    ChooseMenuItem(MENU_TIPS);
    RunFor(500);
    return TopFormId() == kTips;
  }
};

TEST_P(TipDialogs, APageCoversTheTipsBeneathIt) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 0));
  Forms()->closeFormsAbove(APP_FORM_USER, false);
  Forms()->pushForm(APP_FORM_TITLE, new CAppTitleForm(), 0);
  RunFor(1000);
  const i32 width = Screen().width;
  for (const auto& [button, page] : kPages) {
    SCOPED_TRACE(::testing::Message() << "page " << page);
    // The page alone over the title, then over the tips: inside the tips' rectangle the two show the
    // same texts.
    Forms()->pushForm(page, new CAppAlertForm(), 0);
    RunFor(500);
    ASSERT_EQ(TopFormId(), page);
    const std::vector<bool> alone = TextPixels();
    const QXRect pageRect = Forms()->topForm()->formRect();
    Forms()->closeFormsAbove(APP_FORM_TITLE, false);
    RunFor(500);
    ASSERT_TRUE(OpenTips());
    const QXRect tips = Forms()->topForm()->formRect();
    ASSERT_GE(AppPressButton(*Forms()->topForm(), button), 0);
    RunFor(500);
    ASSERT_EQ(TopFormId(), page);
    const std::vector<bool> over = TextPixels();
    i32 shown = 0;
    for (i32 y = tips.y; y < tips.y + tips.height; ++y) {
      for (i32 x = tips.x; x < tips.x + tips.width; ++x) {
        const size_t i = static_cast<size_t>(y * width + x);
        if (over[i] != alone[i]) ++shown;
      }
    }
    EXPECT_EQ(shown, 0) << "pixels of the tips' texts show round the page (tips " << tips.x << "," << tips.y << " "
                        << tips.width << "x" << tips.height << ", page " << pageRect.x << "," << pageRect.y << " "
                        << pageRect.width << "x" << pageRect.height << ")";
    Forms()->closeFormsAbove(APP_FORM_TITLE, false);
    RunFor(500);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, TipDialogs, ::testing::Combine(::testing::ValuesIn(kStandLanguages), ::testing::Bool()),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_square" : "_wide");
                         });

}  // namespace
