// The general-purpose container: a doubly linked list of pointer-sized values with an end node made on
// first use. It owns its nodes, never what the values point to.
#pragma once

#include <cstdint>

#include "base/qx_types.h"

struct PointerListNode {
  std::uintptr_t value = 0;
  PointerListNode* previous = nullptr;
  // The end node after the last value node; null in the end node.
  PointerListNode* next = nullptr;

  template <typename T>
  T* as() const {
    return reinterpret_cast<T*>(value);
  }
};

// Iteration: for (list.begin(position); PointerList::isNotEqual(position, list.end); position = position->next)
class PointerList {
 public:
  PointerList() = default;
  ~PointerList() { clear(); }
  PointerList(const PointerList&) = delete;
  PointerList& operator=(const PointerList&) = delete;

  // Adds the value after the last one; without memory the list stays unchanged and false is answered.
  bool append(std::uintptr_t value);
  template <typename T>
  bool append(T* object) {
    return append(reinterpret_cast<std::uintptr_t>(object));
  }
  // Stores the first node (making the end node on a blank list) in the position and returns it; the
  // position is null when a blank list finds no memory for its end node.
  PointerListNode*& begin(PointerListNode*& position);
  // Positions differ when their nodes differ in value or in either link.
  static bool isNotEqual(const PointerListNode* a, const PointerListNode* b);
  // Frees every node, the end node included; the values are not freed.
  void clear();

  u32 count = 0;
  PointerListNode* first = nullptr;
  PointerListNode* end = nullptr;

 private:
  bool makeEnd();
};
