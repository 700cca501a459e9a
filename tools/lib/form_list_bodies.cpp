/*
 * Lays out gadget bodies by pairing each description's members with a field list. WriteListed
 * takes the members in list order and checks at compile time that they cover the list's length,
 * but not their order, so two swapped members of like type still compile. Keyboards and tables
 * store an item count among their fixed fields, and the bytes made by the item writers here follow
 * those fields.
 */
#include "tools/lib/form_list_bodies.h"

#include "tools/lib/gadget_body_listed.h"

std::vector<u8> WriteListBody(const FormListBody& body) {
  using D = FormListBody;
  // The scroll member fills three fields (arrows, track and thumb), so these eight members cover a
  // list of ten.
  return WriteListed<QXListFields::list>(body, &D::width, &D::height, &D::frame, &D::background, &D::highlight,
                                         &D::flags, &D::rowHeight, &D::scroll);
}

std::vector<u8> WriteTextEntryBody(const FormTextEntryBody& body) {
  using D = FormTextEntryBody;
  return WriteListed<QXTextEntryFields::list>(body, &D::text, &D::maxLength, &D::fieldWidth, &D::normal, &D::focused,
                                              &D::caret, &D::flags, &D::font);
}

std::vector<u8> WriteKeyItem(const FormKeyDesc& key) {
  using F = QXKeyboardFields;
  GadgetBodyWriter w(F::item, 0);
  w.set(F::Column, key.column).set(F::Row, key.row).set(F::Character, key.character).set(F::Shifted, key.shifted);
  for (u8 s = 0; s < 3; ++s) {
    // Each state's blob and alpha lie two fields after those of the state before: s = 1 sets
    // Normal + 2 and NormalAlpha + 2.
    w.set(static_cast<u8>(F::Normal + 2 * s), key.blobs[s]).set(static_cast<u8>(F::NormalAlpha + 2 * s), key.alphas[s]);
  }
  return w.bytes();
}

std::vector<u8> WriteKeyboardBody(const FormKeyboardBody& body) {
  using D = FormKeyboardBody;
  return WriteListed<QXKeyboardFields::list>(body, &D::columns, &D::rows, &D::cellWidth, &D::cellHeight, &D::font,
                                             &D::keys);
}

std::vector<u8> WriteScrollTextBody(const FormScrollTextBody& body) {
  using D = FormScrollTextBody;
  return WriteListed<QXScrollTextFields::list>(body, &D::text, &D::width, &D::height, &D::font, &D::frame, &D::fill,
                                               &D::scroll);
}

std::vector<u8> WriteColumnItem(const FormColumnDesc& column) {
  using D = FormColumnDesc;
  return WriteListed<QXTableFields::item, 0>(column, &D::percent, &D::alignment, &D::flags);
}

std::vector<u8> WriteTableBody(const FormTableBody& body) {
  using D = FormTableBody;
  return WriteListed<QXTableFields::list>(body, &D::width, &D::height, &D::frame, &D::fill, &D::chosen, &D::scroll,
                                          &D::flags, &D::rowsShown, &D::font, &D::columns);
}

std::vector<u8> WriteSpinnerBody(const FormSpinnerBody& body) {
  using D = FormSpinnerBody;
  return WriteListed<QXSpinnerFields::list>(body, &D::text, &D::normal, &D::pressed, &D::focused, &D::font,
                                            &D::fixedWidth, &D::highest);
}
