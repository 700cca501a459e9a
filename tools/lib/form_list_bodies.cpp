#include "tools/lib/form_list_bodies.h"

#include "base/qx_bytes.h"

namespace {

void colour(QXByteWriter& w, const FormColourDesc& c) {
  w.u8v(c.alpha);
  w.append(c.rgb, 3);
}

void scroll(QXByteWriter& w, const FormScrollDesc& s) {
  for (u16 blob : s.arrows) w.u16be(blob);
  w.u8v(s.arrowAlpha);
  colour(w, s.track);
  colour(w, s.thumb);
}

}  // namespace

std::vector<u8> WriteListBody(const FormListBody& body) {
  QXByteWriter w;
  w.u16be(body.width);
  w.u16be(body.height);
  colour(w, body.frame);
  colour(w, body.background);
  colour(w, body.highlight);
  w.u8v(body.flags);
  w.u16be(body.rowHeight);
  scroll(w, body.scroll);
  return w.bytes();
}

std::vector<u8> WriteTextEntryBody(const FormTextEntryBody& body) {
  QXByteWriter w;
  w.u16be(body.text);
  w.u16be(body.maxLength);
  w.u16be(body.fieldWidth);
  WriteCapSkin(w, body.normal);
  WriteCapSkin(w, body.focused);
  w.u16be(body.caret);
  w.u8v(body.flags);
  w.u16be(body.font);
  return w.bytes();
}

std::vector<u8> WriteKeyboardBody(const FormKeyboardBody& body) {
  QXByteWriter w;
  w.u8v(body.columns);
  w.u8v(body.rows);
  w.u16be(body.cellWidth);
  w.u16be(body.cellHeight);
  w.u16be(body.font);
  w.u8v(static_cast<u8>(body.keys.size()));
  for (const FormKeyDesc& key : body.keys) {
    w.u8v(key.column);
    w.u8v(key.row);
    w.u8v(key.character);
    w.u8v(key.shifted);
    for (int s = 0; s < 3; ++s) {
      w.u16be(key.blobs[s]);
      w.u8v(key.alphas[s]);
    }
  }
  return w.bytes();
}

std::vector<u8> WriteScrollTextBody(const FormScrollTextBody& body) {
  QXByteWriter w;
  w.u16be(body.text);
  w.u16be(body.width);
  w.u16be(body.height);
  w.u16be(body.font);
  colour(w, body.frame);
  colour(w, body.fill);
  scroll(w, body.scroll);
  return w.bytes();
}

std::vector<u8> WriteTableBody(const FormTableBody& body) {
  QXByteWriter w;
  w.u16be(body.width);
  w.u16be(body.height);
  colour(w, body.frame);
  colour(w, body.fill);
  colour(w, body.chosen);
  scroll(w, body.scroll);
  w.u8v(body.flags);
  w.u8v(body.rowsShown);
  w.u16be(body.font);
  w.u8v(static_cast<u8>(body.columns.size()));
  for (const FormColumnDesc& c : body.columns) {
    w.u8v(c.percent);
    w.u8v(c.alignment);
    w.u8v(c.flags);
  }
  return w.bytes();
}

std::vector<u8> WriteSpinnerBody(const FormSpinnerBody& body) {
  QXByteWriter w;
  w.u16be(body.text);
  WriteCapSkin(w, body.normal);
  WriteCapSkin(w, body.pressed);
  WriteCapSkin(w, body.focused);
  w.u16be(body.font);
  w.u16be(body.fixedWidth);
  w.u8v(body.highest);
  return w.bytes();
}
