/*
 * Checks the scroll bar's arithmetic and pen handling on a bare QXFScrollBar, then the tags that
 * create the scrolling gadgets. The bar tests set the track by hand through Bar and need no stand,
 * as positions are plain pixels from the bar's top. Pen results depend on the calls before them,
 * because the bar remembers which arrow is pressed.
 */
#include "framework/qxf_gadget_scrollbar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/qxf_gadget_keyboard.h"
#include "framework/qxf_gadget_list.h"
#include "framework/qxf_gadget_scrolltext.h"
#include "framework/qxf_gadget_spinner.h"
#include "framework/qxf_gadget_table.h"
#include "framework/qxf_gadget_textentry.h"
#include "framework/qxf_tag_factory.h"
#include "qxf_gadget_scrollbar_stand.h"

using namespace qxf_views;

namespace {

// A bar whose track runs from 12 to 112 (100 pixels).
QXFScrollBar Bar() {
  // Positions above 12 belong to the up arrow and those from 112 on to the down arrow. The height
  // must match the two edges, so a test that changes one sets the other too.
  QXFScrollBar bar;
  bar.trackTop = 12;
  bar.trackBottom = 112;
  bar.trackHeight = 100;
  return bar;
}

TEST(ScrollBar, ThumbAndTrackOfTwentyRowsFiveShown) {
  const QXFScrollBar bar = Bar();
  struct Case {
    u32 first;
    i16 offset;
  } cases[] = {{0, 0}, {9, 45}, {15, 75}};
  for (const Case& c : cases) {
    i16 offset = -1, height = -1;
    ASSERT_TRUE(bar.thumb(c.first, 5, 20, &offset, &height));
    EXPECT_EQ(offset, c.offset);
    EXPECT_EQ(height, 25);
  }
  i16 offset = 0, height = 0;
  ASSERT_TRUE(bar.thumb(0, 30, 20, &offset, &height));
  EXPECT_EQ(height, 100);  // never taller than the track
  EXPECT_FALSE(bar.thumb(0, 5, 0, &offset, &height));
  // A tap 60 pixels below the track's top centres the thumb there: row (60 - 12) x 20 / 100.
  EXPECT_EQ(bar.trackFirst(12 + 60, 5, 20, 0), 9);
  // Near the ends the centred row is clamped: 13 gives (1 - 12), below zero, so 0, and 111 gives
  // (99 - 12) x 20 / 100 = 17, cut to 20 - 5 = 15.
  EXPECT_EQ(bar.trackFirst(13, 5, 20, 4), 0);
  EXPECT_EQ(bar.trackFirst(111, 5, 20, 4), 15);
  EXPECT_EQ(bar.trackFirst(60, 25, 20, 4), 0);  // every row shown
}

TEST(ScrollBar, ATrackOfNoLengthMovesNothing) {
  QXFScrollBar bar = Bar();
  bar.trackBottom = 10;
  bar.trackHeight = -2;
  i16 offset = 0, height = 0;
  EXPECT_FALSE(bar.thumb(3, 5, 20, &offset, &height));
  // With no track to divide by, the last argument, the current first row, comes back unchanged.
  EXPECT_EQ(bar.trackFirst(11, 5, 20, 7), 7);
}

TEST(ScrollBar, ArrowsFireOnTheReleaseOverThemselves) {
  QXFScrollBar bar = Bar();
  bool redraw = false;
  EXPECT_EQ(bar.onPen(QX_PEN_DOWN, 5, &redraw), QXFScrollPick::Held);
  EXPECT_TRUE(bar.upPressed && redraw);
  EXPECT_EQ(bar.onPen(QX_PEN_UP, 5, &redraw), QXFScrollPick::Up);
  EXPECT_FALSE(bar.upPressed);
  EXPECT_EQ(bar.onPen(QX_PEN_UP, 5, &redraw), QXFScrollPick::None);
  bar.onPen(QX_PEN_DOWN, 5, &redraw);
  EXPECT_EQ(bar.onPen(QX_PEN_MOVE, 115, &redraw), QXFScrollPick::Held);  // slid onto the down arrow
  EXPECT_FALSE(bar.upPressed);
  EXPECT_EQ(bar.onPen(QX_PEN_UP, 115, &redraw), QXFScrollPick::Down);
  bar.onPen(QX_PEN_DOWN, 115, &redraw);
  // Reset here so that a true value can come only from the move, which must ask for a redraw to
  // show the arrow released.
  redraw = false;
  EXPECT_EQ(bar.onPen(QX_PEN_MOVE, 50, &redraw), QXFScrollPick::Track);  // the track lets it go
  EXPECT_TRUE(redraw);
  EXPECT_FALSE(bar.release());
}

TEST(ScrollBar, TagsMakeTheirKinds) {
  ViewStand stand;
  ASSERT_EQ(stand.start(), 0);
  TagFactoryList& tags = stand.app->getTagRegistry();
  // The last parameter is a null pointer used just for its type. The key is zero-filled first,
  // because the characters are copied without a terminator.
  const auto made = [&tags](const char* tag, size_t length, auto* kind) {
    char key[QXF_TAG_SIZE] = {};
    std::copy_n(tag, length, key);
    std::unique_ptr<CQXFObject> object(tags.createFromTag(key));
    using Kind = std::remove_pointer_t<decltype(kind)>;
    // A failed cast ends the expression before getName is called, so a tag that creates nothing
    // makes the check false instead of using a null object.
    return dynamic_cast<Kind*>(object.get()) != nullptr &&
           std::string(object->getName()) == std::string(tag, std::min<size_t>(length, QXF_TAG_LENGTH));
  };
  EXPECT_TRUE(made("gdtKybd", 7, static_cast<CQXFGadgetKeyboard*>(nullptr)));
  EXPECT_TRUE(made("gdtLst", 6, static_cast<CQXFGadgetList*>(nullptr)));
  EXPECT_TRUE(made("gdtTxtEnt", 9, static_cast<CQXFGadgetTextEntry*>(nullptr)));
  EXPECT_TRUE(made("gdtSclTxt", 9, static_cast<CQXFGadgetScrollText*>(nullptr)));
  EXPECT_TRUE(made("gdtTable", 8, static_cast<CQXFGadgetTable*>(nullptr)));
  // Ten characters fill the registry's tag; an object keeps nine of them.
  EXPECT_TRUE(made("gdtSpinner", 10, static_cast<CQXFGadgetSpinner*>(nullptr)));
}

}  // namespace
