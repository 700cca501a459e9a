// Palm-layout database files: a resource database holds resources addressed by type and id, a record
// database an ordered list of records. Files are "<name>.pdb" in one of thirteen search locations.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/qx_types.h"

constexpr u16 QX_DATABASE_HEADER_SIZE = 78;
constexpr u16 QX_DATABASE_GAP_SIZE = 2;  // the zeros between the entry table and the first entry
constexpr u16 QX_RESOURCE_ENTRY_SIZE = 10;
constexpr u16 QX_RECORD_ENTRY_SIZE = 8;
constexpr u16 QX_DATABASE_NAME_MAX = 31;  // characters, without the terminator
constexpr u16 QX_DATABASE_PATH_MAX = 256;
constexpr i16 QX_DATABASE_LOCATIONS = 13;
constexpr i16 QX_LOCATION_CURRENT = 12;

// The header fields kept from a file and written back unchanged.
struct QXDatabaseHeader {
  QXChar name[32] = {};
  u16 attributes = 0;
  u16 version = 0;
  u32 creationDate = 0;
  u32 modificationDate = 0;
  u32 backupDate = 0;
  u32 modificationNumber = 0;
  u32 appInfoId = 0;
  u32 sortInfoId = 0;
  u32 type = 0;
  u32 creator = 0;
  u32 uniqueIdSeed = 0;
  u32 nextRecordListId = 0;
  u16 entryCount = 0;
};

// The header's fields after its name, in file order, each big-endian in its member's size.
template <typename Header, typename Visit>
constexpr void QXEachDatabaseHeaderField(Header& h, Visit visit) {
  visit(h.attributes);
  visit(h.version);
  visit(h.creationDate);
  visit(h.modificationDate);
  visit(h.backupDate);
  visit(h.modificationNumber);
  visit(h.appInfoId);
  visit(h.sortInfoId);
  visit(h.type);
  visit(h.creator);
  visit(h.uniqueIdSeed);
  visit(h.nextRecordListId);
  visit(h.entryCount);
}

// The header as a file stores it (QX_DATABASE_HEADER_SIZE bytes): the name's 32 bytes, then its fields.
class QXByteWriter;
void QXWriteDatabaseHeader(QXByteWriter& out, const QXDatabaseHeader& h);

// Builds "<folder>\<name>" (and ".pdb" when withExtension) for a search location 0..12 into out
// (QX_DATABASE_PATH_MAX units); returns out, or none when the location names no folder. With
// createFolder the folder is made first.
QXChar* QXBuildDatabasePath(QXChar* out, const QXChar* name, u8 withExtension, i16 location, u8 createFolder);
// Creates every folder along a path: 0, or -1 when the path is shorter than 4 characters or its last
// folder could not be made (also when it exists).
i32 QXCreatePath(const QXChar* path);
// True for a name that may become a file name: 1 to 31 characters, none of them a path separator, a
// control character or NUL, and not containing "..".
bool QXIsValidDatabaseName(const QXChar* name);

// Where a database of that name is saved: its file in the save folder; empty without a save folder.
QXString QXDatabaseSavePath(const QXChar* name);
// The file of that database name in the save folder, whatever it holds; empty when there is none.
QXString QXDatabaseFileInSaveFolder(const QXChar* name);
// Keeps a file the game cannot use for the player, beside it under the first free name of path +
// ".damaged", "-2", ...: moved there when the game will not read it again, else copied. Says on stderr,
// in one line, what the file is, its path, what is wrong with it, where it is kept and `then`, or why
// it could not be kept and `otherwise` (unless sayRefusal is false: a caller trying again says it once).
// Answers the kept file's path, empty when it could not be kept.
QXString QXKeepDamagedFile(const QXString& path, bool move, const std::string& what, const std::string& problem,
                           const std::string& then, const std::string& otherwise, bool sayRefusal = true);
