// Building a form from its "qFRM" resource: the header into the form's fields, then one gadget per
// record through the builder of its kind. Every count, size and index is checked against the resource.
#include <iterator>
#include <type_traits>

#include "framework/qxf_application.h"
#include "framework/qxf_error.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_gadget_button.h"
#include "framework/qxf_gadget_checkbox.h"
#include "framework/qxf_gadget_graphic.h"
#include "framework/qxf_gadget_keyboard.h"
#include "framework/qxf_gadget_label.h"
#include "framework/qxf_gadget_list.h"
#include "framework/qxf_gadget_scrolltext.h"
#include "framework/qxf_gadget_sliderbar.h"
#include "framework/qxf_gadget_spinner.h"
#include "framework/qxf_gadget_table.h"
#include "framework/qxf_gadget_textentry.h"
#include "framework/qxf_gadget_timer.h"
#include "framework/qxf_gadget_url.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_resource.h"
#include "framework/qxf_utils.h"
#include "base/qx_gadget_fields.h"
#include "base/qx_status.h"

namespace {

// Record sizes per gadget type, from the kind's field list: a fixed part, plus per item when the
// record carries a count.
struct GadgetKind {
  u8 type;
  u16 size;
  u16 countOffset;  // 0: no items
  // Zero when the kind has no item list; the loader tests this field, not countOffset, to decide
  // whether a count is read.
  u16 itemSize;
  QXFGadgetBuilder build;  // none: a kind this build has no class for; its record is passed over
};

// Takes the sizes from the kind's field lists at compile time, so a change to a list moves the
// loader's step with it. Only a Kind that declares an item list gets an itemSize.
template <typename Kind>
constexpr GadgetKind KindOf(QXFGadgetBuilder build) {
  GadgetKind kind{Kind::type, QXGadgetFieldsEnd(Kind::list), QXGadgetCountAt(Kind::list), 0, build};
  if constexpr (requires { Kind::item; }) kind.itemSize = QXGadgetFieldsEnd(Kind::item);
  return kind;
}

// Indexed by the type byte itself, so the position of an entry matters. Entry 0 is an empty
// placeholder: loadFromResource stops at type 0 before it looks here.
constexpr GadgetKind kKinds[] = {
    {},
    KindOf<QXButtonFields>(CQXFForm::buildButton),
    KindOf<QXSliderbarFields>(CQXFForm::buildSliderbar),
    KindOf<QXLabelFields>(CQXFForm::buildLabel),
    KindOf<QXCheckboxFields>(CQXFForm::buildCheckbox),
    KindOf<QXTextEntryFields>(CQXFForm::buildTextEntry),
    KindOf<QXKeyboardFields>(CQXFForm::buildKeyboard),
    KindOf<QXGraphicFields>(CQXFForm::buildGraphic),
    KindOf<QXLinkFields>(CQXFForm::buildURL),
    KindOf<QXListFields>(CQXFForm::buildList),
    KindOf<QXTimerFields>(CQXFForm::buildTimer),
    KindOf<QXScrollTextFields>(CQXFForm::buildScrollText),
    KindOf<QXTableFields>(CQXFForm::buildTable),
    KindOf<QXSpinnerFields>(CQXFForm::buildSpinner),
};

// An entry out of order would give records another kind's size and builder, so this stops the
// build. The loop starts at 1 to pass over the placeholder.
constexpr bool KindsInTypeOrder() {
  for (size_t i = 1; i < std::size(kKinds); ++i) {
    if (kKinds[i].type != i) return false;
  }
  return true;
}
static_assert(KindsInTypeOrder());

// One axis of the header: its flags, anchor id and value fields from `flags` on.
bool decodeAxis(QXFGadgetRecord& record, u8 flagsField, i16 contentSize, GadgetAttachSpec* desc) {
  using F = QXGadgetHeaderFields;
  const u8 flags = record.u8At(QXGadgetAt<F>(flagsField));
  // The value and the anchor are found by their distance from the flags in the X fields, so the Y
  // fields must keep the same spacing.
  const u16 value = record.u16At(QXGadgetAt<F>(static_cast<u8>(flagsField + F::XValue - F::XFlags)));
  *desc = GadgetAttachSpec{};
  // Bit 7 marks an attached axis and the low four bits give the anchor mode: 0x82 on x attaches to
  // the anchor's right edge. The value then indexes the offset, and the position stays 0 until the
  // gadget's layout resolves it.
  if (flags & 0x80) {
    desc->attached = 1;
    desc->anchorMode = flags & 15;
    desc->anchorId = record.u16At(QXGadgetAt<F>(static_cast<u8>(flagsField + F::XAnchor - F::XFlags)));
    return QXFLayoutValue(value, &desc->offset);
  }
  // Values from 0xFFF0 up are not looked up but name a place in the content area: with a width of
  // 240, 0xFFF1 gives 120, 0xFFF2 gives 240 and the rest give 0. On an automatic-height form
  // content.height is still 0 here, so on y they all give 0.
  if (value < 0xFFF0) return QXFLayoutValue(value, &desc->position);
  const u16 special = value & 15;
  desc->position = special == 1 ? static_cast<i16>(contentSize / 2) : special == 2 ? contentSize : 0;
  return true;
}

}  // namespace

