// The framework's service in front of the platform's resource manager: use counts for the picture
// planes and sprite sets the graphics load, so each is loaded once however many screens ask for it and
// unloaded when the last lets it go; and string resources by number, copied into the caller's buffer.
#pragma once

#include <vector>

#include "framework/qxf_object.h"
#include "base/qx_types.h"

class CQXResourceManager;
class QXResource;

constexpr u32 QXF_RES_PLANE = QXFourCC("qPLN");
constexpr u32 QXF_RES_BLOB_SET = QXFourCC("qBST");

class CQXFResourceManager : public CQXFObject {
 public:
  explicit CQXFResourceManager(CQXFObject* parent = nullptr);
  ~CQXFResourceManager() override;

  i32 init();
  i32 shutdown();

  // A load that fails takes its use back, so the count only ever holds successful loads.
  i32 loadPlane(u16 id);
  void unloadPlane(u16 id);
  i32 loadBlobSet(u16 id, bool prepare, bool exactId);
  // Counted under the new id; the platform copies the source set under new blob ids.
  i32 loadBlobSetAs(u16 sourceId, u16 newId, i16 firstBlobId);
  void unloadBlobSet(u16 id);
  // Drops every use of the set and deletes it from the platform, whoever loaded it (shut-down and
  // restart must not leave an old mode's or language's sheet listed).
  void releaseBlobSet(u16 id);

  u16 stringLength(u16 stringId);
  // At most capacity - 1 units and a terminator; the buffer is untouched when there is no such string
  // or no room even for the terminator.
  void loadString(u16 stringId, QXChar* buffer, u16 capacity);

  u16 useCount(u32 type, u16 id) const;
  bool isLoaded(u32 type, u16 id) const;

 private:
  struct LoadRecord {
    u32 type;
    u16 id;
    u8 loaded;
    u16 uses;
  };
  LoadRecord* find(u32 type, u16 id);
  const LoadRecord* find(u32 type, u16 id) const;
  LoadRecord* findOrAdd(u32 type, u16 id);

  CQXResourceManager* m_platform;
  std::vector<LoadRecord> m_loaded;
};

// Holds one resource at a time for the form and menu loaders; the data stays valid until release.
class CQXFResourceHandle {
 public:
  CQXFResourceHandle();
  ~CQXFResourceHandle();
  CQXFResourceHandle(const CQXFResourceHandle&) = delete;
  CQXFResourceHandle& operator=(const CQXFResourceHandle&) = delete;

  const void* get(u32 type, u16 id, bool remapOnly = false);
  u32 size() const;
  void release();

 private:
  CQXResourceManager* m_platform;
  QXResource* m_handle = nullptr;
};
