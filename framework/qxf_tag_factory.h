// The registry of class tags: saved state names objects by their 10-byte tag, and restoring one looks
// the tag up here and calls its factory.
#pragma once

#include "base/qx_types.h"

class CQXFObject;

constexpr size_t QXF_TAG_SIZE = 10;

using TagFactory = CQXFObject* (*)();

struct TagFactoryEntry {
  char tag[QXF_TAG_SIZE] = {};  // zero-terminated when shorter than 10
  TagFactory factory = nullptr;
};

class TagFactoryList {
 public:
  TagFactoryList() = default;
  TagFactoryList(const TagFactoryList&) = delete;
  TagFactoryList& operator=(const TagFactoryList&) = delete;
  ~TagFactoryList();

  // Appends a copy of the entry; when no memory is left it is not added.
  void append(const TagFactoryEntry& entry);
  // The object made by the first entry whose tag matches (exactly, up to its first zero or all ten
  // bytes), or none.
  CQXFObject* createFromTag(const char* tag);
  u32 count() const { return count_; }

 private:
  struct Node {
    TagFactoryEntry entry;
    Node* previous = nullptr;
    Node* next = nullptr;
  };
  void makeEnd();

  u32 count_ = 0;
  Node* first_ = nullptr;
  Node* end_ = nullptr;
};
