/*
 * Keeps pointer arrays beside the tank's list so that a search can walk a narrow array instead of
 * the whole list. A getter first brings its array up to date: m_stale makes rebuild() refill from
 * the list, and m_linkedStale makes linked() collect its array again from m_all. While m_stale is
 * set, appended() leaves the object to that rebuild. The getters return the live arrays, so an
 * append or removal during a walk upsets its iterators.
 */
#include "game/world/app_object_index.h"

#include <algorithm>
#include <bit>

#include "game/world/app_object_fish.h"

namespace {

// Whether the mask names one of the first `count` bits alone.
bool OneOf(u32 mask, size_t count) { return QXOneBit(mask) && mask < (1u << count); }

}  // namespace

void CObjectIndex::add(CBase* object) {
  const u32 category = object->getCategory();
  m_all.push_back(object);
  for (size_t bit = 0; bit < kCategories; ++bit) {
    if (category & (1u << bit)) m_byCategory[bit].push_back(object);
  }
  if (!(category & OBJECT_CREATURE)) return;
  const u32 kinds = category == OBJECT_CREATURE ? static_cast<CFish*>(object)->getCreatureKind() : ~0u;
  for (size_t bit = 0; bit < kKinds; ++bit) {
    if (kinds & (1u << bit)) m_byKind[bit].push_back(object);
  }
}

void CObjectIndex::rebuild() {
  m_all.clear();
  for (auto& objects : m_byCategory) objects.clear();
  for (auto& objects : m_byKind) objects.clear();
  for (PointerListNode* node = m_list.first; node && node != m_list.end; node = node->next) {
    if (CBase* object = node->as<CBase>()) add(object);
  }
  m_stale = false;
  m_linkedStale = true;
}

bool CObjectIndex::mayCarryLink(const CBase& object) const {
  return object.getLinkId() != -1 || object.tank() != &m_tank;
}

void CObjectIndex::appended(CBase* object) {
  if (m_stale) return;
  add(object);
  if (!m_linkedStale && mayCarryLink(*object)) m_linked.push_back(object);
}

void CObjectIndex::removing(const CBase* object) {
  // Out of every array, whatever the object's category and kind say now.
  std::erase(m_all, object);
  for (auto& objects : m_byCategory) std::erase(objects, object);
  for (auto& objects : m_byKind) std::erase(objects, object);
  std::erase(m_linked, object);
}

void CObjectIndex::linkSet(const CBase& object) {
  if (m_linkedStale || object.getLinkId() == -1) return;
  // A push at the end would break list order, so the array is marked to be collected again. An
  // object already in it needs nothing.
  if (std::find(m_linked.begin(), m_linked.end(), &object) == m_linked.end()) m_linkedStale = true;
}

const std::vector<CBase*>& CObjectIndex::all() {
  if (m_stale) rebuild();
  return m_all;
}

const std::vector<CBase*>& CObjectIndex::ofCategories(u32 categoryMask) {
  if (m_stale) rebuild();
  // Mask 4 has its one bit at position 2 and gives m_byCategory[2]; 6 has two bits and 16 lies
  // past the four categories, so both give m_all.
  return OneOf(categoryMask, kCategories) ? m_byCategory[static_cast<size_t>(std::countr_zero(categoryMask))] : m_all;
}

const std::vector<CBase*>& CObjectIndex::ofKinds(u32 categoryMask, u32 kindMask) {
  if (categoryMask != OBJECT_CREATURE || !OneOf(kindMask, kKinds)) return ofCategories(categoryMask);
  if (m_stale) rebuild();
  return m_byKind[static_cast<size_t>(std::countr_zero(kindMask))];
}

const std::vector<CBase*>& CObjectIndex::linked() {
  if (m_stale) rebuild();
  if (m_linkedStale) {
    m_linked.clear();
    for (CBase* object : m_all) {
      if (mayCarryLink(*object)) m_linked.push_back(object);
    }
    m_linkedStale = false;
  }
  return m_linked;
}
