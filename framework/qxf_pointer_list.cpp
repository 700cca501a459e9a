/*
 * Keeps a doubly linked list around an end node whose previous link is the last value node, so an
 * append reaches the tail without a walk. Clearing frees that node too, and the next append or
 * begin makes a fresh one.
 */
#include "framework/qxf_pointer_list.h"

#include <new>

bool PointerList::makeEnd() {
  if (end) return true;
  end = new (std::nothrow) PointerListNode();
  if (!end) return false;
  count = 0;
  first = end;
  return true;
}

bool PointerList::append(std::uintptr_t value) {
  auto* node = new (std::nothrow) PointerListNode();
  if (!node) return false;
  if (!makeEnd()) {
    delete node;
    return false;
  }
  node->value = value;
  ++count;
  node->previous = end->previous;
  node->next = end;
  end->previous = node;
  if (node->previous) {
    node->previous->next = node;
  } else {
    first = node;
  }
  return true;
}

PointerListNode*& PointerList::begin(PointerListNode*& position) {
  position = makeEnd() ? first : nullptr;
  return position;
}

bool PointerList::isNotEqual(const PointerListNode* a, const PointerListNode* b) {
  // With a null position the pointers themselves are compared, so two nulls count as equal and end
  // the loop.
  if (!a || !b) return a != b;
  return a->previous != b->previous || a->next != b->next || a->value != b->value;
}

void PointerList::clear() {
  while (first) {
    PointerListNode* node = first;
    first = node->next;
    delete node;
  }
  end = nullptr;
  count = 0;
}
