// Every pop-up menu of every form, opened from its soft key as a player opens it, read off the presented
// picture in every language on both screens and both devices: each caption keeps columns of the menu's
// face clear between its ink and the frame on either side, as a button's caption keeps them clear of
// its focus ring and outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_popup.h"
#include "framework/qxf_menu_quick.h"
#include "framework/qxf_resource.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_form_user.h"
#include "host/host_screen.h"
#include "host/host_text.h"
#include "platform/qx_resource.h"
#include "tests/game/world/app_game_stand.h"

namespace {

// The menus' frame (the skin's menu.frame): its top-left corner is as wide as the frame's left side,
// its bottom-right one as the right side.
constexpr u16 kFrameTopLeft = 3350, kFrameBottomRight = 3354;
// The face's columns kept clear on either side of a caption.
constexpr i32 kClearColumns = 2;

class MenuCaptions : public GameStand, public ::testing::WithParamInterface<std::tuple<u16, bool, bool>> {
 protected:
  void SetUp() override {
    GameStand::SetUp();
    const auto& [language, portrait, smartphone] = GetParam();
    Settings().screenWidth = portrait ? 240 : 320;
    Settings().screenHeight = portrait ? 320 : 240;
    Settings().language = language;
    Settings().device = smartphone ? HostDevice::Smartphone : HostDevice::PocketPC;
  }

  static std::set<u16> PopupIds() {
    std::set<u16> popups;
    for (u16 id : ResourceIds(QXF_RES_MENU)) {
      QXResource* r = QXGetResourceManager().findResource(QXF_RES_MENU, id, 0);
      if (r->getSize() > 0 && static_cast<const u8*>(r->getData())[0] == QXF_MENU_POPUP) popups.insert(id);
      QXDisposeResource(r);
    }
    return popups;
  }

  // The open pop-up's rows, each read for the columns its caption's ink keeps from the frame. The
  // menu's face lets the texts behind it show through: those are read once the menu has closed, and
  // what is text only while it is open is its captions. The logical screen lies centred in the
  // picture (the portrait screen shows the square one between bands).
  void ExpectCaptionsClear(CQXFMenuHandler& menus, u16 menuId) {
    const auto& popup = *dynamic_cast<CQXFMenuPopup*>(menus.top());
    std::vector<bool> text = TextPixels();
    const QXRect r = popup.rect();
    const i32 rowHeight = popup.rowHeight();
    menus.closeAll();
    RunFrames(1);
    const std::vector<bool> behind = TextPixels();
    for (size_t i = 0; i < text.size(); ++i) text[i] = text[i] && !behind[i];
    CQXFGraphics& g = *App()->getGraphics();
    const i32 width = Screen().width;
    const i32 ox = (width - g.screenWidth()) / 2, oy = (Screen().height - g.screenHeight()) / 2;
    const i32 innerLeft = r.x + g.blobWidth(kFrameTopLeft);
    const i32 innerRight = r.x + r.width - g.blobWidth(kFrameBottomRight);  // one past the face
    const i32 top = r.y + g.blobHeight(kFrameTopLeft);
    const i32 rows = rowHeight > 0 ? (r.height - g.blobHeight(kFrameTopLeft) - g.blobHeight(kFrameBottomRight)) / rowHeight : 0;
    ASSERT_GT(rows, 0) << "menu " << menuId;
    for (i32 row = 0; row < rows; ++row) {
      i32 left = width, right = -1;
      for (i32 y = top + row * rowHeight; y < top + (row + 1) * rowHeight; ++y) {
        for (i32 x = r.x; x < r.x + r.width; ++x) {
          if (!text[static_cast<size_t>((y + oy) * width + x + ox)]) continue;
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
      const i32 before = left - innerLeft, after = innerRight - 1 - right;
      EXPECT_TRUE(left <= right && before >= kClearColumns && after >= kClearColumns)
          << "menu " << menuId << " row " << row << ": the caption keeps " << before << " and " << after
          << " columns clear of the frame in " << r.width << " (no ink: " << (left > right) << ")";
    }
  }
};

TEST_P(MenuCaptions, KeepOffTheFrame) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 0));
  Forms()->closeFormsAbove(APP_FORM_USER, false);
  Forms()->pushForm(APP_FORM_TITLE, new CAppTitleForm(), 0);
  RunFor(500);
  const std::set<u16> popups = PopupIds();
  std::set<u16> seen;
  for (u16 formId : ResourceIds(QXFourCC("qFRM"))) {
    if (formId == APP_FORM_USER) continue;
    if (formId != APP_FORM_TITLE) Forms()->pushForm(formId, new CQXFForm(), 0);
    CQXFForm* form = Forms()->topForm();
    if (!form || form->formId != formId) continue;
    CQXFMenu* root = form->menuHandler ? form->menuHandler->root() : nullptr;
    for (int k = 0; root && root->getKind() == QXF_MENU_QUICK && k < 2; ++k) {
      const SoftKeyButton& key = static_cast<CQXFMenuQuick*>(root)->button(k);
      if (!key.set || !popups.count(key.command)) continue;
      SCOPED_TRACE(::testing::Message() << "form " << formId << ", soft key " << k);
      static_cast<CQXFMenuQuick*>(root)->activateButton(k);
      RunFrames(2);
      ASSERT_NE(dynamic_cast<CQXFMenuPopup*>(form->menuHandler->top()), nullptr);
      ExpectCaptionsClear(*form->menuHandler, key.command);
      seen.insert(key.command);
    }
    if (formId == APP_FORM_TITLE) continue;
    form->closing = 1;
    Forms()->update();
    RunFrames(1);
  }
  EXPECT_EQ(seen, popups) << "a pop-up menu that no soft key opens";
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, MenuCaptions,
                         ::testing::Combine(::testing::ValuesIn(kStandLanguages), ::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_portrait" : "_wide") +
                                  (std::get<2>(info.param) ? "_smartphone" : "_pocketpc");
                         });

}  // namespace
