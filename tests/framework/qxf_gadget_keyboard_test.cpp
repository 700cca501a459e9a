#include "framework/qxf_gadget_keyboard.h"

#include <gtest/gtest.h>

#include "qxf_gadget_scrollbar_stand.h"

using namespace qxf_views;

namespace {

constexpr u16 kKeyboardId = 7;

FormKeyDesc Key(u8 column, u8 row, char character, char shifted = 0, u16 blob = kKeyBlob) {
  FormKeyDesc key;
  key.column = column;
  key.row = row;
  key.character = static_cast<u8>(character);
  key.shifted = static_cast<u8>(shifted);
  key.blobs[0] = blob;
  return key;
}

// A 10 x 4 grid of 20-pixel cells: letters in row 0, and in row 3 two keys, a space bar at column 2
// and a key at column 5. Shift (16) and Caps Lock (20) in row 1.
struct KeyboardTest : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(stand.start(), 0);
    FormKeyboardBody body;
    body.columns = 10;
    body.rows = 4;
    body.cellWidth = 20;
    body.cellHeight = 20;
    body.font = kFont;
    body.keys = {Key(0, 0, 'a', 'A'), Key(1, 0, 'b', 'B'), Key(2, 0, '7'), Key(0, 1, 16), Key(1, 1, 20),
                 Key(0, 3, 'z'), Key(1, 3, 'x'), Key(2, 3, ' ', 0, kSpaceBlob), Key(5, 3, 'c')};
    body.keys.insert(body.keys.end(), extraKeys.begin(), extraKeys.end());
    form = stand.push({Record(kKeyboardId, 6, 10, 10, WriteKeyboardBody(body))}, 220, 120, 0);
    ASSERT_NE(form, nullptr);
    keyboard = static_cast<CQXFGadgetKeyboard*>(form->getGadget(kKeyboardId));
    ASSERT_NE(keyboard, nullptr);
  }
  // A tap at the centre of a cell.
  void tap(u8 column, u8 row) {
    const i16 x = static_cast<i16>(10 + 20 * column + 10), y = static_cast<i16>(10 + 20 * row + 10);
    keyboard->handlePen(QX_PEN_DOWN, x, y);
    keyboard->handlePen(QX_PEN_UP, x, y);
  }

  ViewStand stand;
  std::vector<FormKeyDesc> extraKeys;
  ViewForm* form = nullptr;
  CQXFGadgetKeyboard* keyboard = nullptr;
};

TEST_F(KeyboardTest, SizeFollowsTheGridAndTheKeyboardTakesNoFocus) {
  EXPECT_EQ(keyboard->rect().width, 200);
  EXPECT_EQ(keyboard->rect().height, 80);
  EXPECT_FALSE(keyboard->focused());
  EXPECT_EQ(form->gadgetHandler->keyboard(), keyboard);
}

TEST_F(KeyboardTest, WideKeysCoverTheirCellsAndMovesSkipThem) {
  EXPECT_EQ(keyboard->keyAt(2, 3), keyboard->keyAt(4, 3));
  EXPECT_EQ(keyboard->keyAt(6, 3), nullptr);
  tap(1, 3);
  struct Step {
    u16 key;
    i32 answer;
    u8 column;
    u8 row;
  } steps[] = {
      {QXF_VK_RIGHT, QX_HANDLED, 2, 3},     {QXF_VK_RIGHT, QX_HANDLED, 5, 3},
      {QXF_VK_RIGHT, QX_NOT_HANDLED, 5, 3},  // nothing further right: the focus may move on
      {QXF_VK_LEFT, QX_HANDLED, 4, 3},      // the bar's nearest cell
      {QXF_VK_LEFT, QX_HANDLED, 1, 3},
      {QXF_VK_UP, QX_HANDLED, 1, 1},        {QXF_VK_UP, QX_HANDLED, 1, 0},
      {QXF_VK_UP, QX_NOT_HANDLED, 1, 0},    {QXF_VK_LEFT, QX_HANDLED, 0, 0},
      {QXF_VK_LEFT, QX_NOT_HANDLED, 0, 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(keyboard->handleKey(s.key, 1), s.answer) << s.key;
    EXPECT_EQ(keyboard->cursorColumn(), s.column);
    EXPECT_EQ(keyboard->cursorRow(), s.row);
  }
}

TEST_F(KeyboardTest, ShiftTypesOneCapitalAndCapsStays) {
  tap(0, 0);
  tap(0, 1);  // Shift
  EXPECT_TRUE(keyboard->shift());
  tap(0, 0);
  EXPECT_FALSE(keyboard->shift());
  tap(1, 1);  // Caps Lock
  tap(1, 0);
  tap(2, 0);
  EXPECT_TRUE(keyboard->caps());
  tap(0, 1);  // Shift with Caps: the small letter, made capital on its way by Caps
  tap(1, 0);
  const std::vector<u16> typed = {'a', 16, 'A', 20, 'B', '7', 16, 'b'};
  EXPECT_EQ(form->keys, typed);
  EXPECT_EQ(keyboard->translateChar('b', 0), 'B');
  EXPECT_EQ(keyboard->translateChar('-', 0), '-');
  EXPECT_EQ(keyboard->translateChar('b', 1), 'b');
}

TEST_F(KeyboardTest, TheKeyUnderTheReleaseIsTyped) {
  keyboard->handlePen(QX_PEN_DOWN, 20, 20);
  keyboard->handlePen(QX_PEN_MOVE, 40, 20);
  EXPECT_TRUE(keyboard->pressed());
  keyboard->handlePen(QX_PEN_UP, 40, 20);
  keyboard->handlePen(QX_PEN_DOWN, 20, 20);
  keyboard->handlePen(QX_PEN_MOVE, 300, 20);  // off the keyboard: nothing typed
  EXPECT_FALSE(keyboard->pressed());
  EXPECT_EQ(form->keys, std::vector<u16>{'b'});
  keyboard->handleKey(QXF_VK_ENTER, 1);
  EXPECT_EQ(form->keys, (std::vector<u16>{'b', 'a'}));  // the cursor stayed where the pen went down
}

// Keys outside the grid and wide keys past its edge must stay inside the cell array.
struct KeyboardEdgeTest : KeyboardTest {
  void SetUp() override {
    extraKeys = {Key(9, 3, '!', 0, kSpaceBlob), Key(200, 200, '?'), Key(10, 0, '.'), Key(0, 4, ',')};
    KeyboardTest::SetUp();
  }
};

TEST_F(KeyboardEdgeTest, KeysBeyondTheGridAreClipped) {
  EXPECT_EQ(keyboard->keyAt(9, 3)->character, '!');
  EXPECT_EQ(keyboard->keyAt(10, 3), nullptr);
  for (u8 column = 0; column < 10; ++column) {
    for (u8 row = 0; row < 4; ++row) {
      const QXFKeyboardKey* key = keyboard->keyAt(column, row);
      if (key) {
        EXPECT_NE(key->character, '?');
      }
    }
  }
  stand.formApp().forms().drawForms();
}

TEST(KeyboardRecord, CellsOfNoSizeBuildNoKeyboard) {
  ViewStand stand;
  ASSERT_EQ(stand.start(), 0);
  FormKeyboardBody body;
  body.columns = 4;
  body.rows = 1;
  body.cellWidth = 0;
  body.cellHeight = 20;
  body.keys = {Key(0, 0, 'a')};
  ViewForm* form = stand.push({Record(kKeyboardId, 6, 0, 0, WriteKeyboardBody(body))});
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->getGadget(kKeyboardId), nullptr);
}

}  // namespace
