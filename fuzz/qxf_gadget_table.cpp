// Saved gadget state of any bytes read into each of a table, a spinner with a drop-down list, a text
// entry, a list, a scroll text and an on-screen keyboard, which are then drawn, keyed and tapped.
#include <cstdint>
#include <vector>

#include "framework/qxf_gadget_list.h"
#include "framework/qxf_gadget_spinner.h"
#include "framework/qxf_gadget_table.h"
#include "framework/qxf_gadget_textentry.h"
#include "framework/qxf_state_stream.h"
#include "tests/framework/qxf_gadget_scrollbar_stand.h"

namespace {

using namespace qxf_views;

// The ids given here are a contract with the rest of the code: Fill casts ids 1, 2 and 4 to their
// gadget classes, and the loops below walk ids 1 to 6 without a null check. A record added,
// removed or renumbered has to be followed there.
std::vector<FormGadgetDesc> Records() {
  FormTableBody table;
  table.width = 100;
  table.height = 40;
  table.flags = QXF_TABLE_SCROLL_BAR;
  table.rowsShown = 2;
  table.font = kFont;
  for (u16 i = 0; i < 4; ++i) table.scroll.arrows[i] = static_cast<u16>(kArrowBlob + i);
  table.columns = {{60, 0, 0}, {40, 1, QXF_COLUMN_PICTURE}};
  FormSpinnerBody spinner;
  spinner.normal = {kCapBlob, kMiddleBlob, kCapBlob, 255};
  spinner.font = kFont;
  spinner.highest = 3;
  FormTextEntryBody entry;
  entry.maxLength = 8;
  entry.fieldWidth = 60;
  entry.flags = QXF_ENTRY_LETTERS | QXF_ENTRY_GLYPHS;
  entry.font = kFont;
  entry.caret = kArrowBlob;
  FormListBody list;
  list.width = 80;
  list.height = 30;
  list.flags = QXF_LIST_SCROLL_BAR;
  // The list and the scroll text borrow the table's scroll settings, so the arrow blobs must be
  // set before this copy.
  list.scroll = table.scroll;
  FormScrollTextBody text;
  text.width = 60;
  text.height = 30;
  text.font = kFont;
  text.scroll = table.scroll;
  FormKeyboardBody keys;
  keys.columns = 3;
  keys.rows = 1;
  keys.cellWidth = 20;
  keys.cellHeight = 20;
  keys.keys = {FormKeyDesc{0, 0, 'a', 'A', {kSpaceBlob, QX_NONE, QX_NONE}, {255, 255, 255}}};
  return {Record(1, 12, 0, 0, WriteTableBody(table)),     Record(2, 13, 110, 0, WriteSpinnerBody(spinner)),
          Record(3, 5, 0, 50, WriteTextEntryBody(entry)),  Record(4, 9, 80, 50, WriteListBody(list)),
          Record(5, 11, 0, 90, WriteScrollTextBody(text)), Record(6, 6, 80, 90, WriteKeyboardBody(keys))};
}

// Gives the gadgets rows, items and text before any saved state is read, so that the state is
// applied to filled gadgets and not only to empty ones.
void Fill(ViewForm& form) {
  auto* table = static_cast<CQXFGadgetTable*>(form.gadgetHandler->findNode(1));
  for (int i = 0; i < 3; ++i) table->setCellText(0, table->addRow(), u"AB", 0);
  auto* spinner = static_cast<CQXFGadgetSpinner*>(form.gadgetHandler->findNode(2));
  spinner->enableDropDown(SpinnerDropDownStyle{});
  for (const QXChar* item : {u"A", u"B", u"AB"}) spinner->addItem(item);
  auto* list = static_cast<CQXFGadgetList*>(form.gadgetHandler->findNode(4));
  for (u16 id = 10; id < 14; ++id) list->addLabelRow(id, 0, kFont, u"AB");
  form.gadgetHandler->findNode(5)->setText(u"AB AB AB AB AB AB AB AB AB AB AB AB");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ViewStand standObject;
  // The initialiser runs on the first input only; every later input reuses the same started stand.
  static ViewStand* stand = [] {
    standObject.start();
    return &standObject;
  }();
  // The stream holds its size in 16 bits: 65536 bytes would be cast to 0, so longer inputs are
  // turned away.
  if (size > 0xFFFF) return 0;
  ViewForm* form = stand->push(Records());
  if (!form) return 0;
  Fill(*form);
  for (u16 id = 1; id <= 6; ++id) {
    CQXFGadget* g = form->gadgetHandler->findNode(id);
    // A new copy and a new stream for each gadget, so that each one reads the input from the
    // start, however much the gadget before it consumed.
    std::vector<u8> bytes(data, data + size);
    CQXFStateStream stream;
    stream.mode = QXF_STREAM_READ_MEMORY;
    stream.data = bytes.data();
    stream.size = static_cast<u16>(bytes.size());
    g->serialise(stream);
    g->layout();
  }
  stand->formApp().forms().drawForms();
  for (u16 id = 1; id <= 6; ++id) {
    CQXFGadget* g = form->gadgetHandler->findNode(id);
    g->tick();
    for (u16 key : {QXF_VK_DOWN, QXF_VK_ENTER, QXF_VK_UP, QXF_VK_RIGHT}) g->handleKey(key, 1);
    g->handleKey(u'a', 0);
    // Taken after the tick and the keys, then kept for all the pen events, even if one of them
    // changes the gadget's rectangle.
    const QXRect r = g->rect();
    for (u32 action : {QX_PEN_DOWN, QX_PEN_MOVE, QX_PEN_UP}) {
      // Two pixels inside the right edge at half height, where a scroll bar or drop-down arrow may
      // lie: a rectangle of 100 by 40 at 0, 0 is tapped at 98, 20.
      g->handlePen(action, static_cast<i16>(r.x + r.width - 2), static_cast<i16>(r.y + r.height / 2));
    }
    // A second release with no press before it, at the lower edge.
    g->handlePen(QX_PEN_UP, r.x, static_cast<i16>(r.y + r.height));
  }
  stand->formApp().forms().drawForms();
  // The stand outlives this input, so the form must leave the stack here.
  stand->formApp().forms().removeForm(form);
  return 0;
}
