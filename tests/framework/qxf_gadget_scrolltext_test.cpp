/*
 * Drives a scrolling text gadget inside a pushed form with keys and pen events and checks which
 * line is shown first. Each test sets a text, which wraps it and decides whether a scroll bar is
 * needed, and then scrolls. Pen positions are in form coordinates, so the gadget's own position is
 * added to offsets within the box. Drawing calls have no expectation of their own and just have to
 * complete.
 */
#include "framework/qxf_gadget_scrolltext.h"

#include <gtest/gtest.h>

#include "qxf_gadget_scrollbar_stand.h"

using namespace qxf_views;

namespace {

constexpr i16 kX = 10;
constexpr i16 kY = 20;

// Twenty words of 14 pixels ("AB" in a font 8 high, 7 pixels a glyph with its spacing).
const QXChar* const kLongText = u"AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB";

// A width or height of QX_NONE asks for an automatic size. The arrows take four blobs in a row
// from kArrowBlob, so the stand's sprite order matters.
FormGadgetDesc ScrollRecord(u16 id, u16 x, u16 y, u16 width, u16 height, u16 font = kFont, u8 alignment = 0) {
  FormScrollTextBody body;
  body.width = width;
  body.height = height;
  body.font = font;
  for (u16 i = 0; i < 4; ++i) body.scroll.arrows[i] = static_cast<u16>(kArrowBlob + i);
  FormGadgetDesc g = Record(id, 11, x, y, WriteScrollTextBody(body));
  g.alignment = alignment;
  return g;
}

// A box of 50 x 40 at (10, 20): with its 10-pixel scroll bar the lines wrap at 38 pixels, two words a
// line, so the long text has 10 lines of which 5 show; the track runs from 10 to 30.
struct ScrollTextTest : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(stand.start(), 0);
    form = stand.push({ScrollRecord(1, kX, kY, 50, 40)}, 200, 200, 0);
    ASSERT_NE(form, nullptr);
    text = static_cast<CQXFGadgetScrollText*>(form->gadgetHandler->findNode(1));
    ASSERT_NE(text, nullptr);
  }

  ViewStand stand;
  ViewForm* form = nullptr;
  CQXFGadgetScrollText* text = nullptr;
};

TEST_F(ScrollTextTest, AShortTextHasNoScrollBar) {
  text->setText(u"AB AB");
  EXPECT_FALSE(text->scrollBarShown());
  EXPECT_EQ(text->lineCount(), 1);
  EXPECT_EQ(text->wrapWidth(), 34);  // the widest line
  EXPECT_EQ(text->handleKey(QXF_VK_DOWN, 1), QX_NOT_HANDLED);
  EXPECT_EQ(text->handleKey(QXF_VK_UP, 1), QX_NOT_HANDLED);
  // The point is where the down arrow would be if there were a bar; the pen is still handled,
  // though nothing can scroll.
  EXPECT_EQ(text->handlePen(QX_PEN_DOWN, kX + 45, kY + 35), QX_HANDLED);
  stand.formApp().forms().drawForms();
}

TEST_F(ScrollTextTest, KeysScrollALineAtATime) {
  text->setText(kLongText);
  ASSERT_TRUE(text->scrollBarShown());
  EXPECT_EQ(text->lineCount(), 10);
  EXPECT_EQ(text->visibleLines(), 5);
  // Ten lines with five shown leave 10 - 5 = 5 as the last first line, so five steps are handled
  // and the sixth is not.
  for (u16 line = 1; line <= 5; ++line) {
    EXPECT_EQ(text->handleKey(QXF_VK_DOWN, 1), QX_HANDLED);
    EXPECT_EQ(text->firstVisibleLine(), line);
  }
  EXPECT_EQ(text->handleKey(QXF_VK_DOWN, 1), QX_NOT_HANDLED);
  stand.formApp().forms().drawForms();
  // Setting a text goes back to the first line, even when the text is the same.
  text->setText(kLongText);
  EXPECT_EQ(text->firstVisibleLine(), 0);
  EXPECT_EQ(text->handleKey(QXF_VK_UP, 1), QX_NOT_HANDLED);
}

TEST_F(ScrollTextTest, ArrowsScrollOnReleaseAndTheTrackCentresTheThumb) {
  text->setText(kLongText);
  // The bar covers the right 10 pixels of the 50-wide box, so 45 is its middle.
  const i16 barX = kX + 45;
  text->handlePen(QX_PEN_DOWN, barX, kY + 35);
  EXPECT_TRUE(text->scrollBar().downPressed);
  text->handlePen(QX_PEN_MOVE, kX + 10, kY + 35);  // onto the text
  text->handlePen(QX_PEN_UP, kX + 10, kY + 35);
  EXPECT_FALSE(text->scrollBar().downPressed);
  EXPECT_EQ(text->firstVisibleLine(), 0);
  text->handlePen(QX_PEN_DOWN, barX, kY + 35);
  text->handlePen(QX_PEN_UP, barX, kY + 35);
  EXPECT_EQ(text->firstVisibleLine(), 1);
  // The thumb is 5 x 20 / 10 = 10 pixels high. A pen at 29 is 19 into the track, so (19 - 5) x 10
  // / 20 = 7, cut to 5. The track scrolls on the pen down, without waiting for the release.
  text->handlePen(QX_PEN_DOWN, barX, kY + 29);
  EXPECT_EQ(text->firstVisibleLine(), 5);
  text->handlePen(QX_PEN_MOVE, barX, kY + 11);
  EXPECT_EQ(text->firstVisibleLine(), 0);
}

TEST(ScrollTextSize, AutomaticSizesFillTheFormAndNoFontShowsNoLines) {
  ViewStand stand;
  ASSERT_EQ(stand.start(), 0);
  ViewForm* form = stand.push({ScrollRecord(1, 100, 20, QX_NONE, QX_NONE, kFont, 1),
                               ScrollRecord(2, 150, 0, QX_NONE, 30, kFont, 1), ScrollRecord(3, 0, 0, 60, 30, QX_NONE)},
                              240, 200, 0);
  ASSERT_NE(form, nullptr);
  auto* centred = static_cast<CQXFGadgetScrollText*>(form->gadgetHandler->findNode(1));
  auto* right = static_cast<CQXFGadgetScrollText*>(form->gadgetHandler->findNode(2));
  auto* fontless = static_cast<CQXFGadgetScrollText*>(form->gadgetHandler->findNode(3));
  centred->setText(kLongText);
  right->setText(kLongText);
  fontless->setText(kLongText);
  // A centred gadget grows evenly to both sides of x until the nearer form edge: 2 x 100 = 200
  // here, and for x = 150 it is 2 x (240 - 150) = 180. The height runs to the form's bottom, 200 -
  // 20 = 180, which holds 22 whole lines of 8.
  EXPECT_EQ(centred->rect().width, 200);
  EXPECT_EQ(centred->rect().height, 180);
  EXPECT_EQ(centred->visibleLines(), 22);
  EXPECT_EQ(right->rect().width, 180);
  EXPECT_EQ(fontless->visibleLines(), 0);
  // Without a font there is no line height to divide by, so a key, a pen at the right edge and a
  // draw must all get by with zero lines.
  fontless->handleKey(QXF_VK_DOWN, 1);
  fontless->handlePen(QX_PEN_DOWN, 55, 15);
  stand.formApp().forms().drawForms();
}

}  // namespace
