// Every button of every form, read off the presented picture in every language on both screens: each
// caption keeps columns of the button's face clear between its ink and the focus ring and outline,
// read with the focus on the button (a focused button is drawn in its own skin).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "framework/qxf_form_handler.h"
#include "framework/qxf_gadget_button.h"
#include "framework/qxf_resource.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_form_user.h"
#include "host/host_screen.h"
#include "host/host_text.h"
#include "platform/qx_resource.h"
#include "tests/game/world/app_game_stand.h"

namespace {

// The focus ring and the skin's outline lie in the button's outer four columns; inside them, the face's
// columns kept clear on either side of a caption.
constexpr i32 kFrameColumns = 4;
constexpr i32 kClearColumns = 2;

class ButtonCaptions : public LanguageScreenStand {
 protected:
  static std::vector<u16> FormIds() {
    std::vector<u16> ids;
    for (u32 id = 0; id < 0xFFFF; ++id) {
      if (QXResource* r = QXGetResourceManager().findResource(QXFourCC("qFRM"), static_cast<u16>(id), 0)) {
        ids.push_back(static_cast<u16>(id));
        QXDisposeResource(r);
      }
    }
    return ids;
  }
};

TEST_P(ButtonCaptions, KeepOffTheFocusRingAndTheOutline) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 0));
  Forms()->closeFormsAbove(APP_FORM_USER, false);
  Forms()->pushForm(APP_FORM_TITLE, new CAppTitleForm(), 0);
  RunFor(500);
  const i32 width = Screen().width;
  for (u16 formId : FormIds()) {
    if (formId == APP_FORM_USER || formId == APP_FORM_TITLE) continue;
    Forms()->pushForm(formId, new CQXFForm(), 0);
    CQXFForm* form = Forms()->topForm();
    if (!form || form->formId != formId) continue;
    for (u16 i = 0; i < form->gadgetCount(); ++i) {
      auto* button = dynamic_cast<CQXFGadgetButton*>(form->gadgetHandler->gadgetAt(i));
      if (!button || !button->getText() || !*button->getText()) continue;
      SCOPED_TRACE(::testing::Message() << "form " << formId << " button " << button->id());
      form->gadgetHandler->setFocus(button->id());
      RunFrames(2);
      const std::vector<bool> text = TextPixels();
      const QXRect box = button->screenRect();
      i32 left = width, right = -1;
      for (i32 y = std::max<i32>(box.y, 0); y < std::min<i32>(box.y + box.height, Screen().height); ++y) {
        for (i32 x = std::max<i32>(box.x - 4, 0); x < std::min<i32>(box.x + box.width + 4, width); ++x) {
          if (!text[static_cast<size_t>(y * width + x)]) continue;
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
      if (left > right) continue;  // a caption the button does not draw
      const i32 before = left - box.x - kFrameColumns, after = box.x + box.width - 1 - right - kFrameColumns;
      EXPECT_TRUE(before >= kClearColumns && after >= kClearColumns)
          << "the caption keeps " << before << " and " << after << " columns clear of the frame in " << box.width
          << ": " << HostToUtf8(button->getText());
    }
    form->closing = 1;
    Forms()->update();
    RunFrames(1);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, ButtonCaptions,
                         ::testing::Combine(::testing::ValuesIn(kStandLanguages), ::testing::Bool()),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_square" : "_wide");
                         });

}  // namespace
