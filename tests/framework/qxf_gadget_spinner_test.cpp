/*
 * Exercises a spinner both closed, where arrows and keys step the value, and with its drop-down
 * open, where a row is picked. A change made while closed is reported to the form at once; with
 * the list open, the value moves along but the text and the form's event wait for a choice. The
 * tests therefore check value, text and recorded commands separately. Saved state is tested by a
 * round trip and by a record built by hand.
 */
#include "framework/qxf_gadget_spinner.h"

#include <gtest/gtest.h>

#include "qxf_gadget_scrollbar_stand.h"

using namespace qxf_views;

namespace {

constexpr u16 kSpinnerId = 13;
constexpr i16 kX = 20;

// A spinner at (20, 0): caps of 10 x 12 round middles of 16, values 0 to 4. The form is 36 high, so an
// open drop-down of 8-pixel rows shows 4 of them.
struct SpinnerTest : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(stand.start(), 0);
    FormSpinnerBody body;
    body.normal.left = body.normal.right = kCapBlob;
    body.normal.middle = kMiddleBlob;
    body.pressed.left = kArrowBlob + 1;
    body.pressed.right = kArrowBlob + 3;
    body.font = kFont;
    body.highest = 4;
    form = stand.push({Record(kSpinnerId, 13, kX, 0, WriteSpinnerBody(body))}, 200, 36, 0);
    ASSERT_NE(form, nullptr);
    spinner = static_cast<CQXFGadgetSpinner*>(form->gadgetHandler->findNode(kSpinnerId));
    ASSERT_NE(spinner, nullptr);
    // The text decides how many middles are needed: AB is 14 pixels wide and takes one of 16, so
    // the spinner is 10 + 16 + 10 = 36 wide.
    spinner->setText(u"AB");
  }
  void tap(i16 x, i16 y) {
    spinner->handlePen(QX_PEN_DOWN, x, y);
    spinner->handlePen(QX_PEN_UP, x, y);
  }
  // The drop-down is enabled before the items are added, and the items then set the highest index
  // in place of the record's 4. The count must not pass 10, the length of the name table.
  void withItems(int count) {
    SpinnerDropDownStyle style;
    for (u16 i = 0; i < 4; ++i) style.scroll.arrows[i] = static_cast<u16>(kArrowBlob + i);
    spinner->enableDropDown(style);
    const QXChar* names[] = {u"A", u"B", u"AB", u"BA", u"AA", u"BB", u"ABA", u"BAB", u"AAB", u"BBA"};
    for (int i = 0; i < count; ++i) spinner->addItem(names[i]);
  }
  // The gadget may have no text, and a string cannot be built from a null pointer, so that case
  // becomes an empty string.
  std::u16string text() { return spinner->getText() ? spinner->getText() : u""; }

  ViewStand stand;
  ViewForm* form = nullptr;
  CQXFGadgetSpinner* spinner = nullptr;
};

TEST_F(SpinnerTest, StepsWrapAndTellTheForm) {
  EXPECT_EQ(spinner->rect().width, 36);
  // Left from 0 wraps to the highest value 4, and right from 4 wraps back to 0. Each step sends
  // one event with the new index.
  EXPECT_EQ(spinner->handleKey(QXF_VK_LEFT, 1), QX_HANDLED);
  EXPECT_EQ(spinner->getValue(), 4u);
  ASSERT_EQ(form->commands.size(), 1u);
  EXPECT_EQ(form->commands[0].code, QXF_CONTROL_SPINNER);
  EXPECT_EQ(form->commands[0].spinnerIndex, 4);
  EXPECT_EQ(spinner->handleKey(QXF_VK_RIGHT, 1), QX_HANDLED);
  EXPECT_EQ(spinner->getValue(), 0u);
  // While closed, the spinner takes the arrow keys only with a second argument of 1; the open list
  // below also accepts 0.
  EXPECT_EQ(spinner->handleKey(QXF_VK_RIGHT, 0), QX_NOT_HANDLED);
  EXPECT_EQ(spinner->handleKey(QXF_VK_LEFT, 0), QX_NOT_HANDLED);
  EXPECT_EQ(spinner->handleKey(QXF_VK_ENTER, 1), QX_HANDLED);  // no drop-down: nothing opens
  EXPECT_FALSE(spinner->dropDownOpen());
  EXPECT_EQ(form->commands.size(), 2u);
  tap(kX + 30, 6);  // the forward arrow
  EXPECT_EQ(spinner->getValue(), 1u);
  tap(kX + 3, 6);  // the back arrow
  EXPECT_EQ(spinner->getValue(), 0u);
  stand.formApp().forms().drawForms();
}