// Whether the file holds exactly the empty resource database that create writes for that name,
// creator and type, and nothing else: what a create leaves before anything is saved into it.
bool QXIsEmptyResourceDatabase(const QXString& path, const QXChar* name, u32 creator, u32 type);
// Mends the header of a resource database file of the save folder that no open by that name finds
// because its header's name, type or creator are damaged, when its entry table reads: a copy of the
// file as it is is kept beside it first (QXKeepDamagedFile, which says so on stderr), then the file is
// written with the name, creator and type in its header and every other byte as it was. `what` names
// the file for the line on stderr.
enum QXMendResult {
  QX_MEND_WHOLE,       // the header names the database already
  QX_MEND_MENDED,
  QX_MEND_UNREADABLE,  // no such file, or one whose header or entry table does not read: left as it is
  QX_MEND_NOT_KEPT,    // no copy could be kept, or the mended file not written: left as it is, and said
};
QXMendResult QXMendDatabaseHeader(const QXChar* name, u32 creator, u32 type, const std::string& what);
// Why a file that is there does not read as a database: the system's reason when its bytes cannot be
// read (e.g. "Permission denied"), else that what it holds is damaged.
std::string QXWhyUnreadable(const QXString& path);
// The system's reason for the last failure to write, create or move a file, e.g. "Permission denied",
// and the kind of that reason.
std::string QXLastFileError();
// Files of the save folder that the screens read or keep aside themselves. QXReadFile is false when
// the file cannot be read; QXRenameFile when it cannot be renamed or the new name is taken already;
// QXCopyAside answers the copy's name (path + suffix, or the first free one after it), empty when
// none could be written.
bool QXReadFile(const QXString& path, std::vector<u8>& bytes);
bool QXRenameFile(const QXString& from, const QXString& to);
QXString QXCopyAside(const QXString& path, const QXString& suffix);
enum QXFileProblem { QX_FILE_READ_ONLY, QX_FILE_FULL, QX_FILE_NO_FOLDER, QX_FILE_OTHER };
QXFileProblem QXLastFileProblem();
// The names (without ".pdb") of the database files in the save folder whose names match the pattern
// of '*' and '?', whether or not they open, in name order.
std::vector<QXString> QXListSaveFolder(const QXChar* pattern);

// Enumerates database files and encodes the big-endian fields of headers, entries and records.
class CQXCoreDatabase {
 public:
  virtual ~CQXCoreDatabase() = default;
  // Next database of that creator and type; outName receives at most 31 units and a terminator.
  // 0 when found, -1 when none is left.
  virtual i32 findDatabase(u32 creator, u32 type, u8 restart, QXChar* outName) = 0;
  virtual i32 putBytes(u8* buffer, const u8* source, u32 offset, u16 count) = 0;
  virtual i32 putString(u8* buffer, const QXChar* source, u32 offset, u16 count) = 0;
  virtual i32 getBytes(u8* destination, const u8* buffer, u32 offset, u16 count) = 0;
  virtual i32 getString(QXChar* destination, const u8* buffer, u32 offset, u16 count) = 0;
  virtual i32 putBlock(u8* buffer, u32 offset, const u8* source, u16 count) = 0;
  virtual i32 getBlock(u8* destination, const u8* buffer, u32 offset, u16 count) = 0;
  virtual i32 putByte(u8* buffer, u32 offset, u8 value) = 0;
  virtual u8 getByte(const u8* buffer, u32 offset) = 0;
  virtual i32 putUInt16(u8* buffer, u32 offset, u16 value) = 0;
  virtual u16 getUInt16(const u8* buffer, u32 offset) = 0;
  virtual i32 putUInt32(u8* buffer, u32 offset, u32 value) = 0;
  virtual u32 getUInt32(const u8* buffer, u32 offset) = 0;
  virtual i32 putUInt64(u8* buffer, u32 offset, u64 value) = 0;
  virtual u64 getUInt64(const u8* buffer, u32 offset) = 0;
};

