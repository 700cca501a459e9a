/*
 * Drives a list gadget inside a real form with keys and pen actions, then reads back its
 * selection, its first visible row, its highlight and the commands the form received. The three
 * positions are separate: the selection follows keys and pen, the view follows the selection or
 * the scroll bar, and the highlight marks the row last chosen or set. A test calls build first,
 * since it starts the stand and creates the list, and then adds rows. Pen positions are in the
 * form's coordinates, so they include the list's own place.
 */
#include "framework/qxf_gadget_list.h"

#include <gtest/gtest.h>

#include "qxf_gadget_scrollbar_stand.h"

using namespace qxf_views;

namespace {

constexpr u16 kListId = 9;
constexpr i16 kListX = 20;
constexpr i16 kListY = 10;

// A list at (20, 10), 100 wide, with rows of probe gadgets.
struct ListTest : ::testing::Test {
  // kArrowBlob is the first of four consecutive blobs, one for each arrow; another blob is used
  // for all four. A fatal check in here ends only this helper, not the test that called it.
  void build(i16 height, u8 flags = 0, u16 arrowBlob = kArrowBlob) {
    ASSERT_EQ(stand.start(), 0);
    FormListBody body;
    body.width = 100;
    body.height = static_cast<u16>(height);
    body.flags = flags;
    for (u16 i = 0; i < 4; ++i) body.scroll.arrows[i] = static_cast<u16>(arrowBlob + (arrowBlob == kArrowBlob ? i : 0));
    form = stand.push({Record(kListId, 9, kListX, kListY, WriteListBody(body))}, 200, 200, 0);
    ASSERT_NE(form, nullptr);
    list = static_cast<CQXFGadgetList*>(form->getGadget(kListId));
    ASSERT_NE(list, nullptr);
  }
  // Ids start at 100 on each call, so a second call in the same test would repeat them. The list
  // is laid out after each row because its pitch and visible count depend on the rows.
  void addRows(u16 count, i16 height) {
    for (u16 i = 0; i < count; ++i) {
      auto* row = new ProbeGadget(QXRect{0, 0, 50, height}, false);
      GadgetCreateDesc desc;
      desc.id = static_cast<u16>(100 + i);
      ASSERT_EQ(list->addRow(desc, row), 0);
      rows.push_back(row);
      // The row kinds lay themselves out in their create; the probe does not.
      row->layout();
      list->layout();
    }
  }
  // A pen action at a row's middle (rows shown from the first visible one).
  i32 penOnRow(u32 action, u16 slot) {
    // Rows start one pixel below the list's edge. With a pitch of 10, slot 4 gives 10 + 1 + 40 + 5
    // = 56. The slot is a row's index only while the view is at the top.
    const i16 y = static_cast<i16>(kListY + 1 + slot * list->rowPitch() + list->rowPitch() / 2);
    return list->handlePen(action, kListX + 10, y);
  }

