/*
 * Lets the user pick an index from 0 to m_highest, either by stepping with wrap-around or from a
 * drop-down list that takes over key and pen input while m_open is set. Text, font and caps decide
 * the gadget's size, so a text change runs measure, which also sizes the list and scrolls it to
 * m_value. In the open list keys move m_value alone and pen picks go through setValue; the form is
 * told only on Enter or pen release, and a release outside restores m_savedValue. measureDropDown
 * does nothing until enableDropDown has been called.
 */
#include "framework/qxf_gadget_spinner.h"

#include <algorithm>
#include <new>

#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "base/qx_status.h"

CQXFGadgetSpinner::CQXFGadgetSpinner() : CQXFGadgetSpinner(nullptr) {}

CQXFGadgetSpinner::CQXFGadgetSpinner(CQXFObject* owner) : CQXFGadget(owner) {
  setName("gdtSpinner");
  m_focusable = 1;
}

i32 CQXFGadgetSpinner::create(const GadgetCreateDesc& desc) {
  const i32 status = CQXFGadget::create(desc);
  if (status < 0) return QXFReport(*this, status);
  applyCommon(desc);
  // desc must really be a SpinnerCreateDesc, as the cast is unchecked. The caps and font are
  // stored before setText because that call measures with them.
  const auto& own = static_cast<const SpinnerCreateDesc&>(desc);
  m_normal = own.normal;
  m_pressed = own.pressed;
  m_focusedSet = own.focused;
  m_font = own.font;
  m_fixedWidth = own.fixedWidth;
  m_highest = own.highest;
  setText(desc.text);
  m_open = 0;
  m_dropDown = 0;
  m_list = QXRect{};
  m_firstRow = 0;
  m_visibleRows = 0;
  m_listBar = 0;
  m_bar.clearGeometry();
  layout();
  return QX_OK;
}

void CQXFGadgetSpinner::layout() {
  CQXFGadget::layout();
  measure();
}

void CQXFGadgetSpinner::measure() {
  if (!m_fonts || !m_graphics) return;  // not created yet
  i32 width = 0, height = 0, textWidth = 0;
  const bool withText = m_text && !m_text->empty();
  if (m_font != QX_NONE) {
    height = m_fonts->getLineHeight(m_font);
    if (withText) textWidth = m_fonts->textWidth(m_text->c_str(), m_font);
  }
  if (m_normal.left != QX_NONE) {
    width = withText && m_normal.middle != QX_NONE ? QXFCapStripWidth(*m_graphics, m_normal, textWidth)
                                                   : m_graphics->blobWidth(m_normal.left);
    height = std::max<i32>(height, m_graphics->blobHeight(m_normal.left));
  } else {
    width = textWidth;
  }
  // The fixed width is a minimum, not a limit: 120 widens a strip of 90 but leaves one of 150 as
  // it is. It is compared as unsigned, so -1 has to be ruled out first.
  if (m_fixedWidth != -1 && static_cast<u16>(m_fixedWidth) > static_cast<u32>(width)) width = static_cast<u16>(m_fixedWidth);
  m_rect.width = static_cast<i16>(width + 2 * m_padding);
  m_rect.height = static_cast<i16>(height + 2 * m_padding);
  m_rect.x = QXFAlignedX(m_x.position, m_rect.width, m_alignment);
  m_rect.y = m_y.position;
  measureDropDown();
  // measureDropDown starts again from row 0, so the selected row has to be brought back into view.
  scrollToSelection();
}

