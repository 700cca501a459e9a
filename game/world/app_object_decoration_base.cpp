/*
 * Keeps the dead flag and the cached application for decorations.
 */
#include "game/world/app_object_decoration_base.h"

#include "framework/qxf_application.h"

CDecorationBase::CDecorationBase() { setType(DECORATION_TYPE_ID, this); }

CDecorationBase::CDecorationBase(CQXFObject* owner) : CQXFObject(owner) { setType(DECORATION_TYPE_ID, this); }

void CDecorationBase::reset() { m_dead = 0; }

// Must run again after the parent changes, or the old application stays cached.
void CDecorationBase::attach() {
  m_application = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION));
}
