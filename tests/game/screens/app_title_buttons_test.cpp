// The title's mode buttons, read off the presented picture in every language on both screens: each
// caption keeps columns of the button's face clear between its ink and the button's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "framework/qxf_form_handler.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_form_user.h"
#include "host/host_screen.h"
#include "tests/game/world/app_game_stand.h"

namespace {

constexpr u16 kButtons[] = {1001, 1002, 1003, 1005, 1006};
// The focus ring and the skin's outline lie in the button's outer four columns; inside them, the face's
// columns kept clear on either side of a caption.
constexpr i32 kFrameColumns = 4;
constexpr i32 kClearColumns = 2;

class TitleButtons : public LanguageScreenStand {};

TEST_P(TitleButtons, CaptionsKeepOffTheFrames) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 0));
  Forms()->closeFormsAbove(APP_FORM_USER, false);
  Forms()->pushForm(APP_FORM_TITLE, new CAppTitleForm(), 0);
  RunFor(1000);
  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  CQXFForm& form = *Forms()->topForm();
  const i32 width = Screen().width;
  for (u16 id : kButtons) {
    SCOPED_TRACE(::testing::Message() << "button " << id);
    // A focused button is drawn otherwise: each is read with the focus on it.
    form.gadgetHandler->setFocus(id);
    RunFrames(2);
    const std::vector<bool> text = TextPixels();
    QXRect box{};
    form.getGadgetRect(id, &box);
    box.x = static_cast<i16>(box.x + form.contentRect().x);
    box.y = static_cast<i16>(box.y + form.contentRect().y);
    i32 left = width, right = -1;
    for (i32 y = box.y; y < box.y + box.height; ++y) {
      for (i32 x = std::max<i32>(box.x - 4, 0); x < std::min<i32>(box.x + box.width + 4, width); ++x) {
        if (!text[static_cast<size_t>(y * width + x)]) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    ASSERT_LE(left, right) << "the button shows no caption";
    EXPECT_GE(left - box.x, kFrameColumns + kClearColumns) << "the caption touches the frame on the left";
    EXPECT_GE(box.x + box.width - 1 - right, kFrameColumns + kClearColumns) << "the caption touches the frame on the right";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, TitleButtons, ::testing::Combine(::testing::ValuesIn(kStandLanguages), ::testing::Bool()),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_square" : "_wide");
                         });

}  // namespace