// Unlike the scroll bar, where a press can move from one arrow to the other, sliding here drops
// the press: the release steps nothing and sends nothing.
TEST_F(SpinnerTest, APressSlidToTheOtherArrowIsCancelled) {
  spinner->handlePen(QX_PEN_DOWN, kX + 3, 6);
  spinner->handlePen(QX_PEN_MOVE, kX + 30, 6);
  EXPECT_EQ(spinner->handlePen(QX_PEN_UP, kX + 30, 6), QX_NOT_HANDLED);
  EXPECT_EQ(spinner->getValue(), 0u);
  EXPECT_TRUE(form->commands.empty());
  tap(kX + 30, 6);  // nothing left pressed: a fresh tap steps
  EXPECT_EQ(spinner->getValue(), 1u);
}

TEST_F(SpinnerTest, TheDropDownScrollsToTheValueAndWraps) {
  withItems(10);
  EXPECT_EQ(spinner->highestIndex(), 9);
  EXPECT_EQ(spinner->visibleRows(), 4);
  EXPECT_TRUE(spinner->listScrollBarShown());
  spinner->setValue(3);
  EXPECT_EQ(text(), u"BA");
  EXPECT_EQ(spinner->handleKey(QXF_VK_ENTER, 1), QX_HANDLED);
  ASSERT_TRUE(spinner->dropDownOpen());
  spinner->handleKey(QXF_VK_DOWN, 0);
  // Four rows are shown, so row 4 becomes visible by moving the first row to 4 - 4 + 1 = 1. After
  // the wrap to 9 it is 9 - 4 + 1 = 6.
  EXPECT_EQ(spinner->getValue(), 4u);
  EXPECT_EQ(spinner->firstRow(), 1);
  EXPECT_EQ(text(), u"BA");  // the text follows only a choice
  for (int i = 0; i < 4; ++i) spinner->handleKey(QXF_VK_UP, 0);
  EXPECT_EQ(spinner->getValue(), 0u);
  spinner->handleKey(QXF_VK_UP, 0);
  EXPECT_EQ(spinner->getValue(), 9u);
  EXPECT_EQ(spinner->firstRow(), 6);
  stand.formApp().forms().drawForms();
  spinner->handleKey(QXF_VK_ENTER, 0);
  EXPECT_FALSE(spinner->dropDownOpen());
  EXPECT_EQ(text(), u"BBA");
  // One event for the whole visit: moving through the open list sent none, and the choice with
  // Enter sent this one.
  ASSERT_EQ(form->commands.size(), 1u);
  EXPECT_EQ(form->commands[0].spinnerIndex, 9);
}

TEST_F(SpinnerTest, ARowTapChoosesAndAReleaseOutsideCancels) {
  withItems(3);
  spinner->setValue(1);
  tap(kX + 20, 6);  // the body opens the list
  ASSERT_TRUE(spinner->dropDownOpen());
  EXPECT_EQ(form->gadgetHandler->focusedId(), kSpinnerId);
  const QXRect list = spinner->listRect();
  // Three rows of 8 pixels and 4 pixels of margin make 28.
  ASSERT_EQ(list.height, 28);
  // The pen down already moves the value to the row under it, index 2, but this is provisional
  // until the release.
  spinner->handlePen(QX_PEN_DOWN, static_cast<i16>(list.x + 5), static_cast<i16>(list.y + 18));
  EXPECT_EQ(spinner->getValue(), 2u);
  spinner->handlePen(QX_PEN_UP, 150, 30);  // outside: back to the value it opened with
  EXPECT_FALSE(spinner->dropDownOpen());
  EXPECT_EQ(spinner->getValue(), 1u);
  EXPECT_TRUE(form->commands.empty());
  spinner->handleKey(QXF_VK_ENTER, 1);
  // The list's bottom margin names no item: the tap is ignored.
  tap(static_cast<i16>(list.x + 5), static_cast<i16>(list.y + 26));
  EXPECT_TRUE(spinner->dropDownOpen());
  EXPECT_EQ(spinner->getValue(), 1u);
  tap(static_cast<i16>(list.x + 5), static_cast<i16>(list.y + 3));
  EXPECT_FALSE(spinner->dropDownOpen());
  EXPECT_EQ(spinner->getValue(), 0u);
  // The cancelled press and the tap on the margin sent nothing, so the chosen row accounts for the
  // single event.
  ASSERT_EQ(form->commands.size(), 1u);
  EXPECT_EQ(form->commands[0].spinnerIndex, 0);
}

