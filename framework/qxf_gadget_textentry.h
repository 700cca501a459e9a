// The single-line text field: a box of left cap, middles and right cap, a text of bounded length in a
// bitmap font that scrolls sideways to keep the caret in view, a blinking caret, and a filter that
// decides which characters may be typed. Characters come as keys without the navigation flag (the
// device's keyboard, the desktop's text input, the on-screen keyboard) and as input-method text.
#pragma once

#include "framework/qxf_gadget.h"
#include "framework/qxf_gadget_parts.h"

class CQXFMetrics;

// Character-set flags.
constexpr u8 QXF_ENTRY_LETTERS = 1;  // a-z, A-Z and the space; small letters made capitals
constexpr u8 QXF_ENTRY_DIGITS = 2;
constexpr u8 QXF_ENTRY_GLYPHS = 4;  // anything the font has a glyph for, and the space
constexpr u8 QXF_ENTRY_KEEP_CASE = 8;

struct TextEntryCreateDesc : GadgetCreateDesc {
  u8 flags = 0;
  QXFCapSet normal;
  QXFCapSet focused;
  u16 font = QX_NONE;
  u16 caret = QX_NONE;
  i16 fieldWidth = 0;
  u16 maxLength = 0;
};

class CQXFGadgetTextEntry : public CQXFGadget {
 public:
  CQXFGadgetTextEntry();
  explicit CQXFGadgetTextEntry(CQXFObject* owner);

  i32 serialise(CQXFStateStream& stream) override;
  i32 draw(const QXRect& screen, u8 fade) override;
  void drawFocus(const QXRect& screen) override;
  i32 create(const GadgetCreateDesc& desc) override;
  i32 handleKey(u16 key, u8 navigation) override;
  i32 handlePen(u32 action, i16 x, i16 y) override;
  i32 handleInputText(const QXChar* text) override;
  void tick() override;
  void layout() override;
  void setValue(u32 value) override;
  void setText(const QXChar* text) override;
  void replaceInText(const QXChar* pattern, const QXChar* value) override;
  // The form hands the gadget out by id (the game fills and reads it through that).
  CQXFGadget* getSelf() override { return this; }

  u16 caret() const { return m_caret; }
  u16 length() const { return m_text ? static_cast<u16>(m_text->size()) : 0; }
  u16 maxLength() const { return m_maxLength; }
  u16 firstVisible() const { return m_firstVisible; }
  i16 visibleWidth() const { return m_visibleWidth; }
  bool caretShown() const { return m_blink > 0; }
  // Whether a printable character typed or set since the text was last set was left out by the
  // filter (for names: one the font cannot show), so that the form can say so rather than take less.
  bool leftOutChars() const { return m_leftOut; }

 private:
  void measure();
  void scrollToCaret();
  void typeChar(QXChar ch);
  // The character as the filter lets it in (capitals made of small letters), or 0 when it may not be.
  QXChar admit(QXChar ch) const;

  u8 m_flags = 0;
  i16 m_fieldWidth = 0;
  QXFCapSet m_normal;
  QXFCapSet m_focusedSet;
  u16 m_font = 0;
  u16 m_caretBlob = QX_NONE;
  i16 m_textX = 0;
  i16 m_visibleWidth = 0;
  u16 m_caret = 0;
  i16 m_blink = 0;
  u16 m_firstVisible = 0;
  u16 m_maxLength = 0;
  bool m_leftOut = false;
  CQXFMetrics* m_clock = nullptr;
};