void CQXFGadgetSpinner::measureDropDown() {
  if (!m_dropDown || !m_fonts || !m_graphics) return;
  m_firstRow = 0;
  m_visibleRows = 0;
  m_rowX = 2;
  m_rowTop = 2;
  m_rowHeight = m_fonts->getLineHeight(m_font);
  i32 natural = m_rect.width, total = 0;
  for (const QXString& item : m_items) {
    total += m_rowHeight;
    natural = std::max<i32>(natural, m_fonts->textWidth(item.c_str(), m_font) + 4);
  }
  const QXRect content = m_form ? m_form->contentRect() : QXRect{};
  // Two pixels of margin above and below the rows make the 4. Ten rows of 20 need 204; in a
  // content height of 150 only (150 - 4) / 20 = 7 whole rows fit, so the list shrinks to 144 and
  // gets a scroll bar.
  i32 listHeight = std::min<i32>(total + 4, content.height);
  // Without a font the rows have no height: the list then shows none.
  m_visibleRows = m_rowHeight > 0 ? static_cast<u16>(std::max<i32>(listHeight - 4, 0) / m_rowHeight) : 0;
  listHeight = m_visibleRows * m_rowHeight + 4;
  m_rowsHeight = static_cast<u16>(m_visibleRows * m_rowHeight);
  m_list.width = static_cast<i16>(std::min<i32>(natural, content.width));
  m_list.height = static_cast<i16>(listHeight);
  m_listBar = m_visibleRows < m_items.size() ? 1 : 0;
  if (m_listBar) {
    m_bar.measure(*m_graphics, m_list.width, m_list.height);
    m_rowWidth = static_cast<i16>(m_bar.x - 4);
  } else {
    m_bar.clearGeometry();
    m_rowWidth = static_cast<i16>(m_list.width - 4);
  }
  m_list.x = 0;
  m_list.y = 0;
  // The list opens over the gadget and moves left or up only as far as it must to stay in the
  // content. At x 200 in a content 240 wide, a list of 60 gets the offset 240 - 200 - 60 = -20.
  if (m_rect.x + m_list.width > content.width) m_list.x = static_cast<i16>(content.width - m_rect.x - m_list.width);
  if (m_rect.y + m_list.height > content.height) m_list.y = static_cast<i16>(content.height - m_rect.y - m_list.height);
}

void CQXFGadgetSpinner::scrollToSelection() {
  if (m_visibleRows == 0) return;
  // Moves the view by the least that shows the selection: with 5 rows from row 0, value 7 makes
  // row 3 the first, so that 7 is the last one shown.
  if (m_value < m_firstRow) m_firstRow = static_cast<u16>(m_value);
  else if (m_value >= m_firstRow + m_visibleRows) m_firstRow = static_cast<u16>(m_value - m_visibleRows + 1);
}

QXRect CQXFGadgetSpinner::listRect() const {
  return QXRect{static_cast<i16>(m_rect.x + m_list.x), static_cast<i16>(m_rect.y + m_list.y), m_list.width, m_list.height};
}

QXRect CQXFGadgetSpinner::listScreenRect() const {
  const QXRect content = m_form ? m_form->contentRect() : QXRect{};
  const QXRect list = listRect();
  return QXRect{static_cast<i16>(content.x + list.x), static_cast<i16>(content.y + list.y), list.width, list.height};
}

void CQXFGadgetSpinner::invalidate() {
  if (!m_open) CQXFGadget::invalidate();
  else if (m_graphics) m_graphics->invalidateRectR(listScreenRect());
}

bool CQXFGadgetSpinner::needsRedraw() const {
  if (!m_open) return CQXFGadget::needsRedraw();
  return m_graphics && m_graphics->isRectDirtyR(listScreenRect());
}

void CQXFGadgetSpinner::setValue(u32 index) {
  m_value = index;
  // m_value is set first because setText measures and scrolls to it. An index with no item string
  // keeps the old text, so a spinner without items needs setText from outside to show the new
  // choice.
  if (index < m_items.size()) setText(m_items[index].c_str());
  invalidate();
}

void CQXFGadgetSpinner::setText(const QXChar* text) {
  CQXFGadget::setText(text);
  measure();
  invalidate();
}

void CQXFGadgetSpinner::replaceInText(const QXChar* pattern, const QXChar* value) {
  CQXFGadget::replaceInText(pattern, value);
  measure();
  invalidate();
}

void CQXFGadgetSpinner::enableDropDown(const SpinnerDropDownStyle& style) {
  m_dropDown = 1;
  m_style = style;
  m_bar.style = style.scroll;
  m_open = 0;
  // The range starts from nothing here; addItem raises it to the last item's index.
  m_highest = 0;
  m_firstRow = 0;
  m_visibleRows = 0;
  measureDropDown();
}

void CQXFGadgetSpinner::addItem(const QXChar* text) {
  m_items.emplace_back(text ? text : u"");
  // The index is held in eight bits, so the range stops at 255 however many items follow. Three
  // items give 2.
  m_highest = static_cast<u8>(std::min<size_t>(m_items.size() - 1, 0xFF));
  measureDropDown();
}

void CQXFGadgetSpinner::addItemFromResource(u16 stringId) {
  const QXString text = QXFLoadText(m_resources, stringId);
  // An empty string adds no row, so later items take lower indexes than their place in the calls
  // suggests.
  if (!text.empty()) addItem(text.c_str());
}

