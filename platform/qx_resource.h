// Resources by four-character type and 16-bit id, found over a list of sources: the executable's own
// resources and the asset databases, the newest source first. Also the id remaps per graphics mode and
// language ('qRIL'), the graphics-mode list ('qGML') and localised strings ('qSTH'/'qSTB', 'qSTR',
// 'tSTR').
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "platform/qx_database.h"
#include "base/qx_types.h"

class CQXResourceSource;

constexpr u32 QX_TYPE_QRES = QXFourCC("QRES");
constexpr u32 QX_TYPE_QRIL = QXFourCC("qRIL");
constexpr u32 QX_TYPE_QGML = QXFourCC("qGML");
constexpr u32 QX_TYPE_QSTH = QXFourCC("qSTH");
constexpr u32 QX_TYPE_QSTB = QXFourCC("qSTB");
constexpr u32 QX_TYPE_QSTR = QXFourCC("qSTR");
constexpr u32 QX_TYPE_TSTR = QXFourCC("tSTR");
// The Windows language ids of the languages the game is translated into.
constexpr u16 QX_LANGUAGE_GERMAN = 1031;
constexpr u16 QX_LANGUAGE_ENGLISH_US = 1033;
constexpr u16 QX_LANGUAGE_SPANISH = 1034;
constexpr u16 QX_LANGUAGE_FRENCH = 1036;
constexpr u16 QX_LANGUAGE_ITALIAN = 1040;

// One found resource. Made by a source (or the string lookup); its user calls release() and then
// deletes it.
class QXResource {
 public:
  QXResource() = default;
  QXResource(const QXResource&) = delete;
  QXResource& operator=(const QXResource&) = delete;
  ~QXResource();

  const void* getData() const { return data; }
  u32 getSize() const { return size; }
  // The text as UTF-16: 'tSTR' data as it is, any other resource's 8-bit text converted once.
  const QXChar* getWideString();
  u16 getStringLength();
  // Copies min(length, capacity - 1) units and a terminator; the count copied. Capacity 0 copies
  // nothing.
  u16 copyString(u16 capacity, QXChar* destination);
  void release();

  CQXResourceSource* source = nullptr;
  const void* data = nullptr;
  u32 size = 0;
  u32 type = 0;
  u16 id = 0;
  u8 wideOwned = 0;
  const QXChar* wideText = nullptr;
  u8* ownedBuffer = nullptr;
  QXChar* wideBuffer = nullptr;
  u32 freeOwnedBuffer = 1;
};

// A node of the preload list that a caller hands to preloadResources.
struct QXResourcePreload {
  u32 type = 0;
  u16 reserved = 0;
  u16 id = 0;
  const QXResourcePreload* next = nullptr;
};

class CQXResourceSource {
 public:
  virtual ~CQXResourceSource() = default;
  // A new handle, or none when the source does not hold the resource.
  virtual QXResource* getResource(u32 type, u16 id) = 0;
  virtual i32 releaseResource(QXResource* handle) = 0;
  virtual i32 preloadResources(const QXResourcePreload* list) = 0;
  virtual i32 loadAllResources() = 0;
  virtual i32 unloadAllResources() = 0;

  // Chooses the source's string block set from its 'qSTH' for a language and graphics mode.
  void selectStringBlocks(u16 locale, u8 mode);
  // A new 'qSTR' handle holding the string from the chosen set, or none.
  QXResource* findBlockString(u16 stringId);

  u8 hasStringBlocks = 0;
  u16 stringBlockCount = 0;
  u16 firstStringBlockId = 0;
};

// The executable's compiled-in resources, and its string table as 'tSTR'.
class CQXResourceSourceEXE : public CQXResourceSource {
 public:
  QXResource* getResource(u32 type, u16 id) override;
  i32 releaseResource(QXResource* handle) override;
  i32 preloadResources(const QXResourcePreload* list) override;
  i32 loadAllResources() override;
  i32 unloadAllResources() override;

 private:
  QXResource* loadStringResource(u16 id);
};

// One asset database, opened read-only (lazily loaded) unless writable.
class CQXResourceSourcePDB : public CQXResourceSource {
 public:
  CQXResourceSourcePDB(const QXChar* name, u32 creator, u32 type, u8 writable);
  QXResource* getResource(u32 type, u16 id) override;
  i32 releaseResource(QXResource* handle) override;
  i32 preloadResources(const QXResourcePreload* list) override;
  i32 loadAllResources() override;
  i32 unloadAllResources() override;

  CQXResourceDatabase* database() const { return database_.get(); }

 private:
  std::unique_ptr<CQXResourceDatabase> database_;
};

class CQXResourceManager {
 public:
  CQXResourceManager() = default;
  CQXResourceManager(const CQXResourceManager&) = delete;
  CQXResourceManager& operator=(const CQXResourceManager&) = delete;
  ~CQXResourceManager();

  // Takes the source and puts it in front of the others.
  i32 addSource(CQXResourceSource* source);
  // Adds every database of that creator and type, each in front; 0 when at least one was added.
  i32 addSourceDatabases(u32 creator, u32 type);
  // The names of the databases that addSourceDatabases found, and of those it could not read.
  const std::vector<QXString>& foundDatabases() const { return found_; }
  const std::vector<QXString>& unreadableDatabases() const { return unreadable_; }
  // A new handle, or none. With remapOnly only a remapped id is looked for.
  QXResource* findResource(u32 type, u16 id, u8 remapOnly);
  QXResource* findString(u16 stringId);
  u8 isGraphicsModeAvailable(u16 mode) const;
  i32 setGraphicsMode(u16 mode, u16 locale);
  i32 removeSource(CQXResourceSource* source);

  u16 graphicsMode() const { return graphicsMode_; }
  u16 locale() const { return locale_; }
  const std::vector<u16>& graphicsModes() const { return graphicsModes_; }
  size_t sourceCount() const { return sources_.size(); }
  // Deletes every source and clears the lists, mode and language: the state of a new manager.
  void reset();

 private:
  struct Remap {
    u32 type;
    u16 id;
    u16 replacement;
  };
  void loadIdRemapTable(CQXResourceSource* source);
  void loadGraphicsModeList(CQXResourceSource* source);
  void reloadTables();

  std::list<CQXResourceSource*> sources_;  // front = newest
  std::vector<u16> graphicsModes_;
  std::vector<Remap> remaps_;
  std::vector<QXString> found_;
  std::vector<QXString> unreadable_;
  u16 graphicsMode_ = 0;
  u16 locale_ = 0;
};

// The program's one resource manager, destroyed at process exit.
CQXResourceManager& QXGetResourceManager();

// Releases a handle and deletes it; none is allowed.
void QXDisposeResource(QXResource* handle);

// findString, copied into the buffer: 1 when found, else 0.
i32 QXCopyStringResource(u16 stringId, QXChar* buffer, u16 capacity);

