/*
 * Shows one picture whose id is the gadget's value. Creation, layout and a new value all size the
 * rectangle from that picture unless the form gave a width or height, and draw() centres the
 * picture at its own size inside it.
 */
#include "framework/qxf_gadget_graphic.h"

#include <new>

#include "framework/qxf_error.h"
#include "framework/qxf_form.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_gadget_parts.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "base/qx_status.h"

CQXFGadgetGraphic::CQXFGadgetGraphic() : CQXFGadgetGraphic(nullptr) {}

CQXFGadgetGraphic::CQXFGadgetGraphic(CQXFObject* owner) : CQXFGadget(owner) {
  setName("gdtGrphc");
  // No picture until create() or setValue() names one; layout() and draw() test for this mark.
  m_value = QX_NONE;
}

i32 CQXFGadgetGraphic::create(const GadgetCreateDesc& base) {
  const i32 status = CQXFGadget::create(base);
  if (status < 0) return QXFReport(*this, status);
  const auto& desc = static_cast<const GraphicCreateDesc&>(base);
  applyCommon(desc);
  m_value = desc.blob;
  m_alpha = desc.alpha;
  m_givenWidth = desc.width;
  m_givenHeight = desc.height;
  layout();
  return QX_OK;
}

void CQXFGadgetGraphic::layout() {
  CQXFGadget::layout();
  // Without a picture the former size is kept, but the position below is still brought up to date.
  if (hasBlob() && m_graphics) {
    m_rect.width = m_givenWidth != QX_NONE ? static_cast<i16>(m_givenWidth) : m_graphics->blobWidth(blob());
    m_rect.height = m_givenHeight != QX_NONE ? static_cast<i16>(m_givenHeight) : m_graphics->blobHeight(blob());
  }
  m_rect.y = m_y.position;
  m_rect.x = QXFAlignedX(m_x.position, m_rect.width, m_alignment);
}

i32 CQXFGadgetGraphic::draw(const QXRect& screen, u8 fade) {
  if (!hasBlob() || !m_graphics->isRectDirtyR(screen)) return QX_OK;
  // The picture is not scaled: 40 pixels in a width of 100 start at 30, and in a width of 30 they
  // start at -5, overlapping both sides equally.
  const i16 x = static_cast<i16>(screen.x + (screen.width - m_graphics->blobWidth(blob())) / 2);
  const i16 y = static_cast<i16>(screen.y + (screen.height - m_graphics->blobHeight(blob())) / 2);
  m_graphics->drawBlob(blob(), x, y, 0, QXFFadedAlpha(m_alpha, fade));
  return QX_OK;
}

void CQXFGadgetGraphic::setValue(u32 value) {
  // Marks the old area before layout() can change the size; the second call marks the new one.
  invalidate();
  m_value = value;
  layout();
  invalidate();
}

// The size is not worked out here: the handler lays out each gadget after its state, which fits
// the rectangle to a restored picture.
i32 CQXFGadgetGraphic::serialise(CQXFStateStream& stream) {
  i32 status = CQXFStateStream::serialiseInt32(stream, &m_value, 1, 1);
  if (status == QX_OK) status = CQXFGadget::serialise(stream);
  return status < 0 ? QXFReport(*this, status) : QX_OK;
}

void CQXFForm::buildGraphic(QXFGadgetRecord& record) {
  using F = QXGraphicFields;
  GraphicCreateDesc desc;
  static_cast<GadgetCreateDesc&>(desc) = record.common;
  desc.blob = record.u16At(QXGadgetAt<F>(F::Blob));
  desc.alpha = record.u8At(QXGadgetAt<F>(F::Alpha));
  desc.width = static_cast<u16>(record.layoutSize(QXGadgetAt<F>(F::Width)));
  desc.height = static_cast<u16>(record.layoutSize(QXGadgetAt<F>(F::Height)));
  // One test after all the reads, so a bad record creates no gadget.
  if (!record.ok) return;
  record.form.gadgetHandler->addGadget(desc, new (std::nothrow) CQXFGadgetGraphic(&record.form));
}