void CQXFGadgetSpinner::clearItems() { m_items.clear(); }

void CQXFGadgetSpinner::notify() {
  if (!m_form) return;
  ControlEvent event;
  event.gadgetId = m_id;
  event.code = QXF_CONTROL_SPINNER;
  event.spinnerIndex = static_cast<u8>(m_value);
  m_form->onCommand(event);
}

void CQXFGadgetSpinner::stepBack() {
  // The new text can change the size and, through the alignment, the left edge, so the old area is
  // marked before setValue measures again.
  invalidate();
  setValue(m_value == 0 ? m_highest : m_value - 1);
  notify();
  invalidate();
}

void CQXFGadgetSpinner::stepForward() {
  invalidate();
  // With m_highest 4, a step from 4 gives 5, which is past the end and becomes 0.
  setValue(m_value + 1 > m_highest ? 0 : m_value + 1);
  notify();
  invalidate();
}

void CQXFGadgetSpinner::open() {
  m_savedValue = m_value;
  // The base call marks the gadget's own area; once m_open is set, invalidate covers the list
  // instead.
  CQXFGadget::invalidate();
  m_open = 1;
  invalidate();
}

void CQXFGadgetSpinner::close() {
  // Marks the list's area while m_open still selects it; the call after the change marks the
  // gadget itself.
  invalidate();
  m_open = 0;
  m_bar.release();
  invalidate();
}

i32 CQXFGadgetSpinner::handleKey(u16 key, u8 navigation) {
  if (m_open) {
    invalidate();
    if (key == QXF_VK_ENTER) {
      close();
      notify();
      // The up and down keys moved only m_value, so the text catches up with the choice here.
      setValue(m_value);
    } else if (key == QXF_VK_UP) {
      m_value = m_value == 0 ? m_highest : m_value - 1;
      scrollToSelection();
    } else if (key == QXF_VK_DOWN) {
      m_value = m_value + 1 > m_highest ? 0 : m_value + 1;
      scrollToSelection();
    }
    // Keys that mean nothing to the open list are swallowed too.
    return QX_HANDLED;
  }
  if (navigation && key == QXF_VK_LEFT) {
    stepBack();
    return QX_HANDLED;
  }
  if (navigation && key == QXF_VK_RIGHT) {
    stepForward();
    return QX_HANDLED;
  }
  if (key == QXF_VK_ENTER) {
    if (m_dropDown) open();
    return QX_HANDLED;
  }
  return QX_NOT_HANDLED;
}

i32 CQXFGadgetSpinner::handlePen(u32 action, i16 x, i16 y) {
  return m_open ? penOpen(action, x, y) : penClosed(action, x, y);
}

i32 CQXFGadgetSpinner::penClosed(u32 action, i16 x, i16 y) {
  const bool rows = y >= m_rect.y && y <= m_rect.y + m_rect.height;
  const i32 left = m_rect.x + m_graphics->blobWidth(m_normal.left);
  const i32 right = m_rect.x + m_rect.width - m_graphics->blobWidth(m_normal.right);
  u8* zone = nullptr;
  // The pointer names the flag of the part under the pen, so one test can tell whether the release
  // matches the press. A move changes no flag: a pen that slides off an arrow and back before its
  // release still counts as a tap.
  if (rows && m_normal.left != QX_NONE && x >= m_rect.x && x <= left) zone = &m_backPressed;
  else if (rows && m_normal.right != QX_NONE && x >= right && x <= m_rect.x + m_rect.width) zone = &m_forwardPressed;
  else if (rows && m_normal.middle != QX_NONE && x > left && x < right) zone = &m_bodyPressed;
  const bool anyPressed = m_backPressed || m_bodyPressed || m_forwardPressed;
  if (zone && action == QX_PEN_DOWN) {
    m_backPressed = m_bodyPressed = m_forwardPressed = 0;
    *zone = 1;
    invalidate();
    return QX_HANDLED;
  }
  if (zone && action == QX_PEN_UP && *zone) {
    m_backPressed = m_bodyPressed = m_forwardPressed = 0;
    invalidate();
    // The flags are already cleared, so a redraw caused by the action shows no pressed part.
    if (zone == &m_backPressed) {
      stepBack();
    } else if (zone == &m_forwardPressed) {
      stepForward();
    } else if (m_dropDown) {
      open();
      if (m_form && m_form->gadgetHandler) m_form->gadgetHandler->setFocus(m_id);
    }
    return QX_HANDLED;
  }
  // A release away from the pressed part cancels the press and sends nothing.
  if (action == QX_PEN_UP && anyPressed) {
    m_backPressed = m_bodyPressed = m_forwardPressed = 0;
    invalidate();
  }
  return QX_NOT_HANDLED;
}

