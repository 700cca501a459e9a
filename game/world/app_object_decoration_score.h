// A rising, fading "+value" text.
#pragma once

#include "framework/qxf_utils.h"
#include "game/world/app_object_decoration_base.h"

class CDecorationFloatScore final : public CDecorationBase {
 public:
  CDecorationFloatScore();
  explicit CDecorationFloatScore(CQXFObject* owner);

  void draw() override;
  void update() override;
  void invalidate() override;
  void reset() override;

  // Position in world units.
  void init(i32 x, i32 y, i32 value);
  i16 getTextWidth() const;
  i16 getTextHeight() const;
  const QXChar* getText() const { return m_text; }
  i16 getAlpha() const { return m_alpha; }

 private:
  i32 m_x = 0;
  i32 m_y = 0;
  i16 m_alpha = 0;
  // "+" and any 32-bit value with its sign and terminator.
  QXChar m_text[1 + QXF_INT_TEXT_SIZE] = {};
};