  ViewStand stand;
  ViewForm* form = nullptr;
  CQXFGadgetList* list = nullptr;
  std::vector<ProbeGadget*> rows;
};

// Without rows the pitch falls back to the list's height, so one row fits. The pen is still taken,
// but keys are passed on so that the focus can leave.
TEST_F(ListTest, AnEmptyListShowsOneRowAndSelectsNothing) {
  build(30);
  EXPECT_EQ(list->rowPitch(), 30);
  EXPECT_EQ(list->visibleRows(), 1);
  EXPECT_EQ(penOnRow(QX_PEN_DOWN, 0), QX_HANDLED);
  EXPECT_EQ(penOnRow(QX_PEN_UP, 0), QX_HANDLED);
  EXPECT_EQ(list->selectedRow(), QX_NONE);
  EXPECT_TRUE(form->commands.empty());
  EXPECT_EQ(list->handleKey(QXF_VK_UP, 1), QX_NOT_HANDLED);
  EXPECT_EQ(list->handleKey(QXF_VK_DOWN, 1), QX_NOT_HANDLED);
}

// The pitch is held at 1 or more, because both a pen position and the visible count are worked out
// by dividing by it.
TEST_F(ListTest, RowsOfNoHeightStillStepByAPixel) {
  build(0);
  addRows(2, 0);
  EXPECT_EQ(list->rowPitch(), 1);
  EXPECT_EQ(list->handlePen(QX_PEN_UP, kListX + 10, kListY), QX_HANDLED);
  EXPECT_EQ(list->selectedRow(), 0);
  list->handleKey(QXF_VK_DOWN, 1);
  stand.formApp().forms().drawForms();
}

TEST_F(ListTest, RowsBelongToTheListsOwnForm) {
  build(30);
  addRows(2, 10);
  EXPECT_EQ(rows[0]->form(), list->rowForm());
  EXPECT_NE(rows[0]->form(), form);
  EXPECT_FALSE(rows[0]->focused());
  EXPECT_EQ(list->selectedRow(), 0);
  EXPECT_TRUE(list->focused());
}

// The view moves only when the selection would leave it. With three rows shown, going down to row
// 3 makes 3 - 3 + 1 = 1 the first; on the way back rows 4 and 3 are still in view, and only row 2
// pulls it up.
TEST_F(ListTest, KeysMoveTheSelectionAndScrollIt) {
  build(30);
  addRows(6, 10);
  EXPECT_EQ(list->visibleRows(), 3);
  struct Step {
    u16 key;
    i32 answer;
    u16 selected;
    u16 first;
  } steps[] = {
      {QXF_VK_UP, QX_NOT_HANDLED, 0, 0},  // row 0: the focus may move up
      {QXF_VK_DOWN, QX_HANDLED, 1, 0},    {QXF_VK_DOWN, QX_HANDLED, 2, 0},
      {QXF_VK_DOWN, QX_HANDLED, 3, 1},    {QXF_VK_DOWN, QX_HANDLED, 4, 2},
      {QXF_VK_DOWN, QX_HANDLED, 5, 3},    {QXF_VK_DOWN, QX_NOT_HANDLED, 5, 3},
      {QXF_VK_UP, QX_HANDLED, 4, 3},      {QXF_VK_UP, QX_HANDLED, 3, 3},
      {QXF_VK_UP, QX_HANDLED, 2, 2},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(list->handleKey(s.key, 1), s.answer);
    EXPECT_EQ(list->selectedRow(), s.selected);
    EXPECT_EQ(list->firstVisibleRow(), s.first);
  }
  EXPECT_TRUE(form->commands.empty());
  // The row gets Enter first. It does not take the key, yet the list answers that it was handled,
  // sends the command and highlights the row.
  EXPECT_EQ(list->handleKey(QXF_VK_ENTER, 1), QX_HANDLED);
  EXPECT_EQ(rows[2]->keys, std::vector<u16>{QXF_VK_ENTER});
  ASSERT_EQ(form->commands.size(), 1u);
  EXPECT_EQ(form->commands[0].code, QXF_CONTROL_LIST_ROW);
  EXPECT_EQ(form->commands[0].gadgetId, kListId);
  EXPECT_EQ(form->commands[0].listRow, 2);
  EXPECT_EQ(form->commands[0].listRowGadgetId, 102);
  EXPECT_EQ(form->commands[0].listRowGadget, rows[2]);
  EXPECT_EQ(list->highlightedRow(), 2);
  // Other keys go to the selected row.
  EXPECT_EQ(list->handleKey('a', 0), QX_NOT_HANDLED);
  EXPECT_EQ(rows[2]->keys.back(), 'a');
}

TEST_F(ListTest, ThePenSelectsWhileDraggingAndTheReleaseChooses) {
  build(100);
  addRows(8, 10);
  penOnRow(QX_PEN_DOWN, 4);
  EXPECT_EQ(list->selectedRow(), 4);
  penOnRow(QX_PEN_MOVE, 5);
  EXPECT_EQ(list->selectedRow(), 5);
  EXPECT_TRUE(form->commands.empty());
  penOnRow(QX_PEN_UP, 5);
  ASSERT_EQ(form->commands.size(), 1u);
  EXPECT_EQ(form->commands[0].listRow, 5);
  EXPECT_EQ(list->highlightedRow(), 5);
  EXPECT_EQ(list->getHighlightedRowId(), 105);
  // Each shown row heard the pen relative to its own place.
  ASSERT_FALSE(rows[5]->pens.empty());
  EXPECT_EQ(rows[5]->pens.back().x, 10 - 2 - 2);  // the list's padding and the rows' indent inside the bar
  EXPECT_EQ(rows[5]->pens.back().y, 5);
  // A row that takes the release keeps the list from choosing.
  rows[6]->takePen = true;
  // The selection still moves to row 6; only the command is held back.
  penOnRow(QX_PEN_UP, 6);
  EXPECT_EQ(form->commands.size(), 1u);
  EXPECT_EQ(list->selectedRow(), 6);
}

TEST_F(ListTest, TrackTapPlacesTheThumbOnThePen) {
  // Arrows of 10 x 10 over a 120-pixel list: a 100-pixel track; 20 rows of 24 show 5.
  build(120, QXF_LIST_SCROLL_BAR);
  addRows(20, 24);
  ASSERT_EQ(list->visibleRows(), 5);
  EXPECT_EQ(list->scrollBar().trackHeight, 100);
  i16 offset = 0, height = 0;
  // The thumb takes the visible share of the track, 100 * 5 / 20 = 25, and starts at 100 * 15 / 20
  // = 75, so the last view puts it exactly at the foot.
  ASSERT_TRUE(list->scrollBar().thumb(15, 5, 20, &offset, &height));
  EXPECT_EQ(height, 25);
  EXPECT_EQ(offset, 75);
  const i16 barX = static_cast<i16>(kListX + 95);
  EXPECT_EQ(list->handlePen(QX_PEN_DOWN, barX, kListY + 10 + 60), QX_HANDLED);
  // The pen holds the thumb's middle, so half of its 25 pixels comes off first: 48 * 20 / 100 = 9.
  EXPECT_EQ(list->firstVisibleRow(), (60 - 12) * 20 / 100);
  EXPECT_EQ(list->selectedRow(), 9);  // pulled down to the rows shown
  // This is 99 down the track: (99 - 12) * 20 / 100 = 17, held at 20 - 5 = 15 so that the last
  // view stays full.
  list->handlePen(QX_PEN_MOVE, barX, kListY + 109);  // the track's foot: the last view
  EXPECT_EQ(list->firstVisibleRow(), 15);
  EXPECT_EQ(list->selectedRow(), 15);
  EXPECT_TRUE(form->commands.empty());
}

TEST_F(ListTest, ArrowsScrollOnTheReleaseOverAnArrow) {
  build(120, QXF_LIST_SCROLL_BAR);
  addRows(20, 24);
  const i16 barX = static_cast<i16>(kListX + 95);
  list->handlePen(QX_PEN_DOWN, barX, kListY + 2);
  EXPECT_TRUE(list->scrollBar().upPressed);
  // Sliding to the other arrow moves the pressed state but does not scroll; the release then
  // scrolls by one row.
  list->handlePen(QX_PEN_MOVE, barX, kListY + 115);
  EXPECT_FALSE(list->scrollBar().upPressed);
  EXPECT_TRUE(list->scrollBar().downPressed);
  list->handlePen(QX_PEN_UP, barX, kListY + 115);
  EXPECT_EQ(list->firstVisibleRow(), 1);
  EXPECT_EQ(list->selectedRow(), 1);  // pushed down with the view
  // Released outside the list: no scroll.
  list->handlePen(QX_PEN_DOWN, barX, kListY + 115);
  list->handlePen(QX_PEN_UP, barX, kListY + 200);
  EXPECT_EQ(list->firstVisibleRow(), 1);
  EXPECT_FALSE(list->scrollBar().downPressed);
  // Up arrow: the view moves up and a selection below it comes along.
  list->handleKey(QXF_VK_DOWN, 1);
  for (int i = 0; i < 5; ++i) list->handleKey(QXF_VK_DOWN, 1);
  const u16 first = list->firstVisibleRow();
  list->handlePen(QX_PEN_DOWN, barX, kListY + 2);
  list->handlePen(QX_PEN_UP, barX, kListY + 2);
  EXPECT_EQ(list->firstVisibleRow(), first - 1);
  EXPECT_EQ(list->selectedRow(), first - 1 + 4);
}

TEST_F(ListTest, ArrowsTallerThanTheListLeaveNoTrackToDivideBy) {
  build(100, QXF_LIST_SCROLL_BAR, kTallArrow);
  addRows(20, 10);
  EXPECT_LT(list->scrollBar().trackHeight, 0);
  const i16 barX = static_cast<i16>(kListX + 95);
  // The heights run from the first pixel to one past the last, so presses land at both ends and in
  // between, where a track would be.
  for (i16 y : {0, 30, 50, 80, 100}) {
    list->handlePen(QX_PEN_DOWN, barX, static_cast<i16>(kListY + y));
    list->handlePen(QX_PEN_UP, barX, static_cast<i16>(kListY + y));
  }
  stand.formApp().forms().drawForms();
  EXPECT_LE(list->firstVisibleRow(), 20);
}

TEST_F(ListTest, RemovingRowsKeepsSelectionAndHighlightOnRows) {
  build(100);
  addRows(5, 10);
  list->highlightRow(3);
  // Highlight and selection are indexes, so a removal above them has to lower them by one to keep
  // the same row. When the highlighted row itself goes, the highlight is cleared, while a
  // selection on a removed last row moves to the one before.
  list->removeRow(101);  // above the highlight: it stays on its row
  EXPECT_EQ(list->highlightedRow(), 2);
  EXPECT_EQ(list->getHighlightedRowId(), 103);
  list->removeRow(103);
  EXPECT_EQ(list->highlightedRow(), QX_NONE);
  // rows now 100, 102, 104: select the last and remove it
  list->handleKey(QXF_VK_DOWN, 1);
  list->handleKey(QXF_VK_DOWN, 1);
  EXPECT_EQ(list->selectedRow(), 2);
  list->removeRowAt(2);
  EXPECT_EQ(list->selectedRow(), 1);
  list->removeRowAt(7);  // no such row
  EXPECT_EQ(list->rowCount(), 2);
  list->removeRowAt(0);
  list->removeRowAt(0);
  EXPECT_EQ(list->selectedRow(), QX_NONE);
  EXPECT_EQ(list->rowCount(), 0);
}

TEST_F(ListTest, IndexedAccessNeedsAnExistingRow) {
  build(100);
  addRows(2, 10);
  list->setRowValueAt(1, 7);
  EXPECT_EQ(list->getRowValueAt(1), 7u);
  EXPECT_EQ(list->getRowValue(101), 7u);
  // Index 2 is the first past the end. Writes to such an index do nothing, and reads give 0 or
  // null.
  list->setRowValueAt(2, 9);
  list->setRowTextAt(5, u"x");
  list->replaceRowTextAt(QX_NONE, u"a", u"b");
  EXPECT_EQ(list->getRowValueAt(2), 0u);
  EXPECT_EQ(list->getRowTextAt(2), nullptr);
  EXPECT_EQ(list->getRowGadgetAt(2), nullptr);
  EXPECT_EQ(list->getRowGadgetAt(0), rows[0]);
  EXPECT_EQ(list->getRowGadget(101), rows[1]);
  EXPECT_EQ(list->getRowGadget(555), nullptr);
}

TEST_F(ListTest, ClearRowsRelaysOutTheEmptyList) {
  build(100);
  addRows(4, 10);
  list->highlightRow(1);
  EXPECT_EQ(list->rowPitch(), 10);
  list->clearRows();
  // No layout call is needed here: clearing the rows already brings the pitch back to the list's
  // height.
  EXPECT_EQ(list->rowPitch(), 100);
  EXPECT_EQ(list->visibleRows(), 1);
  EXPECT_EQ(list->selectedRow(), QX_NONE);
  EXPECT_EQ(list->highlightedRow(), QX_NONE);
  EXPECT_TRUE(list->needsRedraw());
}

TEST_F(ListTest, RowsTallerThanTheListKeepTheSelectionOnTop) {
  build(30);
  addRows(3, 50);
  // No whole row fits, 30 / 50 = 0. The usual step for scrolling down, selected - visible + 1,
  // would give 2 and hide row 1, so the first row must be held at the selection.
  EXPECT_EQ(list->visibleRows(), 0);
  list->handleKey(QXF_VK_DOWN, 1);
  EXPECT_EQ(list->selectedRow(), 1);
  EXPECT_EQ(list->firstVisibleRow(), 1);
  stand.formApp().forms().drawForms();
  EXPECT_EQ(list->firstVisibleRow(), 1);
}

// The check box answers Enter by toggling, but its own event stays with the list's row form. The
// outer form gets a single command, the list's, with the row's id in it.
TEST_F(ListTest, EnterOnACheckBoxRowTogglesItAndOnlyTheListsEventReachesTheForm) {
  build(60);
  ASSERT_EQ(list->addLabelRow(200, 0, kFont, u"AB"), 0);
  ASSERT_EQ(list->addCheckboxRow(201, 0, QX_NONE, kCapBlob, kKeyBlob, 255, 2, kFont, u"A"), 0);
  ASSERT_EQ(list->addGraphicRow(202, 1, kCapBlob, 255), 0);
  EXPECT_EQ(list->rowCount(), 3);
  i16 tallest = 0;
  for (u16 i = 0; i < 3; ++i) tallest = std::max(tallest, list->getRowGadgetAt(i)->rect().height);
  EXPECT_EQ(list->rowPitch(), tallest);
  list->handleKey(QXF_VK_DOWN, 1);
  EXPECT_EQ(list->handleKey(QXF_VK_ENTER, 1), QX_HANDLED);
  EXPECT_EQ(list->getRowValue(201), 1u);
  ASSERT_EQ(form->commands.size(), 1u);
  EXPECT_EQ(form->commands[0].code, QXF_CONTROL_LIST_ROW);
  EXPECT_EQ(form->commands[0].listRowGadgetId, 201);
  list->setRowText(200, u"BA");
  EXPECT_EQ(std::u16string(list->getRowText(200)), u"BA");
  stand.formApp().forms().drawForms();
}

}  // namespace