class CQXCoreDatabaseWin32 : public CQXCoreDatabase {
 public:
  ~CQXCoreDatabaseWin32() override;
  i32 findDatabase(u32 creator, u32 type, u8 restart, QXChar* outName) override;
  i32 putBytes(u8* buffer, const u8* source, u32 offset, u16 count) override;
  i32 putString(u8* buffer, const QXChar* source, u32 offset, u16 count) override;
  i32 getBytes(u8* destination, const u8* buffer, u32 offset, u16 count) override;
  i32 getString(QXChar* destination, const u8* buffer, u32 offset, u16 count) override;
  i32 putBlock(u8* buffer, u32 offset, const u8* source, u16 count) override;
  i32 getBlock(u8* destination, const u8* buffer, u32 offset, u16 count) override;
  i32 putByte(u8* buffer, u32 offset, u8 value) override;
  u8 getByte(const u8* buffer, u32 offset) override;
  i32 putUInt16(u8* buffer, u32 offset, u16 value) override;
  u16 getUInt16(const u8* buffer, u32 offset) override;
  i32 putUInt32(u8* buffer, u32 offset, u32 value) override;
  u32 getUInt32(const u8* buffer, u32 offset) override;
  i32 putUInt64(u8* buffer, u32 offset, u64 value) override;
  u64 getUInt64(const u8* buffer, u32 offset) override;

 private:
  // The pending search: the matching file names of the current location and the next one to try.
  bool searchPending_ = false;
  std::vector<QXString> searchFiles_;
  size_t searchNext_ = 0;
  i16 location_ = 0;
  QXChar path_[QX_DATABASE_PATH_MAX] = {};
};

class CQXResourceDatabase {
 public:
  virtual ~CQXResourceDatabase() = default;
  // Writes an empty database into the save folder; refused when a file of that name is there already.
  virtual i32 create(const QXChar* name, u32 creator, u32 type) = 0;
  // Opens a new, empty database of that name in memory, writable: nothing reaches storage before its
  // save or close, which write it whole. Refused as create is.
  virtual i32 openNew(const QXChar* name, u32 creator, u32 type) = 0;
  // A writable open reads a file whose entry table is damaged as far as it can, each resource bounded
  // by the file, and notes it (tableDamaged); a read-only one refuses it.
  virtual i32 open(const QXChar* name, u32 creator, u32 type, u8 readOnly, u8 anyName) = 0;
  // Whether the last open had to read around a damaged entry table: what it read may be cut or run
  // into its neighbour, and a resource may be missing.
  virtual bool tableDamaged() const = 0;
  // The file the open database was read from; empty when none is open.
  virtual QXString filePath() const = 0;
  virtual i32 save() = 0;
  virtual i32 close() = 0;
  // Closes without writing: the file keeps what it held before the changes.
  virtual void discard() = 0;
  virtual i32 deleteDatabase() = 0;
  virtual i32 addResource(u32 type, u16 id, u32 size, const void* data) = 0;
  virtual i32 resizeResource(u32 type, u16 id, u32 size) = 0;
  virtual i32 removeResource(u32 type, u16 id) = 0;
  // The resource's bytes, loaded on first use; none for id 0xFFFF or a missing or unloadable one.
  virtual u8* getResource(u32 type, u16 id) = 0;
  // Copies min(size, maximum) bytes and returns that count; 0 when missing, a negative status when
  // the data could not be loaded.
  virtual i32 readResource(u32 type, u16 id, u32 maximum, void* buffer) = 0;
  virtual u32 getResourceSize(u32 type, u16 id) = 0;
  // The type and id of the resource at that place of the table; false past its end.
  virtual bool resourceInfo(u16 index, u32& type, u16& id) const = 0;
  virtual i32 releaseResource(u32 type, u16 id) = 0;
  virtual i32 loadResource(u32 type, u16 id) = 0;
  virtual i32 unloadResource(u32 type, u16 id) = 0;
  virtual i32 loadAllResources() = 0;
  virtual i32 unloadAllResources() = 0;

  virtual CQXCoreDatabase* core() = 0;
};