bool QXFLayoutValue(u16 index, i16* out) {
  if (index >= LayoutTable.size()) return false;
  *out = LayoutTable[index];
  return true;
}

// A failed lookup returns 0 and only clears ok, so a builder can read on and test ok once, before
// it adds the gadget.
i16 QXFGadgetRecord::layoutRequired(size_t offset) {
  i16 value = 0;
  if (!QXFLayoutValue(u16At(offset), &value)) ok = false;
  return value;
}

// QX_NONE is tested before the lookup, which could otherwise take it for a bad index and fail the
// record. It comes back as -1, which a cast to u16 turns into 0xFFFF again.
i16 QXFGadgetRecord::layoutSize(size_t offset) {
  return u16At(offset) == QX_NONE ? static_cast<i16>(QX_NONE) : layoutRequired(offset);
}

u16 QXFGadgetRecord::colourAt(size_t offset) const {
  return CQXFGraphics::makeColour(u8At(offset), u8At(offset + 1), u8At(offset + 2));
}

QXString QXFGadgetRecord::textAt(size_t offset) const { return QXFLoadText(form.resources(), u16At(offset)); }

QXString QXFLoadText(CQXFResourceManager* resources, u16 id) {
  if (!resources || id == QX_NONE) return {};
  const u16 length = resources->stringLength(id);
  if (length == 0) return {};
  // One unit more than the reported length leaves room for the terminator; the resize then cuts
  // the text at the terminator found, which may come earlier.
  QXString text(length + 1u, u'\0');
  resources->loadString(id, text.data(), static_cast<u16>(length + 1));
  text.resize(QXFStrLen(text.c_str()));
  return text;
}

// Needs the form's content size, padding and focus values, so loadFromResource must set them
// before the first record. A bad axis index is told by returning false; record.ok is not touched.
bool CQXFForm::decodeGadgetPlacement(QXFGadgetRecord& record, GadgetCreateDesc* desc) const {
  using F = QXGadgetHeaderFields;
  desc->id = record.u16At(QXGadgetAt<F>(F::Id));
  desc->type = record.u8At(QXGadgetAt<F>(F::Type));
  if (!decodeAxis(record, F::XFlags, content.width, &desc->x) || !decodeAxis(record, F::YFlags, content.height, &desc->y)) {
    return false;
  }
  const u8 align = record.u8At(QXGadgetAt<F>(F::Alignment));
  desc->alignment = (align == 1 || align == 2) ? align : 0;
  desc->padding = static_cast<u16>(m_gadgetPadding);
  desc->focusColour = m_focusColour;
  desc->focusAlpha = m_focusAlpha;
  for (u8 i = 0; i < QXF_LINKS; ++i) desc->neighbours[i] = record.u16At(QXGadgetAt<F>(static_cast<u8>(F::Up + i)));
  return true;
}

