#include "game/world/app_object_animated_item.h"

#include "framework/qxf_application.h"

CAnimatedItem::CAnimatedItem(CQXFObject* owner) : CBase(owner) {}

CAnimatedItem::CAnimatedItem() = default;

void CAnimatedItem::draw(i32 layer) {
  if (layer != m_layer) return;
  m_animation.draw(*m_application, m_application->toScreenX(m_x), m_application->toScreenY(m_y));
}

void CAnimatedItem::setAnimState(i32) {}

i16 CAnimatedItem::getWidth() { return m_animation.getWidth(*m_application); }

i16 CAnimatedItem::getHeight() { return m_animation.getHeight(*m_application); }