class CQXRecordDatabase {
 public:
  virtual ~CQXRecordDatabase() = default;
  virtual i32 create(const QXChar* name, u32 creator, u32 type) = 0;
  virtual i32 open(const QXChar* name, u32 creator, u32 type, u8 anyName) = 0;
  virtual i32 save() = 0;
  virtual i32 close() = 0;
  virtual i32 deleteDatabase() = 0;
  virtual u16 getRecordCount() = 0;
  virtual u8* getRecord(u16 index) = 0;
  virtual u32 getRecordSize(u16 index) = 0;
  virtual u8* newRecord(u32 size, u16* outIndex) = 0;
  virtual i32 releaseRecord(void* record) = 0;

  virtual CQXCoreDatabase* core() = 0;
};

class CQXResourceDatabaseWin32 : public CQXResourceDatabase {
 public:
  CQXResourceDatabaseWin32();
  ~CQXResourceDatabaseWin32() override;
  i32 create(const QXChar* name, u32 creator, u32 type) override;
  i32 openNew(const QXChar* name, u32 creator, u32 type) override;
  i32 open(const QXChar* name, u32 creator, u32 type, u8 readOnly, u8 anyName) override;
  QXString filePath() const override { return open_ ? QXString(path_) : QXString(); }
  bool tableDamaged() const override { return tableDamaged_; }
  i32 save() override;
  i32 close() override;
  void discard() override;
  i32 deleteDatabase() override;
  i32 addResource(u32 type, u16 id, u32 size, const void* data) override;
  i32 resizeResource(u32 type, u16 id, u32 size) override;
  i32 removeResource(u32 type, u16 id) override;
  u8* getResource(u32 type, u16 id) override;
  i32 readResource(u32 type, u16 id, u32 maximum, void* buffer) override;
  u32 getResourceSize(u32 type, u16 id) override;
  bool resourceInfo(u16 index, u32& type, u16& id) const override;
  i32 releaseResource(u32 type, u16 id) override;
  i32 loadResource(u32 type, u16 id) override;
  i32 unloadResource(u32 type, u16 id) override;
  i32 loadAllResources() override;
  i32 unloadAllResources() override;
  CQXCoreDatabase* core() override { return core_.get(); }

  bool isOpen() const { return open_ != 0; }
  bool isReadOnly() const { return readOnly_ != 0; }
  const QXDatabaseHeader& header() const { return header_; }
  u16 entryCount() const { return header_.entryCount; }

 private:
  struct Entry {
    u32 type = 0;
    u16 id = 0;
    u32 size = 0;
    u32 offset = 0;
    std::unique_ptr<u8[]> data;
  };
  Entry* find(u32 type, u16 id);
  i32 load(Entry& entry);
  void freeAll();

  std::unique_ptr<CQXCoreDatabaseWin32> core_;
  std::vector<Entry> entries_;
  u8 open_ = 0;
  QXChar path_[QX_DATABASE_PATH_MAX] = {};
  QXDatabaseHeader header_;
  u8 readOnly_ = 0;
  bool tableDamaged_ = false;
};

class CQXRecordDatabaseWin32 : public CQXRecordDatabase {
 public:
  CQXRecordDatabaseWin32();
  ~CQXRecordDatabaseWin32() override;
  i32 create(const QXChar* name, u32 creator, u32 type) override;
  i32 open(const QXChar* name, u32 creator, u32 type, u8 anyName) override;
  i32 save() override;
  i32 close() override;
  i32 deleteDatabase() override;
  u16 getRecordCount() override;
  u8* getRecord(u16 index) override;
  u32 getRecordSize(u16 index) override;
  u8* newRecord(u32 size, u16* outIndex) override;
  i32 releaseRecord(void* record) override;
  CQXCoreDatabase* core() override { return core_.get(); }

  bool isOpen() const { return open_ != 0; }

 private:
  struct Record {
    u8 attributes = 0;
    u32 size = 0;
    std::unique_ptr<u8[]> data;
  };

  std::unique_ptr<CQXCoreDatabaseWin32> core_;
  u8 open_ = 0;
  QXChar path_[QX_DATABASE_PATH_MAX] = {};
  QXDatabaseHeader header_;
  std::vector<Record> records_;
};

// A new database object, or none when memory is short.
CQXResourceDatabase* QXNewResourceDatabase();
CQXRecordDatabase* QXNewRecordDatabase();
