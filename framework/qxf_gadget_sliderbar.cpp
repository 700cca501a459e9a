/*
 * Draws a slider as a track with a thumb centred on the value's point, and turns left and right
 * keys or pen positions into a value from 0 to 100. Both kinds of input go through setValue, which
 * clamps and marks the gadget for redraw, and then notifyChanged, which hands the form the clamped
 * result. create copies the blobs before it calls layout, as the gadget's size comes from them.
 * buildSliderbar fills the description from a form record and gives the new gadget to the form's
 * handler.
 */
#include "framework/qxf_gadget_sliderbar.h"

#include <algorithm>
#include <new>

#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "framework/qxf_form.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_gadget_parts.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "base/qx_status.h"

CQXFGadgetSliderbar::CQXFGadgetSliderbar() : CQXFGadgetSliderbar(nullptr) {}

CQXFGadgetSliderbar::CQXFGadgetSliderbar(CQXFObject* owner) : CQXFGadget(owner) {
  setName("gdtSdrbr");
  m_focusable = 1;
}

i32 CQXFGadgetSliderbar::create(const GadgetCreateDesc& base) {
  const i32 status = CQXFGadget::create(base);
  if (status < 0) return QXFReport(*this, status);
  const auto& desc = static_cast<const SliderbarCreateDesc&>(base);
  applyCommon(desc);
  m_track = desc.track;
  m_focusedTrack = desc.focusedTrack;
  m_thumb = desc.thumb;
  m_alpha = desc.trackAlpha;
  m_focusedAlpha = desc.focusedAlpha;
  m_step = desc.step;
  layout();
  return QX_OK;
}

void CQXFGadgetSliderbar::layout() {
  CQXFGadget::layout();
  // The thumb hangs half its width over either end of the track, so the width adds one whole
  // thumb. With a track of 100, a thumb of 20 and padding 2 the gadget is 124 wide, and the thumb
  // spans 2 to 22 at value 0 and 102 to 122 at value 100.
  const i32 width = m_graphics->blobWidth(m_track) + m_graphics->blobWidth(m_thumb);
  const i32 height = std::max(m_graphics->blobHeight(m_track), m_graphics->blobHeight(m_thumb));
  m_rect.width = static_cast<i16>(width + 2 * m_padding);
  m_rect.height = static_cast<i16>(height + 2 * m_padding);
  m_rect.y = m_y.position;
  m_rect.x = QXFAlignedX(m_x.position, m_rect.width, m_alignment);
}

i16 CQXFGadgetSliderbar::trackX(const QXRect& rect) const {
  return static_cast<i16>(rect.x + (rect.width - m_graphics->blobWidth(m_track)) / 2);
}

i32 CQXFGadgetSliderbar::draw(const QXRect& screen, u8 fade) {
  if (!m_graphics->isRectDirtyR(screen)) return QX_OK;
  const bool focusedSkin = QXFPickSkin(false, false, focused(), m_focusedTrack != QX_NONE) == QXF_SKIN_FOCUSED;
  const u16 track = focusedSkin ? m_focusedTrack : m_track;
  const u8 alpha = QXFFadedAlpha(focusedSkin ? m_focusedAlpha : m_alpha, fade);
  const i16 trackWidth = m_graphics->blobWidth(track);
  const i32 x = screen.x + (screen.width - trackWidth) / 2;
  m_graphics->drawBlob(track, static_cast<i16>(x),
                       static_cast<i16>(screen.y + (screen.height - m_graphics->blobHeight(track)) / 2), 0, alpha);
  // The value is a percentage of the drawn track: at 25 on a track 200 wide the thumb's centre
  // lies 50 from the left edge.
  const i32 thumbX = x + static_cast<i32>(m_value) * trackWidth / 100 - m_graphics->blobWidth(m_thumb) / 2;
  m_graphics->drawBlob(m_thumb, static_cast<i16>(thumbX),
                       static_cast<i16>(screen.y + (screen.height - m_graphics->blobHeight(m_thumb)) / 2), 0, alpha);
  return QX_OK;
}

void CQXFGadgetSliderbar::drawFocus(const QXRect& screen) {
  if (m_focusedTrack == QX_NONE) CQXFGadget::drawFocus(screen);
}

void CQXFGadgetSliderbar::setValue(u32 value) {
  // A step below zero arrives wrapped round as a large unsigned number. Read as signed, 10 - 25 is
  // -15 again and clamps to 0 instead of 100.
  m_value = static_cast<u32>(std::clamp(static_cast<i32>(value), 0, 100));
  invalidate();
}

void CQXFGadgetSliderbar::notifyChanged() {
  ControlEvent event;
  event.gadgetId = m_id;
  event.code = QXF_CONTROL_SLIDER;
  event.sliderValue = static_cast<u8>(m_value);
  if (m_form) m_form->onCommand(event);
}

i32 CQXFGadgetSliderbar::handleKey(u16 key, u8 navigation) {
  if (!navigation || (key != QXF_VK_LEFT && key != QXF_VK_RIGHT)) return QX_NOT_HANDLED;
  const i32 step = key == QXF_VK_LEFT ? -m_step : m_step;
  setValue(static_cast<u32>(static_cast<i32>(m_value) + step));
  notifyChanged();
  return QX_HANDLED;
}

i32 CQXFGadgetSliderbar::handlePen(u32 action, i16 x, i16 y) {
  if (action != QX_PEN_UP && action != QX_PEN_DOWN && action != QX_PEN_MOVE) return QX_NOT_HANDLED;
  if (!QXFPenInside(m_rect, x, y)) return QX_NOT_HANDLED;
  // Without a track there is no scale to set the value by.
  const i32 trackWidth = m_graphics->blobWidth(m_track);
  if (trackWidth <= 0) return QX_HANDLED;
  // Pen positions over the thumb's overhang give less than 0 or more than 100, which setValue
  // clamps. A pen 50 from the left of a track 200 wide gives 25.
  setValue(static_cast<u32>((x - trackX(m_rect)) * 100 / trackWidth));
  notifyChanged();
  return QX_HANDLED;
}

i32 CQXFGadgetSliderbar::serialise(CQXFStateStream& stream) {
  i32 status = CQXFStateStream::serialiseInt32(stream, &m_value, 1, 1);
  if (status == QX_OK) status = CQXFGadget::serialise(stream);
  if (status < 0) return QXFReport(*this, status);
  // A value read from the stream is held to the range setValue keeps, since draw scales by it and
  // the event carries it in eight bits.
  m_value = static_cast<u32>(std::clamp(static_cast<i32>(m_value), 0, 100));
  return QX_OK;
}

void CQXFForm::buildSliderbar(QXFGadgetRecord& record) {
  using F = QXSliderbarFields;
  SliderbarCreateDesc desc;
  static_cast<GadgetCreateDesc&>(desc) = record.common;
  desc.track = record.u16At(QXGadgetAt<F>(F::Track));
  desc.trackAlpha = record.u8At(QXGadgetAt<F>(F::TrackAlpha));
  desc.focusedTrack = record.u16At(QXGadgetAt<F>(F::FocusedTrack));
  desc.focusedAlpha = record.u8At(QXGadgetAt<F>(F::FocusedAlpha));
  desc.thumb = record.u16At(QXGadgetAt<F>(F::Thumb));
  desc.step = record.u8At(QXGadgetAt<F>(F::Step));
  record.form.gadgetHandler->addGadget(desc, new (std::nothrow) CQXFGadgetSliderbar(&record.form));
}
