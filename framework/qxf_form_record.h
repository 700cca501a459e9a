// One gadget record of a form resource, as the kinds' builders read it: the common descriptor decoded
// from its 22-byte header, its bytes, and the lookups its fields need (screen values by index,
// string resources, colours). Every lookup is checked: a bad index fails the record, and the form.
#pragma once

#include <span>

#include "framework/qxf_form.h"
#include "base/qx_bytes.h"
#include "base/qx_gadget_fields.h"

struct QXFGadgetRecord {
  CQXFForm& form;
  std::span<const u8> bytes;  // the whole record, header included
  GadgetCreateDesc common;
  bool ok = true;  // cleared by a lookup that failed

  u8 u8At(size_t offset) const { return offset < bytes.size() ? bytes[offset] : 0; }
  u16 u16At(size_t offset) const { return readerAt(offset).u16be(); }
  u32 u32At(size_t offset) const { return readerAt(offset).u32be(); }
  QXByteReader readerAt(size_t offset) const {
    QXByteReader in(bytes);
    in.seek(offset);
    return in;
  }
  // The screen value of an index that must be in the table.
  i16 layoutRequired(size_t offset);
  // As layoutRequired, except that 0xFFFF stays 0xFFFF (automatic or none).
  i16 layoutSize(size_t offset);
  // The RGB 5-6-5 colour of three bytes R, G, B.
  u16 colourAt(size_t offset) const;
  // The string resource named at the offset; empty when there is none.
  QXString textAt(size_t offset) const;
};

// A string resource as text; empty when there is none.
QXString QXFLoadText(CQXFResourceManager* resources, u16 id);

// Looks up a screen value in the current layout table; false when the index lies outside it.
bool QXFLayoutValue(u16 index, i16* out);

using QXFGadgetBuilder = void (*)(QXFGadgetRecord& record);
