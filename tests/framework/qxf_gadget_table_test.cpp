/*
 * Checks a table gadget built from a form record: how it shares its width among columns, how keys,
 * pen and scroll bar move through the rows, and how the rows are saved and read back. The tests
 * follow the first row on view, the selected row and the chosen row. Moving changes the selection,
 * while Enter or a pen release makes it the chosen row and sends the form a command. The fixture's
 * build must run before its other helpers, because it sets the table pointer they use.
 */
#include "framework/qxf_gadget_table.h"

#include <gtest/gtest.h>

#include "qxf_gadget_scrollbar_stand.h"

using namespace qxf_views;

namespace {

constexpr u16 kTableId = 12;
constexpr i16 kTableX = 10;
constexpr i16 kTableY = 20;

// A table at (10, 20), 115 wide and 100 high, with text columns of 50, 30 and 20 percent.
struct TableTest : ::testing::Test {
  void build(u8 rowsShown, u8 flags = QXF_TABLE_SCROLL_BAR) {
    ASSERT_EQ(stand.start(), 0);
    FormTableBody body;
    body.width = 115;
    body.height = 100;
    body.flags = flags;
    body.rowsShown = rowsShown;
    body.font = kFont;
    for (u16 i = 0; i < 4; ++i) body.scroll.arrows[i] = static_cast<u16>(kArrowBlob + i);
    // The shares add up to 100. The third column has the picture flag, so addRows gives it a blob
    // id and no text.
    body.columns = {{50, 0, 0}, {30, 1, 0}, {20, 1, QXF_COLUMN_PICTURE}};
    form = stand.push({Record(kTableId, 12, kTableX, kTableY, WriteTableBody(body))}, 200, 200, 0);
    ASSERT_NE(form, nullptr);
    table = static_cast<CQXFGadgetTable*>(form->gadgetHandler->findNode(kTableId));
    ASSERT_NE(table, nullptr);
  }
  void addRows(u16 count) {
    for (u16 i = 0; i < count; ++i) {
      const u16 row = table->addRow();
      table->setCellText(0, row, u"AB", 10u + i);
      table->setCell(2, row, kKeyBlob, i);
    }
  }
  i32 penOnRow(u32 action, u16 slot) {
    // The 2 skips the table's edge and the 5 goes into the row, so rows must be higher than 5 for
    // the point to hit its slot. With rows of 12, slot 3 gives 20 + 2 + 36 + 5 = 63.
    return table->handlePen(action, kTableX + 20, static_cast<i16>(kTableY + 2 + slot * table->rowHeight() + 5));
  }