i32 CQXFGadgetSpinner::penOpen(u32 action, i16 x, i16 y) {
  const QXRect list = listRect();
  const bool inside = x > list.x && x < list.x + list.width && y > list.y && y < list.y + list.height;
  if (!inside) {
    // Only a release outside cancels. It closes without notifying and puts back the value from
    // open, since keys or pen moves may have changed m_value meanwhile.
    if (action == QX_PEN_UP) {
      close();
      setValue(m_savedValue);
    }
    m_bar.release();
    return QX_HANDLED;
  }
  invalidate();
  if (action == QXF_PEN_PASS) return QX_HANDLED;
  if (m_listBar && x > list.x + m_bar.x) {
    bool redraw = false;
    const i16 local = static_cast<i16>(y - list.y);
    const u32 count = static_cast<u32>(m_items.size());
    switch (m_bar.onPen(action, local, &redraw)) {
      case QXFScrollPick::Up:
        if (m_firstRow > 0) --m_firstRow;
        break;
      case QXFScrollPick::Down:
        // With 10 items and 7 rows the first row stops at 3. Scrolling leaves m_value alone, so
        // the selected row can leave the view.
        if (m_firstRow + m_visibleRows < count) ++m_firstRow;
        break;
      case QXFScrollPick::Track: m_firstRow = m_bar.trackFirst(local, m_visibleRows, count, m_firstRow); break;
      default: break;
    }
    return QX_HANDLED;
  }
  m_bar.release();
  // With rows of 20, a pen 45 below the list's top is on row 2; if row 3 is the first shown, that
  // picks item 5.
  const i32 row = m_rowHeight > 0 ? std::max(0, (y - list.y) / m_rowHeight) : 0;
  const u32 pick = m_firstRow + static_cast<u32>(row);
  // The list's bottom margin lies below the last row: a tap there names no item.
  if (pick > m_highest || pick >= m_items.size()) return QX_HANDLED;
  // Press and move already select, so the highlight and the text follow the pen; only the release
  // tells the form and closes the list.
  setValue(pick);
  if (action == QX_PEN_UP) {
    notify();
    close();
  }
  return QX_HANDLED;
}

i32 CQXFGadgetSpinner::draw(const QXRect& screen, u8 fade) {
  if (CQXFGadget::needsRedraw()) {
    const bool focusedSkin = m_focused && m_focusedSet.left != QX_NONE;
    QXFCapSet set = focusedSkin ? m_focusedSet : m_normal;
    const QXFCapSet& rest = m_focused ? m_focusedSet : m_normal;
    if (m_backPressed && m_pressed.left != QX_NONE) {
      // A pressed part replaces just its own piece, but its alpha applies to the whole strip and
      // the text.
      set = QXFCapSet{m_pressed.left, rest.middle, rest.right, m_pressed.alpha};
    } else if (m_forwardPressed && m_pressed.right != QX_NONE) {
      set = QXFCapSet{rest.left, rest.middle, m_pressed.right, m_pressed.alpha};
    } else if (m_bodyPressed && m_pressed.middle != QX_NONE) {
      set = QXFCapSet{rest.left, m_pressed.middle, rest.right, m_pressed.alpha};
    }
    const u8 alpha = QXFFadedAlpha(set.alpha, fade);
    const bool withText = m_text && !m_text->empty();
    QXFDrawCapStrip(*m_graphics, set, static_cast<i16>(screen.x + m_padding), static_cast<i16>(screen.y + m_padding),
                    static_cast<i16>(screen.width - 2 * m_padding), withText, alpha);
    if (withText && set.right != QX_NONE) {
      m_fonts->drawText(m_text->c_str(), screen.x,
                        static_cast<i16>(screen.y + (screen.height - m_fonts->getLineHeight(m_font)) / 2), screen.width,
                        QXF_ALIGN_CENTRE, m_font, alpha);
    }
  }
  // While the list is open, needsRedraw tests the list's area, which can be dirty when the
  // gadget's own is not.
  if (!m_open || !needsRedraw()) return QX_OK;
  const QXRect list = listScreenRect();
  m_graphics->fillArea(list.x, list.y, list.width, list.height, 0, m_style.box.fillAlpha, m_style.box.fillColour);
  // The highlight goes down before the row texts, which it would otherwise cover, and is left out
  // when the selection is scrolled out of view.
  if (m_value >= m_firstRow && m_value - m_firstRow < m_visibleRows) {
    m_graphics->fillArea(static_cast<i16>(list.x + m_rowX),
                         static_cast<i16>(list.y + m_rowTop + (m_value - m_firstRow) * m_rowHeight), m_rowWidth, m_rowHeight,
                         0, m_focusAlpha, m_focusColour);
  }
  m_graphics->drawRectOutline(list.x, list.y, list.width, list.height, 1, m_style.box.frameAlpha,
                              m_style.box.frameColour);
  for (u16 k = 0; k < m_visibleRows && m_firstRow + k < m_items.size(); ++k) {
    m_fonts->drawText(m_items[m_firstRow + k].c_str(), static_cast<i16>(list.x + m_rowX),
                      static_cast<i16>(list.y + m_rowTop + k * m_rowHeight), m_rowWidth, QXF_ALIGN_CENTRE, m_font, fade);
  }
  if (m_listBar) {
    m_bar.draw(*m_graphics, list.x, list.y, list.height, m_firstRow, m_visibleRows, static_cast<u32>(m_items.size()));
  }
  return QX_OK;
}