// setValue does not limit the value to the items: 5 is kept although the last index is 1, and with
// no item to take a text from, B stays.
TEST_F(SpinnerTest, SetValuePastTheItemsKeepsTheText) {
  withItems(2);
  spinner->setValue(1);
  spinner->setValue(5);
  EXPECT_EQ(spinner->getValue(), 5u);
  EXPECT_EQ(text(), u"B");
}

TEST_F(SpinnerTest, SavedStateComesBackAndAStoredIndexPastTheItemsIsClamped) {
  withItems(3);
  spinner->setValue(2);
  const std::vector<u8> saved = SaveState(*spinner);
  ASSERT_FALSE(saved.empty());
  // Changes the text after saving, so that AB can only come from the restored state.
  spinner->setText(u"B");
  ASSERT_EQ(RestoreState(*spinner, saved), QX_OK);
  EXPECT_EQ(text(), u"AB");
  EXPECT_EQ(spinner->highestIndex(), 2);

  // The fields must be written in the order the gadget reads them. The length 3 counts the
  // terminator, so the third A is replaced by it and AA remains.
  QXByteWriter w;
  w.u16be(0xFFFF);  // fixed width: none
  w.u16be(3);
  w.u8v(200);       // highest index past the three items
  for (QXChar c : {u'A', u'A', u'A'}) w.u16be(c);  // no terminator stored
  w.u8v(1);
  ASSERT_EQ(RestoreState(*spinner, w.bytes()), QX_OK);
  EXPECT_EQ(spinner->highestIndex(), 2);
  EXPECT_EQ(spinner->getValue(), 2u);
  EXPECT_EQ(text(), u"AA");
  // Stepping right from 2 has to wrap to 0, which shows that the clamped index is used and not the
  // stored 200.
  spinner->handleKey(QXF_VK_RIGHT, 1);
  EXPECT_EQ(spinner->getValue(), 0u);
}

TEST(SpinnerFont, ADropDownWithoutAFontShowsNoRows) {
  ViewStand stand;
  ASSERT_EQ(stand.start(), 0);
  FormSpinnerBody body;
  body.normal = {kCapBlob, kArrowBlob + 10, kCapBlob, 255};  // a middle blob that does not exist
  ViewForm* form = stand.push({Record(kSpinnerId, 13, 0, 0, WriteSpinnerBody(body))}, 200, 100, 0);
  ASSERT_NE(form, nullptr);
  auto* spinner = static_cast<CQXFGadgetSpinner*>(form->gadgetHandler->findNode(kSpinnerId));
  spinner->setText(u"AB");
  // The missing middle adds no width, which leaves the two caps of 10.
  EXPECT_EQ(spinner->rect().width, 20);
  spinner->enableDropDown(SpinnerDropDownStyle{});
  spinner->addItem(u"A");
  spinner->addItem(u"B");
  EXPECT_EQ(spinner->rowHeight(), 0);
  EXPECT_EQ(spinner->visibleRows(), 0);
  // The list still opens with a row height of 0, so the release inside it, the key and the draw
  // must work without dividing by that height.
  spinner->handleKey(QXF_VK_ENTER, 1);
  ASSERT_TRUE(spinner->dropDownOpen());
  const QXRect list = spinner->listRect();
  spinner->handlePen(QX_PEN_UP, static_cast<i16>(list.x + 2), static_cast<i16>(list.y + 2));
  spinner->handleKey(QXF_VK_DOWN, 1);
  stand.formApp().forms().drawForms();
}

}  // namespace
