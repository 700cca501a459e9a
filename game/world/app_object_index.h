// The tank's objects in list order beside the list, for the searches that every object makes each
// frame: all of them, those of one category, the creatures of one kind, and those that may carry a
// link. The loads of an array's objects overlap where a list's links are followed one after the other,
// and a search for one category, kind or link passes over none of the objects that cannot match.
// Appends and removals are made in place; after the list is emptied the arrays are made again from it
// on the next search.
//
// What the arrays rely on: an object's category and a creature's kind are set before it joins the list
// and never change there, and a link is set only through CBase::setLinkId, which tells the object's tank.
#pragma once

#include <array>
#include <vector>

#include "framework/qxf_pointer_list.h"

class CBase;
class CTank;

class CObjectIndex {
 public:
  CObjectIndex(const PointerList& list, const CTank& tank) : m_list(list), m_tank(tank) {}

  // The list was emptied.
  void invalidate() { m_stale = true; }
  // The object was appended to the list, or is about to leave it.
  void appended(CBase* object);
  void removing(const CBase* object);
  // The object's link was set to the value it now holds.
  void linkSet(const CBase& object);

  const std::vector<CBase*>& all();
  // The objects whose category has the bit that a mask of one category names; all of them for any
  // other mask.
  const std::vector<CBase*>& ofCategories(u32 categoryMask);
  // For a search of the creature category alone and one creature kind, the creatures of that kind and
  // every other object of the category that is no creature (a search takes it whatever its kind);
  // otherwise those of the categories.
  const std::vector<CBase*>& ofKinds(u32 categoryMask, u32 kindMask);
  // Every object with a link, in list order, and maybe some that lost theirs.
  const std::vector<CBase*>& linked();

 private:
  static constexpr size_t kCategories = 4;
  static constexpr size_t kKinds = 10;
  void rebuild();
  // Links set on an object whose tank is not this one are not heard of: such an object always counts.
  bool mayCarryLink(const CBase& object) const;
  void add(CBase* object);

  const PointerList& m_list;
  const CTank& m_tank;
  std::vector<CBase*> m_all;
  std::array<std::vector<CBase*>, kCategories> m_byCategory;
  std::array<std::vector<CBase*>, kKinds> m_byKind;
  std::vector<CBase*> m_linked;
  bool m_stale = true;
  bool m_linkedStale = true;
};