void CQXFGadgetSpinner::drawFocus(const QXRect& screen) {
  if (m_focusedSet.left == QX_NONE) CQXFGadget::drawFocus(screen);
}

i32 CQXFGadgetSpinner::serialise(CQXFStateStream& stream) {
  const bool reading = QXFStreamReads(stream);
  // The length goes into the stream ahead of the characters, because a reader needs it before it
  // can take them.
  u16 length = reading ? 0 : QXFStoredTextLength(m_text);
  i32 status = CQXFStateStream::serialiseInt16(stream, &m_fixedWidth, 1, 1);
  if (status == QX_OK) status = CQXFStateStream::serialiseInt16(stream, &length, 1, 1);
  if (status == QX_OK) status = CQXFStateStream::serialiseInt8(stream, &m_highest, 1, 1);
  if (status == QX_OK) {
    std::optional<QXString> text;
    status = QXFSerialiseTextChars(stream, length, m_text, &text);
    if (status == QX_OK && text) setText(text->c_str());
  }
  if (status < 0) return QXFReport(*this, status);
  if (reading) {
    // A stored highest index past the items would let a step name no item.
    if (!m_items.empty() && m_highest >= m_items.size()) m_highest = static_cast<u8>(m_items.size() - 1);
    // Checked after the range is corrected: with four items a stored range of 9 becomes 3, and a
    // value of 6 then becomes 3 as well.
    if (m_value > m_highest) setValue(m_highest);
    // The fixed width read above may differ even when no text came with it, so the size is worked
    // out again.
    measure();
  }
  status = CQXFGadget::serialise(stream);
  return status < 0 ? QXFReport(*this, status) : status;
}

void CQXFForm::buildSpinner(QXFGadgetRecord& record) {
  using F = QXSpinnerFields;
  SpinnerCreateDesc desc;
  static_cast<GadgetCreateDesc&>(desc) = record.common;
  const QXString text = record.textAt(QXGadgetAt<F>(F::Text));
  // desc.text points into the local string, which therefore has to live until addGadget returns.
  desc.text = text.empty() ? nullptr : text.c_str();
  desc.normal = QXFCapSetAt(record, QXGadgetAt<F>(F::Normal));
  desc.pressed = QXFCapSetAt(record, QXGadgetAt<F>(F::Pressed));
  desc.focused = QXFCapSetAt(record, QXGadgetAt<F>(F::Focused));
  desc.font = record.u16At(QXGadgetAt<F>(F::Font));
  desc.fixedWidth = record.layoutSize(QXGadgetAt<F>(F::Width));
  desc.highest = record.u8At(QXGadgetAt<F>(F::Highest));
  if (!record.ok) return;
  record.form.gadgetHandler->addGadget(desc, new (std::nothrow) CQXFGadgetSpinner(&record.form));
}
