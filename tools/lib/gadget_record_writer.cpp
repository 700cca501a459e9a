/*
 * Builds gadget record bodies in a byte buffer laid out by a table of fields. The constructor
 * sizes the buffer and fills in defaults, then set, caps and arrows overwrite fields by their
 * index in the table. Composite fields go through putPart, and every write ends in put. The
 * functions for the single gadget kinds hand a description, its member pointers and the kind's
 * field list to WriteListed.
 */
#include "tools/lib/gadget_record_writer.h"

#include "tools/lib/gadget_body_listed.h"

void GadgetBodyWriter::put(size_t at, u32 value, u16 size) {
  // The highest byte goes first: 0x1234 in size 2 stores 0x12 (shift 8), then 0x34 (shift 0). Bits
  // above size bytes are dropped, and at + size must stay within bytes_.
  for (u16 i = 0; i < size; ++i) bytes_[at + i] = static_cast<u8>(value >> (8 * (size - 1 - i)));
}

// The buffer begins at start, not at offset 0, which is why later writes subtract start_ from a
// table offset. fields_ is a view, so the table must outlive the writer.
GadgetBodyWriter::GadgetBodyWriter(std::span<const QXGadgetField> fields, u16 start)
    : fields_(fields), start_(start), bytes_(QXGadgetFieldsEnd(fields) - start, 0) {
  using K = QXGadgetFieldKind;
  for (u8 i = 0; i < fields.size(); ++i) {
    switch (fields[i].kind) {
      case K::Text:
      case K::Id:
      case K::Blob:
      case K::Font:
      case K::LayoutOrNone:
        set(i, QX_NONE);
        break;
      case K::Alpha:
        set(i, 255);
        break;
      case K::Colour:
        set(i, 0xFF000000u);
        break;
      case K::Caps:
        caps(i, CapSkinDesc{});
        break;
      case K::Arrows:
        arrows(i, {QX_NONE, QX_NONE, QX_NONE, QX_NONE}, 255);
        break;
      // Other kinds keep the zeros that bytes_ was made with.
      default:
        break;
    }
  }
}

template <typename Parts>
void GadgetBodyWriter::putPart(u8 field, u8 part, u32 value) {
  const QXGadgetField& p = Parts::list[part];
  // The part's place is worked out from the field's place in the buffer, and its size comes from
  // the part's own kind, not the field's.
  put(QXGadgetPartAt<Parts>(fields_[field].offset - start_, part), value, QXGadgetFieldSize(p.kind));
}

GadgetBodyWriter& GadgetBodyWriter::set(u8 field, u32 value) {
  const QXGadgetField& f = fields_[field];
  // Alpha and colour are separate parts with their own places: 0x80FF0000 is stored as alpha 0x80
  // and colour 0xFF0000.
  if (f.kind == QXGadgetFieldKind::Colour) {
    putPart<QXColourParts>(field, QXColourParts::Alpha, value >> 24);
    putPart<QXColourParts>(field, QXColourParts::Rgb, value & 0xFFFFFFu);
  } else {
    put(f.offset - start_, value, QXGadgetFieldSize(f.kind));
  }
  return *this;
}

GadgetBodyWriter& GadgetBodyWriter::caps(u8 field, const CapSkinDesc& skin) {
  using P = QXCapsParts;
  putPart<P>(field, P::Left, skin.left);
  putPart<P>(field, P::Middle, skin.middle);
  putPart<P>(field, P::Right, skin.right);
  putPart<P>(field, P::Alpha, skin.alpha);
  return *this;
}

GadgetBodyWriter& GadgetBodyWriter::arrows(u8 field, const u16 (&blobs)[4], u8 alpha) {
  using P = QXArrowsParts;
  // Relies on the four picture parts being numbered in a row from Up, in the order of blobs.
  for (u8 i = 0; i < 4; ++i) putPart<P>(field, static_cast<u8>(P::Up + i), blobs[i]);
  putPart<P>(field, P::Alpha, alpha);
  return *this;
}

std::vector<u8> WriteButtonBody(const ButtonRecordDesc& desc) {
  using D = ButtonRecordDesc;
  return WriteListed<QXButtonFields::list>(desc, &D::caption, &D::normal, &D::pressed, &D::focused, &D::font,
                                           &D::fixedWidth);
}

std::vector<u8> WriteSliderbarBody(const SliderbarRecordDesc& desc) {
  using D = SliderbarRecordDesc;
  return WriteListed<QXSliderbarFields::list>(desc, &D::track, &D::trackAlpha, &D::focusedTrack, &D::focusedAlpha,
                                              &D::thumb, &D::step);
}

std::vector<u8> WriteLabelBody(const LabelRecordDesc& desc) {
  using D = LabelRecordDesc;
  return WriteListed<QXLabelFields::list>(desc, &D::text, &D::width, &D::height, &D::font);
}

std::vector<u8> WriteCheckboxBody(const CheckboxRecordDesc& desc) {
  using D = CheckboxRecordDesc;
  return WriteListed<QXCheckboxFields::list>(desc, &D::caption, &D::group, &D::off, &D::on, &D::alpha, &D::focusedOff,
                                             &D::focusedOn, &D::focusedAlpha, &D::gap, &D::textWidth,
                                             &D::textHeight, &D::font);
}

std::vector<u8> WriteGraphicBody(const GraphicRecordDesc& desc) {
  using D = GraphicRecordDesc;
  return WriteListed<QXGraphicFields::list>(desc, &D::blob, &D::alpha, &D::width, &D::height);
}

std::vector<u8> WriteLinkBody(const LinkRecordDesc& desc) {
  using D = LinkRecordDesc;
  // The 3x3 colour array goes as one member, like each CapSkinDesc of a button.
  return WriteListed<QXLinkFields::list>(desc, &D::width, &D::font, &D::colours, &D::label, &D::address,
                                         &D::altText);
}

std::vector<u8> WriteTimerBody(const TimerRecordDesc& desc) {
  using D = TimerRecordDesc;
  return WriteListed<QXTimerFields::list>(desc, &D::width, &D::height, &D::font, &D::startSeconds, &D::counting,
                                          &D::placeholder, &D::pattern);
}
