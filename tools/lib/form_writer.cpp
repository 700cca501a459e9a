#include "tools/lib/form_writer.h"

#include "base/qx_bytes.h"
#include "tools/lib/gadget_record_writer.h"

namespace {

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

}  // namespace

std::vector<u8> WriteFormResource(const FormDesc& form) {
  QXByteWriter w;
  for (u16 blob : form.frameBlobs) w.u16be(blob);
  w.u8v(form.frameAlpha);
  for (u16 blob : form.titleBlobs) w.u16be(blob);
  w.u8v(form.titleBlobAlpha);
  w.u16be(form.titleFont);
  w.u8v(form.titleTextAlpha);
  w.u16be(form.titleString);
  w.u8v(form.backgroundAlpha);
  w.append(form.background, 3);
  w.u8v(form.focusAlpha);
  w.append(form.focus, 3);
  w.u16be(form.contentWidth);
  w.u16be(form.contentHeight);
  w.u16be(form.menuId);
  w.u16be(form.padding);
  w.u16be(form.focusGadget);
  w.u16be(static_cast<u16>(form.gadgets.size()));
  for (const FormGadgetDesc& g : form.gadgets) {
    const std::vector<u8> header = GadgetHeader(g);
    w.append(header.data(), header.size());
    w.append(g.body.data(), g.body.size());
  }
  return w.bytes();
}
