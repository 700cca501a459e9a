// The base of the widget kinds: id and group, placement on each axis (absolute, or attached to another
// gadget's edge or centre), the rectangle relative to the form's content rectangle, the focus highlight
// and neighbour links, a value, an owned text and a visible flag.
#pragma once

#include <functional>
#include <optional>

#include "framework/qxf_gadget_parts.h"
#include "framework/qxf_object.h"
#include "platform/qx_plane.h"

class CQXFForm;
class CQXFGraphics;
class CQXFFontManager;
class CQXFResourceManager;

// Placement of one axis.
struct GadgetAttachSpec {
  i16 position = 0;  // the resolved anchor point
  u16 attached = 0;
  u16 anchorId = QX_NONE;
  u16 anchorMode = 0;  // x: 0 left edge, 1 centre, 2 right edge; y: 1 centre, 4 bottom edge, else top
  i16 offset = 0;
};

// Neighbour directions.
enum : u32 { QXF_LINK_UP = 0, QXF_LINK_RIGHT = 1, QXF_LINK_DOWN = 2, QXF_LINK_LEFT = 3 };
constexpr u32 QXF_LINKS = 4;

// What a form hands to a gadget's create. Each kind's descriptor derives from it and adds its own
// fields; the text, for the kinds that have one, is only borrowed for the call.
struct GadgetCreateDesc {
  u16 id = QX_NONE;
  u32 type = 0;
  GadgetAttachSpec x;
  GadgetAttachSpec y;
  u32 alignment = 0;
  u16 padding = 0;
  u16 focusColour = 0;
  u8 focusAlpha = 127;
  u16 neighbours[QXF_LINKS] = {QX_NONE, QX_NONE, QX_NONE, QX_NONE};
  const QXChar* text = nullptr;
};

// A picture's alpha under a form's fade: alpha + fade - 255, clamped to 0..255.
inline u8 QXFFadedAlpha(u8 alpha, u8 fade) {
  const int a = static_cast<int>(alpha) + static_cast<int>(fade) - 255;
  return static_cast<u8>(a < 0 ? 0 : a);
}

class CQXFGadget : public CQXFObject {
 public:
  CQXFGadget();
  explicit CQXFGadget(CQXFObject* owner);
  ~CQXFGadget() override;

  i32 serialise(CQXFStateStream& stream) override;
  virtual i32 draw(const QXRect& screen, u8 fade);
  virtual void drawFocus(const QXRect& screen);
  virtual i32 create(const GadgetCreateDesc& desc);
  virtual i32 handleKey(u16 key, u8 navigation);
  virtual i32 handlePen(u32 action, i16 x, i16 y);
  virtual i32 handleInputText(const QXChar* text);
  virtual void tick();
  virtual void layout();
  virtual bool canFocus();
  virtual void setValue(u32 value);
  virtual u32 getValue();
  virtual void setText(const QXChar* text);
  virtual const QXChar* getText();
  virtual void replaceInText(const QXChar* pattern, const QXChar* value);
  virtual CQXFGadget* getSelf();
  virtual void setFont(u16 font);
  // Typed keys pass through the form's on-screen keyboard first (Shift and Caps); others keep them.
  virtual u16 translateChar(u16 key, u8 navigation) { (void)navigation; return key; }

  // The screen rectangle: the gadget's rectangle moved by the form's content origin.
  QXRect screenRect() const;
  i32 drawGadget(u8 fade);
  void invalidate();
  bool needsRedraw() const;
  void getRect(QXRect* out) const { *out = m_rect; }
  const QXRect& rect() const { return m_rect; }
  void setFocus(bool flag);
  u16 getNeighbour(u32 direction) const { return direction < QXF_LINKS ? m_neighbours[direction] : QX_NONE; }
  void setAttachments(const GadgetAttachSpec& x, const GadgetAttachSpec& y);
  void replaceNeighbour(u16 removedId, const u16 removedNeighbours[QXF_LINKS], const GadgetAttachSpec& removedX,
                        const GadgetAttachSpec& removedY);

  u16 id() const { return m_id; }
  u16 group() const { return m_group; }
  bool focusable() const { return m_focusable != 0; }
  bool focused() const { return m_focused != 0; }
  bool visible() const { return m_visible != 0; }
  void setVisible(bool flag) { m_visible = flag ? 1 : 0; }
  const GadgetAttachSpec& xAttach() const { return m_x; }
  const GadgetAttachSpec& yAttach() const { return m_y; }
  CQXFForm* form() const { return m_form; }

 protected:
  // Copies the descriptor's common fields (id, placement, alignment, padding, focus, neighbours).
  void applyCommon(const GadgetCreateDesc& desc);
  // For the gadgets that act when Enter comes by navigation, or when the pen is released over them
  // after pressing them: the answers, acting through act. The gadget is redrawn as a press shows and
  // goes; insideHandled says whether other pen actions inside are taken too.
  static i32 pressByKey(u16 key, u8 navigation, const std::function<void()>& act);
  i32 pressByPen(QXFPressTracker& press, u32 action, i16 x, i16 y, bool insideHandled,
                 const std::function<void()>& act);

  CQXFForm* m_form = nullptr;
  CQXFGraphics* m_graphics = nullptr;
  CQXFFontManager* m_fonts = nullptr;
  CQXFResourceManager* m_resources = nullptr;
  u16 m_id = QX_NONE;
  u16 m_group = QX_NONE;
  u8 m_focusable = 0;
  GadgetAttachSpec m_x;
  GadgetAttachSpec m_y;
  QXRect m_rect{};
  u32 m_alignment = 0;
  i16 m_padding = 0;
  u16 m_focusColour = 0;
  u8 m_focusAlpha = 127;
  u8 m_focused = 0;
  u32 m_value = 0;
  std::optional<QXString> m_text;
  u16 m_neighbours[QXF_LINKS] = {QX_NONE, QX_NONE, QX_NONE, QX_NONE};
  u8 m_visible = 1;

 private:
  i16 resolve(const GadgetAttachSpec& desc, bool horizontal) const;
};