  ViewStand stand;
  ViewForm* form = nullptr;
  CQXFGadgetTable* table = nullptr;
};

TEST_F(TableTest, ColumnsShareTheInnerWidthAndTheBarTakesItsShare) {
  build(4);
  EXPECT_EQ(table->rowHeight(), 25);
  addRows(4);
  EXPECT_FALSE(table->scrollBarShown());
  EXPECT_EQ(table->innerWidth(), 111);
  // Four rows fill the view exactly and need no bar, ten do. The inner width falls from 115 - 4 =
  // 111 to 101, and the shares round down: 50, 30 and 20 percent of 101 give 50, 30 and 20, each
  // column starting where the one before ends.
  addRows(6);
  ASSERT_TRUE(table->scrollBarShown());
  EXPECT_EQ(table->innerWidth(), 101);
  const auto& columns = table->columns();
  EXPECT_EQ(columns[0].x, 2);
  EXPECT_EQ(columns[0].width, 50);
  EXPECT_EQ(columns[1].x, 52);
  EXPECT_EQ(columns[1].width, 30);
  EXPECT_EQ(columns[2].x, 82);
  EXPECT_EQ(columns[2].width, 20);
  stand.formApp().forms().drawForms();
}

TEST_F(TableTest, KeysStopAtTheEndsAndEnterChooses) {
  build(4);
  addRows(3);
  EXPECT_EQ(table->selectedRow(), 0);
  EXPECT_EQ(table->handleKey(QXF_VK_UP, 1), QX_NOT_HANDLED);
  EXPECT_EQ(table->handleKey(QXF_VK_DOWN, 1), QX_HANDLED);
  EXPECT_EQ(table->handleKey(QXF_VK_DOWN, 1), QX_HANDLED);
  EXPECT_EQ(table->handleKey(QXF_VK_DOWN, 1), QX_NOT_HANDLED);
  EXPECT_EQ(table->handleKey(QXF_VK_DOWN, 0), QX_NOT_HANDLED);
  EXPECT_EQ(table->handleKey(QXF_VK_ENTER, 1), QX_HANDLED);
  ASSERT_EQ(form->commands.size(), 1u);
  EXPECT_EQ(form->commands[0].code, QXF_CONTROL_TABLE_ROW);
  EXPECT_EQ(form->commands[0].tableRow, 2);
  EXPECT_EQ(table->chosenRow(), 2);
}

TEST_F(TableTest, ThePenSelectsAndTheReleaseChooses) {
  build(8);
  addRows(6);
  penOnRow(QX_PEN_DOWN, 3);
  penOnRow(QX_PEN_MOVE, 5);
  EXPECT_EQ(table->selectedRow(), 5);
  EXPECT_TRUE(form->commands.empty());
  penOnRow(QX_PEN_UP, 5);
  ASSERT_EQ(form->commands.size(), 1u);
  EXPECT_EQ(form->commands[0].tableRow, 5);
  EXPECT_EQ(table->chosenRow(), 5);
  penOnRow(QX_PEN_UP, 7);  // below the last row: the last row
  EXPECT_EQ(form->commands.back().tableRow, 5);
  EXPECT_EQ(form->commands.size(), 2u);
  table->setChosenRow(6);
  EXPECT_EQ(table->chosenRow(), QX_NONE);
}

TEST_F(TableTest, DraggingTheThumbToTheBottomShowsTheLastRows) {
  build(4);
  addRows(10);
  table->handleKey(QXF_VK_DOWN, 1);
  table->handleKey(QXF_VK_DOWN, 1);
  const i16 barX = static_cast<i16>(kTableX + 110);
  table->handlePen(QX_PEN_DOWN, barX, kTableY + 50);
  table->handlePen(QX_PEN_MOVE, barX, kTableY + 89);
  // With ten rows and four on view the first row can be 6 at most. Selected row 2 would then be
  // out of sight, so the selection follows to 6. The press on the upper arrow goes back one row,
  // and rows 5 to 8 still hold the selection.
  EXPECT_EQ(table->firstRow(), 6);
  EXPECT_EQ(table->selectedRow(), 6);
  table->handlePen(QX_PEN_DOWN, barX, kTableY + 2);
  table->handlePen(QX_PEN_UP, barX, kTableY + 2);
  EXPECT_EQ(table->firstRow(), 5);
  EXPECT_EQ(table->selectedRow(), 6);
}

TEST_F(TableTest, CellsKeepTheirKinds) {
  build(4);
  addRows(1);
  EXPECT_EQ(std::u16string(table->getCellText(0, 0)), u"AB");
  EXPECT_EQ(table->getCellValue(0, 0), 10u);
  EXPECT_EQ(table->getCellBlob(2, 0), kKeyBlob);
  EXPECT_EQ(table->getCellText(2, 0), nullptr);
  EXPECT_EQ(table->getCellBlob(0, 0), 0);
  table->setCellText(2, 0, u"x", 1);  // a picture column takes no text
  EXPECT_EQ(table->getCellText(2, 0), nullptr);
  // The new text contains the one searched for, so a search that went over its own result would
  // not end; ABA shows a single replacement.
  table->replaceInCellText(0, 0, u"B", u"BA");
  EXPECT_EQ(std::u16string(table->getCellText(0, 0)), u"ABA");
  EXPECT_EQ(table->getCellText(0, 1), nullptr);
  EXPECT_EQ(table->getCellText(3, 0), nullptr);
}

TEST_F(TableTest, SavedRowsComeBack) {
  build(4);
  addRows(6);
  for (int i = 0; i < 5; ++i) table->handleKey(QXF_VK_DOWN, 1);
  table->handleKey(QXF_VK_ENTER, 1);
  const std::vector<u8> saved = SaveState(*table);
  ASSERT_FALSE(saved.empty());
  table->clearRows();
  EXPECT_EQ(table->chosenRow(), QX_NONE);
  ASSERT_EQ(RestoreState(*table, saved), QX_OK);
  EXPECT_EQ(table->rowCount(), 6);
  EXPECT_EQ(table->selectedRow(), 5);
  EXPECT_EQ(table->chosenRow(), 5);
  EXPECT_EQ(table->firstRow(), 2);
  EXPECT_EQ(std::u16string(table->getCellText(0, 4)), u"AB");
  EXPECT_EQ(table->getCellValue(2, 4), 4u);
}

TEST_F(TableTest, StoredIndexesPastTheRowsAreClamped) {
  build(4);
  // The first and selected rows are pulled back to the last value allowed, but a chosen row that
  // does not exist becomes none instead of another row. In the second case six rows with four on
  // view cap the first row at 2 and the selection at 5, and chosen row 6 is one past the end.
  struct Case {
    u16 first, selected, chosen, count;
    u16 wantFirst, wantSelected, wantChosen;
  } cases[] = {
      {50, 40, 30, 2, 0, 1, QX_NONE},
      {9, 7, 6, 6, 2, 5, QX_NONE},
      {1, QX_NONE, 1, 6, 1, QX_NONE, 1},
      {3, 2, 0, 0, 0, QX_NONE, QX_NONE},
  };
  for (const Case& c : cases) {
    QXByteWriter w;
    w.u16be(c.first);
    w.u16be(c.selected);
    w.u16be(c.chosen);
    w.u16be(c.count);
    for (u16 r = 0; r < c.count; ++r) {
      for (int column = 0; column < 3; ++column) {
        w.u16be(QX_NONE);
        w.u32be(r);
        WriteSavedText(w, u"A");
      }
    }
    w.u8v(1);
    ASSERT_EQ(RestoreState(*table, w.bytes()), QX_OK);
    // The table still holds the rows of the case before, so the count also shows that a restore
    // replaces them.
    EXPECT_EQ(table->rowCount(), c.count);
    EXPECT_EQ(table->firstRow(), c.wantFirst);
    EXPECT_EQ(table->selectedRow(), c.wantSelected);
    EXPECT_EQ(table->chosenRow(), c.wantChosen);
    stand.formApp().forms().drawForms();
  }
}

TEST_F(TableTest, ACutRecordKeepsTheWholeRowsOnly) {
  build(4);
  QXByteWriter w;
  for (u16 v : {u16{0}, u16{0}, QX_NONE, u16{2}}) w.u16be(v);
  for (int column = 0; column < 3; ++column) {
    w.u16be(QX_NONE);
    w.u32be(0);
    WriteSavedText(w, u"AB");
  }
  w.u16be(QX_NONE);  // the second row stops inside its first cell
  // The header promises two rows. The error is reported, but the complete first row stays and
  // selected row 0 remains valid.
  EXPECT_EQ(RestoreState(*table, w.bytes()), QX_ERR_STREAM);
  EXPECT_EQ(table->rowCount(), 1);
  EXPECT_EQ(table->selectedRow(), 0);
}

// A height of 3 shared by 4 rows is 0 in whole numbers, so a pen position cannot be divided by the
// row height; the release lands on row 0.
TEST(TableRecord, RowsOfNoHeightStillTakeThePen) {
  ViewStand stand;
  ASSERT_EQ(stand.start(), 0);
  FormTableBody body;
  body.width = 100;
  body.height = 3;
  body.rowsShown = 4;
  body.columns = {{100, 0, 0}};
  ViewForm* form = stand.push({Record(kTableId, 12, 0, 0, WriteTableBody(body))});
  ASSERT_NE(form, nullptr);
  auto* table = static_cast<CQXFGadgetTable*>(form->gadgetHandler->findNode(kTableId));
  ASSERT_EQ(table->rowHeight(), 0);
  table->addRow();
  table->addRow();
  EXPECT_EQ(table->handlePen(QX_PEN_UP, 50, 2), QX_HANDLED);
  EXPECT_EQ(table->selectedRow(), 0);
  stand.formApp().forms().drawForms();
}

// With no rows shown there is nothing to divide the height by: the form still opens, but without
// this gadget.
TEST(TableRecord, NoRowsShownBuildsNoTable) {
  ViewStand stand;
  ASSERT_EQ(stand.start(), 0);
  FormTableBody body;
  body.width = 100;
  body.height = 100;
  body.rowsShown = 0;
  ViewForm* form = stand.push({Record(kTableId, 12, 0, 0, WriteTableBody(body))});
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->gadgetHandler->findNode(kTableId), nullptr);
}

}  // namespace
