/*
 * Turns menu descriptions into big-endian records by appending their members one after another.
 * Nothing in the output names a field, so the order of the calls is the format.
 */
#include "tools/lib/menu_writer.h"

#include "base/qx_bytes.h"

namespace {

void writeSoftKey(QXByteWriter& w, const SoftKeyDesc& key) {
  w.u16be(key.caption);
  w.u16be(key.command);
  w.u8v(key.flags);
  w.u16be(key.pressedPicture);
  w.u8v(key.pressedAlpha);
  w.u16be(key.picture);
  w.u8v(key.alpha);
}

}  // namespace

std::vector<u8> WriteSoftKeyMenu(u8 placement, u16 font, const SoftKeyDesc& left, const SoftKeyDesc& right) {
  QXByteWriter w;
  // The kind byte, 0 for soft keys. With placement and font it makes 4 bytes, and two keys of 11
  // bytes bring the record to 26.
  w.u8v(0);
  w.u8v(placement);
  w.u16be(font);
  writeSoftKey(w, left);
  writeSoftKey(w, right);
  return w.bytes();
}

std::vector<u8> WriteMenuResource(const MenuListDesc& menu) {
  QXByteWriter w;
  w.u8v(menu.kind);
  w.u8v(menu.placement);
  for (int i = 0; i < 3; ++i) {
    w.u8v(menu.alpha[i]);
    w.append(menu.colour[i], 3);
  }
  w.u16be(menu.itemFont);
  w.u8v(menu.itemAlpha);
  w.u16be(menu.disabledFont);
  w.u8v(menu.disabledAlpha);
  for (u16 blob : menu.frame) w.u16be(blob);
  w.u8v(menu.frameAlpha);
  w.u16be(menu.arrows[0]);
  w.u16be(menu.arrows[1]);
  // The count sits at byte 41, so items start at 43 and two of them end the record at 63 bytes.
  w.u16be(static_cast<u16>(menu.items.size()));
  for (const MenuItemDesc& item : menu.items) {
    w.u16be(item.id);
    w.u16be(item.caption);
    w.u16be(item.flags);
    w.u16be(item.secondIcon);
    w.u16be(item.icon);
  }
  return w.bytes();
}
