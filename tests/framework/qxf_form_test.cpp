#include <gtest/gtest.h>

#include <vector>

#include "framework/qxf_form.h"
#include "framework/qxf_form_handler.h"
#include "host/host_screen.h"
#include "platform/qx_plane.h"
#include "base/qx_status.h"
#include "qxf_form_stand.h"

using namespace qxf_forms;

namespace {

// A plain 100 x 60 form without frame or title, on a 240 x 240 screen.
FormDesc PlainForm() {
  FormDesc desc;
  desc.contentWidth = 100;
  desc.contentHeight = 60;
  return desc;
}

struct FormTest : ::testing::Test {
  void SetUp() override { ASSERT_EQ(stand.start(), 0); }
  ProbeForm* push(const FormDesc& desc, u16 id = kFormId) {
    stand.putForm(id, desc);
    auto* form = new ProbeForm;
    EXPECT_EQ(stand.formApp().forms().pushForm(id, form, 7), 0);
    return form;
  }
  FormStand stand;
};

TEST_F(FormTest, PlainFormIsCentredWithEqualRectangles) {
  ProbeForm* form = push(PlainForm());
  const QXRect expected{70, 90, 100, 60};
  for (const QXRect* r : {&form->contentRect(), &form->formRect(), &form->backgroundRect()}) {
    EXPECT_EQ(r->x, expected.x);
    EXPECT_EQ(r->y, expected.y);
    EXPECT_EQ(r->width, expected.width);
    EXPECT_EQ(r->height, expected.height);
  }
  EXPECT_EQ(form->parameter, 7u);
  EXPECT_EQ(form->events.front(), QXF_FORM_LOADED);
  EXPECT_EQ(form->inactiveDepth, 0);
}

TEST_F(FormTest, FramedBackgroundIsWholeTiles) {
  // Frame pieces of 10 x 10 (blob set 2, ids 200..207); 95 x 47 content rounds up to 100 x 50.
  std::vector<qxf_stand::GlyphDesc> pieces(8, qxf_stand::Solid(10, 10, 0x1234));
  stand.source().put(QXFourCC("qBST"), 2, qxf_stand::SpriteSet(200, pieces));
  ASSERT_EQ(stand.app->getResources()->loadBlobSet(2, false, false), 0);
  FormDesc desc = PlainForm();
  desc.contentWidth = 95;
  desc.contentHeight = 47;
  for (u16 i = 0; i < 8; ++i) desc.frameBlobs[i] = static_cast<u16>(200 + i);
  ProbeForm* form = push(desc);
  EXPECT_EQ(form->backgroundRect().width, 100);
  EXPECT_EQ(form->backgroundRect().height, 50);
  EXPECT_EQ(form->formRect().width, 120);
  EXPECT_EQ(form->formRect().height, 70);
  EXPECT_EQ(form->formRect().x, 60);
  EXPECT_EQ(form->formRect().y, 85);
}

TEST_F(FormTest, ZeroSizeFramePiecesDoNotDivide) {
  // Blob ids with no blob behind them measure 0 x 0.
  FormDesc desc = PlainForm();
  for (u16 i = 0; i < 8; ++i) desc.frameBlobs[i] = static_cast<u16>(900 + i);
  ProbeForm* form = push(desc);
  EXPECT_EQ(form->backgroundRect().width, 100);
  EXPECT_EQ(form->backgroundRect().height, 60);
  stand.app->draw();  // tiling pieces of no size must end
}

TEST_F(FormTest, BadResourcesAreRefused) {
  struct Case {
    const char* what;
    std::vector<u8> bytes;
  };
  std::vector<u8> truncated = WriteFormResource(PlainForm());
  truncated.resize(30);
  FormDesc badIndex = PlainForm();
  badIndex.contentWidth = 4000;  // past the 400-entry table
  FormDesc shortRecord = PlainForm();
  shortRecord.gadgets.push_back(FormGadgetDesc{1, 7, {}, {}, 0, {QX_NONE, QX_NONE, QX_NONE, QX_NONE}, {1, 2, 3}});
  FormDesc badGadgetIndex = PlainForm();
  FormGadgetDesc graphic{1, 7, {}, {}, 0, {QX_NONE, QX_NONE, QX_NONE, QX_NONE}, std::vector<u8>(7, 0)};
  graphic.x.value = 0xF000;
  badGadgetIndex.gadgets.push_back(graphic);
  FormDesc tooManyKeys = PlainForm();
  FormGadgetDesc keyboard{1, 6, {}, {}, 0, {QX_NONE, QX_NONE, QX_NONE, QX_NONE}, std::vector<u8>(9, 0)};
  keyboard.body[8] = 3;  // three 13-byte keys promised, none present
  tooManyKeys.gadgets.push_back(keyboard);
  const Case cases[] = {
      {"truncated header", truncated},
      {"content index outside the table", WriteFormResource(badIndex)},
      {"record shorter than its kind", WriteFormResource(shortRecord)},
      {"placement index outside the table", WriteFormResource(badGadgetIndex)},
      {"key count past the end", WriteFormResource(tooManyKeys)},
  };
  for (const Case& c : cases) {
    stand.source().put(QXFourCC("qFRM"), 600, c.bytes);
    EXPECT_EQ(stand.formApp().forms().pushForm(600, new ProbeForm, 0), QX_ERR_RECORD) << c.what;
  }
  EXPECT_EQ(stand.formApp().forms().pushForm(601, new ProbeForm, 0), QX_ERR_NOT_FOUND);
  EXPECT_EQ(stand.formApp().forms().formCount(), 0u);
}

TEST_F(FormTest, UnknownRecordTypeEndsTheGadgets) {
  FormDesc desc = PlainForm();
  desc.contentHeight = 0xFFFF;  // auto height, from no gadgets
  desc.gadgets.push_back(FormGadgetDesc{1, 7, {}, {}, 0, {QX_NONE, QX_NONE, QX_NONE, QX_NONE}, std::vector<u8>(7, 0)});
  desc.gadgets.push_back(FormGadgetDesc{2, 14, {}, {}, 0, {QX_NONE, QX_NONE, QX_NONE, QX_NONE}, {}});
  desc.gadgets.push_back(FormGadgetDesc{3, 1, {}, {}, 0, {QX_NONE, QX_NONE, QX_NONE, QX_NONE}, {}});
  ProbeForm* form = push(desc);
  EXPECT_EQ(form->contentRect().height, 0);
}

TEST_F(FormTest, PenRoutingInsideAndOutsideContent) {
  ProbeForm* form = push(PlainForm());
  auto* gadget = new ProbeGadget(QXRect{0, 0, 10, 10});
  ASSERT_EQ(form->addGadget(Desc(1), gadget), 0);
  struct Case {
    i16 x, y;
    bool toForm;
    i16 cx, cy;
  } cases[] = {
      {70, 90, true, 0, 0},      // content's corner
      {170, 150, true, 100, 60}, // far corner, edges included
      {60, 80, false, -10, -10}, // outside: gadgets only, with negative coordinates
      {171, 90, false, 101, 0},
  };
  for (const Case& c : cases) {
    form->pens.clear();
    gadget->pens.clear();
    form->handlePen(QX_PEN_DOWN, c.x, c.y);
    EXPECT_EQ(form->pens.size(), c.toForm ? 1u : 0u) << c.x << "," << c.y;
    ASSERT_EQ(gadget->pens.size(), 1u);
    EXPECT_EQ(gadget->pens[0].x, c.cx);
    EXPECT_EQ(gadget->pens[0].y, c.cy);
  }
  form->closing = 1;
  EXPECT_EQ(form->handlePen(QX_PEN_DOWN, 80, 100), QX_NOT_HANDLED);
}

TEST_F(FormTest, TitleBarDrags) {
  FormDesc desc = PlainForm();
  desc.titleFont = kFont;
  ProbeForm* form = push(desc);
  // Without a title there is nothing to drag by, even at the title rectangle's corner.
  EXPECT_EQ(form->handlePen(QX_PEN_DOWN, form->titleRect().x, form->titleRect().y), QX_NOT_HANDLED);
  form->setTitle(u"AB");
  const QXRect title = form->titleRect();
  ASSERT_GT(title.width, 0);
  const QXRect before = form->formRect();
  EXPECT_EQ(form->handlePen(QX_PEN_DOWN, title.x, title.y), QX_HANDLED);
  EXPECT_EQ(form->handlePen(QX_PEN_MOVE, static_cast<i16>(title.x + 5), static_cast<i16>(title.y + 3)), QX_HANDLED);
  EXPECT_EQ(form->handlePen(QX_PEN_UP, static_cast<i16>(title.x + 5), static_cast<i16>(title.y + 3)), QX_HANDLED);
  EXPECT_EQ(form->formRect().x, before.x + 5);
  EXPECT_EQ(form->formRect().y, before.y + 3);
  EXPECT_EQ(form->contentRect().x, before.x + 5);
  // Dragged far off, the form stays on the screen.
  form->handlePen(QX_PEN_DOWN, form->titleRect().x, form->titleRect().y);
  form->handlePen(QX_PEN_UP, -500, -500);
  EXPECT_EQ(form->formRect().x, 0);
  EXPECT_EQ(form->formRect().y, 0);
  form->fullScreen = 1;
  EXPECT_NE(form->handlePen(QX_PEN_DOWN, form->titleRect().x, form->titleRect().y), QX_HANDLED);
}

TEST_F(FormTest, KeyRouting) {
  ProbeForm* form = push(PlainForm());
  auto* gadget = new ProbeGadget(QXRect{0, 0, 10, 10});
  ASSERT_EQ(form->addGadget(Desc(1), gadget), 0);
  // No menu: the toggle code is consumed before anything else sees it.
  EXPECT_EQ(form->handleKey(QXF_KEY_MENU_TOGGLE, 0, 1), QX_HANDLED);
  EXPECT_TRUE(form->keys.empty());
  // A typed character reaches the form's handler, then the gadgets.
  EXPECT_EQ(form->handleKey('x', 0, 0), QX_NOT_HANDLED);
  EXPECT_EQ(form->keys, std::vector<u16>{'x'});
  EXPECT_EQ(gadget->keys, std::vector<u16>{'x'});
  // Back that nobody takes: the form's back quits the application, and the key still passes.
  EXPECT_EQ(form->handleKey(QXF_VK_BACK, 0, 1), QX_NOT_HANDLED);
  EXPECT_EQ(form->backs, 1);
  EXPECT_TRUE(stand.app->isQuitRequested());
  gadget->takeKeys = true;
  EXPECT_EQ(form->handleKey(QXF_VK_BACK, 0, 1), QX_HANDLED);
  EXPECT_EQ(form->backs, 1);
}

TEST_F(FormTest, BackClosesTheFormWhenAsked) {
  stand.formApp().setBackClosesForm(true);
  ProbeForm* form = push(PlainForm());
  form->handleKey(QXF_VK_BACK, 0, 1);
  EXPECT_EQ(form->closing, 1);
  EXPECT_FALSE(stand.app->isQuitRequested());
}

TEST_F(FormTest, AMenuThatFailsToLoadIsNotRetriedEveryFrame) {
  FormDesc desc = PlainForm();
  desc.menuId = 4321;  // no such menu
  ProbeForm* form = push(desc);
  const int errors = stand.formApp().errors;
  for (int frame = 0; frame < 5; ++frame) form->update();
  EXPECT_EQ(stand.formApp().errors, errors);
  EXPECT_EQ(form->menuHandler, nullptr);
}

TEST_F(FormTest, HiddenAttachedGadgetsInARingStillLayOut) {
  ProbeForm* form = push(PlainForm());
  for (u16 id : {u16{1}, u16{2}}) {
    GadgetCreateDesc desc = Desc(id);
    desc.x = GadgetAttachSpec{0, 1, static_cast<u16>(3 - id), 0, 4};
    ASSERT_EQ(form->addGadget(desc, new ProbeGadget(QXRect{0, 0, 5, 5})), 0);
    form->setGadgetVisible(id, false);  // lays everything out again: must end
  }
  EXPECT_EQ(form->gadgetCount(), 2u);
}

// A screen whose picture covers its background colour, with a dialog over it. A frame that redraws only
// the cells around the dialog, then a change of screens that marks every cell dirty before the next
// screen draws: that frame presents the back buffer as it is, and must show what a whole redraw of the
// first frame would have left there, the screen's picture and not its background colour.
TEST_F(FormTest, APartRedrawLeavesNothingUnshownForTheNextScreenChange) {
  constexpr u16 kPicture = 0x07E0;
  struct PictureForm : ProbeForm {
    i32 drawBackground() override {
      graphics()->restoreBackground(kPicture);
      return 0;
    }
  };
  FormDesc screen;
  screen.contentWidth = 240;
  screen.contentHeight = 240;
  screen.background[2] = 255;  // blue, hidden by the picture
  stand.putForm(kFormId + 1, screen);
  auto* below = new PictureForm;
  ASSERT_EQ(stand.formApp().forms().pushForm(kFormId + 1, below, 0), 0);
  ProbeForm* dialog = push(PlainForm());
  stand.app->draw();
  dialog->invalidate();
  stand.app->draw();
  const HostPixels shown = HostGetScreen().pixels;
  stand.formApp().forms().removeForm(dialog);
  stand.formApp().forms().removeForm(below);
  stand.graphics().invalidateRect(0, 0, 240, 240);
  stand.app->draw();
  const HostPixels& next = HostGetScreen().pixels;
  ASSERT_EQ(next.size(), shown.size());
  size_t differ = 0;
  for (size_t i = 0; i < next.size(); ++i) differ += next[i] != shown[i];
  EXPECT_EQ(differ, 0u) << "pixels the first frame's fill left unpresented";
}

// The back buffer after a frame that redraws one cell at a framed dialog's corner, against a whole
// redraw: the frame's pieces are blended, so one drawn again over the cells left as they were would
// blend there twice.
TEST_F(FormTest, APartRedrawBlendsTheFrameOnlyIntoTheCellsItRedraws) {
  struct PictureForm : ProbeForm {
    i32 drawBackground() override {
      graphics()->restoreBackground(0x07E0);
      return 0;
    }
  };
  std::vector<qxf_stand::GlyphDesc> pieces(8, qxf_stand::Solid(10, 10, 0xF800));
  stand.source().put(QXFourCC("qBST"), 2, qxf_stand::SpriteSet(200, pieces));
  ASSERT_EQ(stand.app->getResources()->loadBlobSet(2, false, false), 0);
  FormDesc screen;
  screen.contentWidth = 240;
  screen.contentHeight = 240;
  stand.putForm(kFormId + 1, screen);
  ASSERT_EQ(stand.formApp().forms().pushForm(kFormId + 1, new PictureForm, 0), 0);
  FormDesc framed = PlainForm();
  for (u16 i = 0; i < 8; ++i) framed.frameBlobs[i] = static_cast<u16>(200 + i);
  framed.frameAlpha = 128;
  ProbeForm* dialog = push(framed);
  stand.app->draw();
  EXPECT_EQ(stand.pixelsUnlikeAWholeRedrawAfterRedrawing(QXRect{dialog->formRect().x, dialog->formRect().y, 1, 1}), 0u)
      << "pixels of clean cells the frame was blended into again";
}

}  // namespace
