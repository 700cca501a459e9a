/*
 * Links objects to their parents, so that one can reach a service above it by the type id and
 * interface stored with setType.
 */
#include "framework/qxf_object.h"

CQXFObject::CQXFObject() = default;

CQXFObject::CQXFObject(CQXFObject* parent) : m_parent(parent) {}

CQXFObject::~CQXFObject() = default;

i32 CQXFObject::serialise(CQXFStateStream&) { return 0; }

u32 CQXFObject::getSaveSize() { return 0; }

void CQXFObject::setParent(CQXFObject* parent) { m_parent = parent; }

void CQXFObject::setType(i16 typeId, void* interface) {
  m_type = typeId;
  m_interface = interface;
}

void* CQXFObject::getApplicationOfParent() const { return m_parent ? m_parent->m_interface : nullptr; }

// Starts at the parent, so an object does not find itself; the nearest match wins.
void* CQXFObject::findAncestor(i16 typeId) const {
  for (const CQXFObject* object = m_parent; object; object = object->m_parent) {
    if (object->m_type == typeId) return object->m_interface;
  }
  return nullptr;
}

void CQXFObject::setName(const char* name) {
  size_t length = 0;
  if (name) {
    while (length < QXF_TAG_LENGTH && name[length]) {
      m_tag[length] = name[length];
      ++length;
    }
  }
  // Zeroes the rest, terminator included; a null name gives an empty tag.
  for (; length <= QXF_TAG_LENGTH; ++length) m_tag[length] = 0;
}