i32 CQXFForm::loadFromResource(u16 id, u32 param) {
  if (gadgetHandler) gadgetHandler->removeAll();
  else gadgetHandler = std::make_unique<CQXFGadgetHandler>(this);

  CQXFResourceHandle handle;
  const u8* data = static_cast<const u8*>(handle.get(QXF_RES_FORM, id));
  if (!data) return QXFReport(*this, QX_ERR_NOT_FOUND);
  const std::span<const u8> bytes(data, handle.size());

  auto* app = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION));
  if (!app) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  m_graphics = app->getGraphics();
  m_resources = app->getResources();
  m_fonts = app->getFonts();
  if (!m_graphics) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  formId = id;
  parameter = param;

  if (bytes.size() < QX_FORM_HEADER_SIZE) return QXFReport(*this, QX_ERR_RECORD);
  using H = QXFormHeaderFields;
  const auto u8At = [&](u8 field) { return bytes[QXGadgetAt<H>(field)]; };
  const auto u16At = [&](u8 field) {
    QXByteReader in(bytes);
    in.seek(QXGadgetAt<H>(field));
    return in.u16be();
  };
  const auto colourAt = [&](u8 field, u8& alpha) {
    using P = QXColourParts;
    alpha = bytes[QXGadgetPartAt<P>(QXGadgetAt<H>(field), P::Alpha)];
    const size_t rgb = QXGadgetPartAt<P>(QXGadgetAt<H>(field), P::Rgb);
    return CQXFGraphics::makeColour(bytes[rgb], bytes[rgb + 1], bytes[rgb + 2]);
  };
  // Each array must be as long as the run of blob fields before its alpha, or the loops would read
  // the alpha's bytes as a blob id.
  static_assert(std::extent_v<decltype(m_frameBlobs)> == H::FrameAlpha - H::Frame &&
                std::extent_v<decltype(m_titleBlobs)> == H::TitleAlpha - H::Title);
  for (u8 i = 0; i < std::size(m_frameBlobs); ++i) m_frameBlobs[i] = u16At(static_cast<u8>(H::Frame + i));
  m_frameAlpha = u8At(H::FrameAlpha);
  for (u8 i = 0; i < std::size(m_titleBlobs); ++i) m_titleBlobs[i] = u16At(static_cast<u8>(H::Title + i));
  m_titleBlobAlpha = u8At(H::TitleAlpha);
  m_titleFont = u16At(H::TitleFont);
  m_titleTextAlpha = u8At(H::TitleTextAlpha);
  const u16 titleId = u16At(H::TitleText);
  m_backgroundColour = colourAt(H::Background, m_backgroundAlpha);
  m_focusColour = colourAt(H::Focus, m_focusAlpha);
  const u16 widthIndex = u16At(H::Width);
  const u16 heightIndex = u16At(H::Height);
  const u16 menuId = u16At(H::Menu);
  const u16 paddingIndex = u16At(H::Padding);
  const u16 focusId = u16At(H::FocusGadget);
  u16 recordCount = u16At(H::GadgetCount);

  i16 contentWidth = 0, contentHeight = 0;
  m_autoHeight = heightIndex == QX_NONE;
  // The width has no automatic form and must be in the table; height and padding may be QX_NONE.
  // Without a padding index m_gadgetPadding keeps the value it had.
  bool indexesOk = QXFLayoutValue(widthIndex, &contentWidth);
  if (!m_autoHeight) indexesOk = indexesOk && QXFLayoutValue(heightIndex, &contentHeight);
  if (paddingIndex != QX_NONE) indexesOk = indexesOk && QXFLayoutValue(paddingIndex, &m_gadgetPadding);
  if (!indexesOk) return QXFReport(*this, QX_ERR_RECORD);

  m_title.reset();
  QXString title = QXFLoadText(m_resources, titleId);
  if (!title.empty()) m_title = std::move(title);
  content.width = contentWidth;
  content.height = m_autoHeight ? 0 : contentHeight;

  size_t at = QX_FORM_HEADER_SIZE;
  for (; recordCount > 0; --recordCount) {
    // A resource that ends before the announced count reads as type 0 here, which ends the loop
    // without an error; a record cut off after its type byte fails a size test below.
    const size_t typeAt = at + QXGadgetAt<QXGadgetHeaderFields>(QXGadgetHeaderFields::Type);
    const u8 type = typeAt < bytes.size() ? bytes[typeAt] : 0;
    // A record of an unknown type ends the gadgets: its size is unknown, so nothing after it can be read.
    if (type == 0 || type >= std::size(kKinds)) break;
    const GadgetKind& kind = kKinds[type];
    size_t size = kind.size;
    // The count is one byte inside the record, so its own offset is tested before it is read. A
    // fixed part of 40 bytes with 3 items of 6 makes 58.
    if (kind.itemSize) {
      if (at + kind.countOffset >= bytes.size()) return QXFReport(*this, QX_ERR_RECORD);
      size += static_cast<size_t>(kind.itemSize) * bytes[at + kind.countOffset];
    }
    // at never passes the end, since each step was checked against the rest, so the subtraction
    // cannot wrap.
    if (size > bytes.size() - at) return QXFReport(*this, QX_ERR_RECORD);
    QXFGadgetRecord record{*this, bytes.subspan(at, size), {}};
    if (!decodeGadgetPlacement(record, &record.common)) return QXFReport(*this, QX_ERR_RECORD);
    if (kind.build) {
      kind.build(record);
      if (!record.ok) return QXFReport(*this, QX_ERR_RECORD);
    }
    at += size;
  }

  if (focusId != QX_NONE) gadgetHandler->setFocus(focusId);
  gadgetHandler->layoutAll();
  // An automatic height is known only after the gadgets are laid out: an extent with y 4 and
  // height 96 gives 100.
  if (m_autoHeight) {
    QXRect extent{0, 0, 0, 0};
    gadgetHandler->extent(&extent);
    content.height = static_cast<i16>(extent.y + extent.height);
  }
  m_formRect.x = 0;
  m_formRect.y = 0;
  layout();
  calculateTitleSize();
  FormEvent loaded;
  loaded.type = QXF_FORM_LOADED;
  onEvent(loaded);
  centreOnScreen();
  invalidate();
  if (menuId != QX_NONE) {
    setMenuId(menuId);
    if (!menuHandler) createMenuHandler();
  }
  return QX_OK;
}
