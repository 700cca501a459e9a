/*
 * Draws an object's single animation at its world position converted to screen pixels, on its own
 * layer only, and takes the object's size from the current frame.
 */
#include "game/world/app_object_animated_item.h"

#include "framework/qxf_application.h"

CAnimatedItem::CAnimatedItem(CQXFObject* owner) : CBase(owner) {}

CAnimatedItem::CAnimatedItem() = default;

void CAnimatedItem::draw(i32 layer) {
  if (layer != m_layer) return;
  m_animation.draw(*m_application, m_application->toScreenX(m_x), m_application->toScreenY(m_y));
}

void CAnimatedItem::setAnimState(i32) {}

QXBlobSize CAnimatedItem::getSize() { return m_animation.size(*m_application); }
