/*
 * Reads a record describing two soft keys, places them at the left and right ends of a screen
 * edge, and turns presses into form commands or sub-menus. load goes through loadAt, which fills
 * m_keys; the other methods work from that array. Hardware keys reach activateButton directly,
 * while pen events first pass through buttonPen, which tracks the press on each key. Captions are
 * fetched on the first draw after a load, not during it.
 */
#include "framework/qxf_menu_quick.h"

#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_utils_system.h"
#include "base/qx_bytes.h"
#include "base/qx_status.h"
#include "platform/qx_raster.h"

namespace {

// Two leading bytes, a two-byte font and 11 bytes for each of the two keys: 2 + 2 + 2 * 11 = 26.
constexpr u32 kRecordSize = 26;
// With this bit in keyFlags, the key's command is the id of a menu to open instead of an item id
// for the form.
constexpr u8 kOpensSubMenu = 0x02;

}  // namespace

// The placement comes from the record's second byte; the size test keeps a shorter record from
// being read past its end, and loadAt then rejects it.
i32 CQXFMenuQuick::load(u16 resourceId, const u8* record, u32 size) {
  const i32 status = CQXFMenu::load(resourceId, record, size);
  if (status < 0) return QXFReport(*this, status);
  return loadAt(resourceId, record, size, 0, 0, size > 1 ? record[1] : 0);
}

// x and y go to the base class only; the keys are placed from the placement bits and their picture
// sizes.
i32 CQXFMenuQuick::loadAt(u16 resourceId, const u8* record, u32 size, i16 x, i16 y, u8 placement) {
  i32 status = CQXFMenu::loadAt(resourceId, record, size, x, y, placement);
  if (status < 0) return QXFReport(*this, status);
  if (size < kRecordSize) return QXFReport(*this, QX_ERR_RECORD);
  m_placement = placement & 0x03;
  QXByteReader r(record, size);
  r.seek(2);
  m_font = r.u16be();
  const i16 screenW = m_graphics->screenWidth(), screenH = m_graphics->screenHeight();
  // Starts as an empty strip at the bottom and grows around the keys: on a screen 320 high, bottom
  // keys of 30 and 40 give y 280 and height 40.
  m_rect = QXRect{0, screenH, screenW, 0};
  for (int i = 0; i < kKeys; ++i) {
    SoftKeyButton key;
    key.caption = r.u16be();
    key.command = r.u16be();
    key.keyFlags = r.u8v();
    key.pressedPicture = r.u16be();
    key.pressedAlpha = r.u8v();
    key.picture = r.u16be();
    key.alpha = r.u8v();
    // Clears the slot first, so a key from an earlier load does not survive when this record
    // leaves it undefined.
    m_keys[i] = SoftKeyButton{};
    // Tested only after all the key's fields are read; skipping earlier would leave the reader in
    // the wrong place for the second key.
    if (key.caption == QX_NONE || key.command == QX_NONE) continue;
    key.width = m_graphics->blobWidth(key.picture);
    key.height = m_graphics->blobHeight(key.picture);
    key.y = (m_placement & 0x01) ? 0 : static_cast<i16>(screenH - key.height);
    key.x = i == 0 ? 0 : static_cast<i16>(screenW - key.width);
    m_rect.y = std::min(m_rect.y, key.y);
    m_rect.height = std::max(m_rect.height, key.height);
    key.set = 1;
    m_keys[i] = key;
  }
  m_captionsLoaded = false;
  // Called on the base class by name, because this class overrides show with an empty body.
  CQXFMenu::show(true);
  invalidate();
  return QX_OK;
}

// The index must be 0 or 1 and the key set; handleKey and buttonPen check this before it is
// called.
i32 CQXFMenuQuick::activateButton(int index) {
  const SoftKeyButton& key = m_keys[index];
  if (!(key.keyFlags & kOpensSubMenu)) {
    auto* form = static_cast<CQXFForm*>(findAncestor(QXF_TYPE_FORM));
    if (!form) return QX_NOT_HANDLED;
    MenuEvent event;
    event.menuId = m_resourceId;
    event.code = QXF_MENU_CHOSEN;
    event.itemId = key.command;
    return form->onMenu(event);
  }
  const i16 screenH = m_graphics->screenHeight();
  const i16 anchorX = index == 0 ? 0 : m_graphics->screenWidth();
  // The anchor is the key's inner edge: for a key 40 high on a screen of 320, 280 with the 0x02
  // bit and 40 without it.
  const i16 anchorY = (m_placement & 0x02) ? static_cast<i16>(screenH - key.height) : key.height;
  const u8 flags = static_cast<u8>(m_placement | (index == 0 ? 0x04 : 0x08));
  if (auto* handler = static_cast<CQXFMenuHandler*>(findAncestor(QXF_TYPE_MENU_HANDLER))) {
    handler->openMenu(key.command, anchorX, anchorY, flags);
  }
  return QX_HANDLED;
}

