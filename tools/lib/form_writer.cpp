/*
 * Serialises a form into one block: its header, then each gadget's header and body in list order.
 * Headers are filled by field index, while a body arrives already encoded and is copied as it
 * stands. Records follow each other without a gap, so a body of the wrong length displaces all
 * later ones.
 */
#include "tools/lib/form_writer.h"

#include <iterator>
#include <type_traits>

#include "base/qx_bytes.h"
#include "tools/lib/gadget_record_writer.h"

namespace {

// Bit 7 marks an attached axis and the low four bits hold the anchor mode: attached with mode 3
// gives 0x83.
u32 AxisFlags(const FormAxisDesc& axis) { return (axis.attached ? 0x80u : 0u) | (axis.anchorMode & 15u); }

// The 22-byte header before each gadget's body.
std::vector<u8> GadgetHeader(const FormGadgetDesc& g) {
  using F = QXGadgetHeaderFields;
  GadgetBodyWriter w(F::list, 0);
  w.set(F::Id, g.id).set(F::Type, g.type);
  w.set(F::XFlags, AxisFlags(g.x)).set(F::XAnchor, g.x.anchorId).set(F::XValue, g.x.value);
  w.set(F::YFlags, AxisFlags(g.y)).set(F::YAnchor, g.y.anchorId).set(F::YValue, g.y.value);
  w.set(F::Alignment, g.alignment);
  for (u8 i = 0; i < 4; ++i) w.set(static_cast<u8>(F::Up + i), g.links[i]);
  return w.bytes();
}

// The form's own header before its gadget records.
std::vector<u8> FormHeader(const FormDesc& form) {
  using H = QXFormHeaderFields;
  // The loops below reach fields by adding to Frame and Title, so each array must be exactly as
  // long as its run of fields, or it would spill into the alpha that follows.
  static_assert(std::extent_v<decltype(form.frameBlobs)> == H::FrameAlpha - H::Frame &&
                std::extent_v<decltype(form.titleBlobs)> == H::TitleAlpha - H::Title);
  GadgetBodyWriter w(H::list, 0);
  for (u8 i = 0; i < std::size(form.frameBlobs); ++i) w.set(static_cast<u8>(H::Frame + i), form.frameBlobs[i]);
  w.set(H::FrameAlpha, form.frameAlpha);
  for (u8 i = 0; i < std::size(form.titleBlobs); ++i) w.set(static_cast<u8>(H::Title + i), form.titleBlobs[i]);
  w.set(H::TitleAlpha, form.titleBlobAlpha).set(H::TitleFont, form.titleFont).set(H::TitleTextAlpha, form.titleTextAlpha);
  w.set(H::TitleText, form.titleString);
  w.set(H::Background, GadgetColourValue(form.backgroundAlpha, form.background));
  w.set(H::Focus, GadgetColourValue(form.focusAlpha, form.focus));
  w.set(H::Width, form.contentWidth).set(H::Height, form.contentHeight).set(H::Menu, form.menuId);
  w.set(H::Padding, form.padding).set(H::FocusGadget, form.focusGadget);
  w.set(H::GadgetCount, static_cast<u32>(form.gadgets.size()));
  return w.bytes();
}

}  // namespace

std::vector<u8> WriteFormResource(const FormDesc& form) {
  QXByteWriter w;
  const std::vector<u8> header = FormHeader(form);
  w.append(header.data(), header.size());
  for (const FormGadgetDesc& g : form.gadgets) {
    const std::vector<u8> header = GadgetHeader(g);
    w.append(header.data(), header.size());
    w.append(g.body.data(), g.body.size());
  }
  return w.bytes();
}
