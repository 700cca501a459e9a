/*
 * Keeps copies of tag entries in the order they were added, in a linked list closed by an end
 * node, and creates objects by searching from the front.
 */
#include "framework/qxf_tag_factory.h"

#include <cstring>
#include <new>

TagFactoryList::~TagFactoryList() {
  for (Node* node = first_; node;) {
    Node* next = node->next;
    delete node;
    node = next;
  }
}

void TagFactoryList::makeEnd() {
  if (end_) return;
  end_ = new (std::nothrow) Node;
  first_ = end_;
}

void TagFactoryList::append(const TagFactoryEntry& entry) {
  makeEnd();
  if (!end_) return;
  Node* node = new (std::nothrow) Node;
  if (!node) return;
  node->entry = entry;
  node->next = end_;
  node->previous = end_->previous;
  if (end_->previous) end_->previous->next = node;
  else first_ = node;
  end_->previous = node;
  ++count_;
}

CQXFObject* TagFactoryList::createFromTag(const char* tag) {
  makeEnd();
  for (Node* node = first_; node && node != end_; node = node->next) {
    // The tag must not be null; one of ten characters needs no terminating zero.
    if (std::strncmp(node->entry.tag, tag, QXF_TAG_SIZE) == 0) {
      // The first match ends the search even when its factory is null.
      return node->entry.factory ? node->entry.factory() : nullptr;
    }
  }
  return nullptr;
}