i32 CQXFMenuQuick::handleKey(u16 key, u8 navigation) {
  int index = -1;
  if (navigation && key == QXF_VK_SOFT_LEFT) index = 0;
  else if (navigation && key == QXF_VK_SOFT_RIGHT) index = 1;
  else if (!navigation && key == QXF_KEY_MENU_TOGGLE) index = 1;
  // An undefined key is left for others to handle. For a defined one the press counts as handled,
  // whatever activateButton returns.
  if (index < 0 || m_keys[index].isEnabled() != QX_HANDLED) return QX_NOT_HANDLED;
  activateButton(index);
  return QX_HANDLED;
}

bool CQXFMenuQuick::keyOver(const QXRect& rect) const {
  for (const SoftKeyButton& key : m_keys) {
    QXRect common{};
    QXIntersectRect(QXRect{key.x, key.y, key.width, key.height}, rect, common);
    // Both sides must be above zero, so a rectangle that merely touches a key's edge does not
    // count.
    if (key.set && common.width > 0 && common.height > 0) return true;
  }
  return false;
}

// SoftKeyButton::invalidate: the dirty cells under the button's picture at its place.
void CQXFMenuQuick::invalidateButton(const SoftKeyButton& key) {
  m_graphics->invalidateRect(key.x, key.y, key.width, key.height);
}

// SoftKeyButton::handlePen, kept on the menu, which holds the services: 0 fires, 1 taken, 2 not.
i32 CQXFMenuQuick::buttonPen(SoftKeyButton& key, u32 action, i16 px, i16 py) {
  if (!key.set) return QX_NOT_HANDLED;
  const bool inside = QXFPenInside(QXRect{key.x, key.y, key.width, key.height}, px, py);
  switch (action) {
    case QX_PEN_DOWN:
      if (!inside) return QX_NOT_HANDLED;
      key.pressed = 1;
      invalidateButton(key);
      return QX_HANDLED;
    case QX_PEN_MOVE:
      // A pressed key keeps the pen even outside its picture, so sliding off and back before the
      // release still fires it.
      if (!key.pressed) return QX_NOT_HANDLED;
      invalidateButton(key);
      return QX_HANDLED;
    case QX_PEN_UP:
      // Refusing a release it did not see pressed lets handlePen offer the event to the other key.
      if (!key.pressed) return QX_NOT_HANDLED;
      key.pressed = 0;
      invalidateButton(key);
      return inside ? 0 : QX_HANDLED;
    default: return QX_NOT_HANDLED;
  }
}

// Stops at the first key that takes the event, and returns 0 when neither does.
i32 CQXFMenuQuick::handlePen(u32 action, i16 x, i16 y) {
  for (int i = 0; i < kKeys; ++i) {
    const i32 answer = buttonPen(m_keys[i], action, x, y);
    if (answer == QX_NOT_HANDLED) continue;
    if (answer == 0) activateButton(i);
    return QX_HANDLED;
  }
  return 0;
}

void CQXFMenuQuick::loadCaptions() {
  const u16 language = QXFGetLanguage();
  if (m_captionsLoaded && language == m_captionLanguage) return;
  // An undefined key gets an empty text, which also drops one left from an earlier load.
  for (int i = 0; i < kKeys; ++i) m_captions[i] = m_keys[i].set ? QXFLoadText(m_resources, m_keys[i].caption) : QXString{};
  m_captionLanguage = language;
  m_captionsLoaded = true;
}

// SoftKeyButton::draw, kept on the menu, which holds the services and the loaded captions.
void CQXFMenuQuick::drawButton(const SoftKeyButton& key, const QXString& caption) {
  if (!key.set || !m_graphics->isRectDirty(key.x, key.y, key.width, key.height)) return;
  const u16 picture = key.pressed && key.pressedPicture != QX_NONE ? key.pressedPicture : key.picture;
  // The subtraction is done in int and stops at zero: alpha 200 with fade 230 gives 0, not a
  // wrapped value, and nothing is drawn.
  const u8 alpha = static_cast<u8>(std::max(0, (key.pressed ? key.pressedAlpha : key.alpha) - m_fadeLevel));
  if (alpha == 0) return;
  if (picture != QX_NONE) m_graphics->drawBlob(picture, key.x, key.y, 0, alpha);
  if (caption.empty() || !m_fonts) return;
  const i32 gap = key.height - m_fonts->getLineHeight(m_font);
  // An odd spare pixel goes above the caption: height 41 with a line of 20 leaves 21, so the text
  // starts 11 down.
  const i32 top = key.y + gap / 2 + ((gap > 0 && gap % 2) ? 1 : 0);
  m_fonts->drawText(caption.c_str(), key.x, static_cast<i16>(top), key.width, 1, m_font, alpha);
}

void CQXFMenuQuick::draw() {
  loadCaptions();
  for (int i = 0; i < kKeys; ++i) drawButton(m_keys[i], m_captions[i]);
}
