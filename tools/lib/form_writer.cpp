#include "tools/lib/form_writer.h"

#include "base/qx_bytes.h"

namespace {

void writeAxis(QXByteWriter& w, const FormAxisDesc& axis) {
  w.u8v(static_cast<u8>((axis.attached ? 0x80 : 0) | (axis.anchorMode & 15)));
  w.u16be(axis.anchorId);
  w.u16be(axis.value);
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
    w.u16be(g.id);
    w.u8v(g.type);
    writeAxis(w, g.x);
    writeAxis(w, g.y);
    w.u8v(g.alignment);
    for (u16 link : g.links) w.u16be(link);
    w.append(g.body.data(), g.body.size());
  }
  return w.bytes();
}
