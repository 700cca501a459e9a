// A web link: a label in one of three colours (normal, focused, pressed) that opens its address in the
// browser when Enter or a tap activates it. Without an address it is plain, possibly wrapped text that
// cannot take the focus.
#pragma once

#include "framework/qxf_gadget.h"
#include "framework/qxf_gadget_parts.h"

struct URLCreateDesc : GadgetCreateDesc {
  u16 colours[3] = {QX_NONE, QX_NONE, QX_NONE};  // colour-table indexes: normal, focused, pressed
  u16 font = QX_NONE;                            // 0xFFFF: the system font
  i16 width = -1;                                // -1: the room the form leaves
  const QXChar* label = nullptr;
  const QXChar* address = nullptr;  // host and path, without the scheme
  const QXChar* altText = nullptr;
};

// The command line buffer holds 100 characters with the terminator: "http://" and 92 more.
constexpr size_t QXF_URL_CAPACITY = 100;

// "http://" + the address, or empty when the address is no plain web address: printable ASCII only, no
// spaces or quotes, and it must fit the buffer.
QXString QXFLinkCommand(const QXString& address);

class CQXFGadgetURL : public CQXFGadget {
 public:
  CQXFGadgetURL();
  explicit CQXFGadgetURL(CQXFObject* owner);

  i32 serialise(CQXFStateStream& stream) override;
  i32 draw(const QXRect& screen, u8 fade) override;
  void drawFocus(const QXRect& screen) override;
  i32 create(const GadgetCreateDesc& desc) override;
  i32 handleKey(u16 key, u8 navigation) override;
  i32 handlePen(u32 action, i16 x, i16 y) override;
  void layout() override;
  bool canFocus() override { return m_isLink != 0; }
  void tick() override {}
  void setValue(u32) override {}
  void setText(const QXChar*) override {}
  void replaceInText(const QXChar*, const QXChar*) override {}
  CQXFGadget* getSelf() override { return this; }
  void setFont(u16) override {}

  void setLabel(const QXChar* text);
  void setAddress(const QXChar* text);
  void setAltText(const QXChar* text);
  void openAddress();
  bool isLink() const { return m_isLink != 0; }
  bool pressed() const { return m_press.pressed != 0; }
  const QXString* shownText() const { return m_shown; }

 private:
  void measure();
  void replace(std::optional<QXString>& field, const QXChar* text);
  bool drawsInSystemFont() const { return m_isLink || m_font == QX_NONE; }

  QXFPressTracker m_press;
  u16 m_colours[3] = {QX_NONE, QX_NONE, QX_NONE};
  std::optional<QXString> m_label;
  std::optional<QXString> m_address;
  std::optional<QXString> m_altText;
  i16 m_fieldWidth = -1;
  u16 m_font = QX_NONE;
  u8 m_isLink = 0;
  const QXString* m_shown = nullptr;
  i16 m_textHeight = 0;
  QXFTextBlock m_lines;
};
