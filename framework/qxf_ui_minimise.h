// The on-screen hot area that closes the game when a press that started inside it is released inside.
#pragma once

#include "framework/qxf_object.h"
#include "platform/qx_plane.h"

class CQXFGraphics;

class CQXFMinimise : public CQXFObject {
 public:
  explicit CQXFMinimise(CQXFObject* parent);

  virtual void draw() = 0;

  // 1 when the area took the pen action, 2 when it goes on to the forms.
  u32 handlePen(u32 action, i16 x, i16 y);

  bool isHighlighted() const { return m_highlighted != 0; }

 protected:
  bool contains(i16 x, i16 y) const;
  void setHighlight(u8 highlighted);

  CQXFGraphics* m_graphics = nullptr;
  u8 m_highlighted = 0;
  QXRect m_rect{0, 0, 0, 0};  // screen coordinates; the game's subclass places it
};
