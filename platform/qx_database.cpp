// The database objects: the enumeration of database files and the byte fields' codec, resource
// databases and record databases, each written whole at its save.
#include "platform/qx_database.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/qx_bytes.h"
#include "base/qx_status.h"
#include "host/host_files.h"
#include "platform/qx_database_local.h"

namespace {

// Spare room reserved in the entry list, so that it is not reallocated at each addition. An open
// that reads 10 resources reserves at least 50 places, and an addition that finds the list full
// reserves 40 more.
constexpr u16 kGrowStep = 40;
// The header stores its entry count in 16 bits, so 65535 is the largest count a file can name.
// addResource and newRecord refuse to go beyond it, which keeps the casts of the list sizes to u16
// exact.
constexpr u32 kMaxEntries = 0xFFFF;

// Writes an empty database of that name, type, creator and attributes.
i32 createFile(QXChar* path, const QXChar* name, u32 creator, u32 type, u16 attributes) {
  // The path is built in the caller's buffer, which both create methods pass as their own path_. A
  // create writes the file but does not open the object, so an open has to follow before entries
  // can be stored in that file.
  if (!qx_db::newDatabasePath(path, name)) return QX_ERR_GENERAL;
  const std::vector<u8> bytes = qx_db::emptyDatabaseBytes(name, creator, type, attributes);
  return HostReplaceFile(QXString(path), bytes.data(), bytes.size()) ? QX_OK : QX_ERR_GENERAL;
}

}  // namespace

// ---- core object ----

CQXCoreDatabaseWin32::~CQXCoreDatabaseWin32() = default;

// Works as a cursor kept in the object between calls: location_ is the folder being searched,
// searchFiles_ its listing and searchNext_ the next file to try. Each call resumes after the last
// match. Once all locations are used up, further calls fail until one passes a non-zero restart.
i32 CQXCoreDatabaseWin32::findDatabase(u32 creator, u32 type, u8 restart, QXChar* outName) {
  if (restart || location_ > QX_DATABASE_LOCATIONS) {
    location_ = 0;
    searchPending_ = false;
  }
  while (location_ < QX_DATABASE_LOCATIONS) {
    if (!searchPending_) {
      searchFiles_.clear();
      searchNext_ = 0;
      // A location without a folder leaves the list empty, so the loop below does nothing and the
      // search moves to the next location.
      if (QXBuildDatabasePath(path_, u"*", 1, location_, 0)) {
        QXString pattern(path_);
        // The built path is the folder and "*.pdb" in one string; it is split at the last
        // backslash because the listing takes the folder and the pattern separately.
        const size_t cut = pattern.rfind(u'\\');
        searchFiles_ = HostListFiles(pattern.substr(0, cut), pattern.substr(cut + 1));
      }
      // Marks the listing as current, so that the next call goes on inside it instead of listing
      // the folder again from its start.
      searchPending_ = true;
    }
    while (searchNext_ < searchFiles_.size()) {
      const QXString& file = searchFiles_[searchNext_++];
      // With an empty name and no extension the path is just the folder, ready for the file name
      // to be added.
      if (!QXBuildDatabasePath(path_, u"", 0, location_, 0)) break;
      const QXString path = QXString(path_) + file;
      std::FILE* f = HostFileOpen(path, "rb");
      if (!f) continue;
      QXDatabaseHeader h;
      // Only the header is examined here. A database reported as found can still be refused by
      // open when its entry table does not read.
      const bool match = qx_db::readHeader(f, h) && h.creator == creator && h.type == type;
      std::fclose(f);
      if (!match) continue;
      // The name reported is the file's, not the one in its header. Dropping the 4 characters of
      // ".pdb" makes "save.pdb" into "save"; longer names are cut to 31, so outName needs room for
      // 32 units.
      const size_t n = std::min<size_t>(file.size() - 4, QX_DATABASE_NAME_MAX);
      std::copy_n(file.data(), n, outName);
      outName[n] = 0;
      return QX_OK;
    }
    searchPending_ = false;
    ++location_;
  }
  return QX_ERR_GENERAL;
}

// The two ranges must not overlap, as memcpy requires; putBlock does the same copy for ranges that
// may.
i32 CQXCoreDatabaseWin32::putBytes(u8* buffer, const u8* source, u32 offset, u16 count) {
  std::memcpy(buffer + offset, source, count);
  return QX_OK;
}

// Stores one byte for each character, keeping only its low 8 bits, so that characters above 0xFF
// do not survive a round trip through getString. No terminator is added, and source must hold at
// least count characters.
i32 CQXCoreDatabaseWin32::putString(u8* buffer, const QXChar* source, u32 offset, u16 count) {
  for (u16 i = 0; i < count; ++i) buffer[offset + i] = static_cast<u8>(source[i]);
  return QX_OK;
}

i32 CQXCoreDatabaseWin32::getBytes(u8* destination, const u8* buffer, u32 offset, u16 count) {
  std::memcpy(destination, buffer + offset, count);
  return QX_OK;
}

// Widens each byte to one character. No terminator is written, so a caller that needs one adds it.
i32 CQXCoreDatabaseWin32::getString(QXChar* destination, const u8* buffer, u32 offset, u16 count) {
  for (u16 i = 0; i < count; ++i) destination[i] = buffer[offset + i];
  return QX_OK;
}

i32 CQXCoreDatabaseWin32::putBlock(u8* buffer, u32 offset, const u8* source, u16 count) {
  std::memmove(buffer + offset, source, count);
  return QX_OK;
}

i32 CQXCoreDatabaseWin32::getBlock(u8* destination, const u8* buffer, u32 offset, u16 count) {
  std::memmove(destination, buffer + offset, count);
  return QX_OK;
}

i32 CQXCoreDatabaseWin32::putByte(u8* buffer, u32 offset, u8 value) {
  buffer[offset] = value;
  return QX_OK;
}

u8 CQXCoreDatabaseWin32::getByte(const u8* buffer, u32 offset) { return buffer[offset]; }

// Fields are big-endian whatever the processor's order: 0x1234 is stored as the bytes 12 34.
i32 CQXCoreDatabaseWin32::putUInt16(u8* buffer, u32 offset, u16 value) {
  QXStoreU16be(buffer + offset, value);
  return QX_OK;
}

u16 CQXCoreDatabaseWin32::getUInt16(const u8* buffer, u32 offset) { return QXLoadU16be(buffer + offset); }

i32 CQXCoreDatabaseWin32::putUInt32(u8* buffer, u32 offset, u32 value) {
  QXStoreU32be(buffer + offset, value);
  return QX_OK;
}

u32 CQXCoreDatabaseWin32::getUInt32(const u8* buffer, u32 offset) { return QXLoadU32be(buffer + offset); }

// The high half goes first, which keeps all eight bytes big-endian: 0x0000000100000002 is stored
// as 00 00 00 01 00 00 00 02.
i32 CQXCoreDatabaseWin32::putUInt64(u8* buffer, u32 offset, u64 value) {
  putUInt32(buffer, offset, static_cast<u32>(value >> 32));
  return putUInt32(buffer, offset + 4, static_cast<u32>(value));
}

u64 CQXCoreDatabaseWin32::getUInt64(const u8* buffer, u32 offset) {
  return (static_cast<u64>(getUInt32(buffer, offset)) << 32) | getUInt32(buffer, offset + 4);
}

// ---- resource database ----

CQXResourceDatabaseWin32::CQXResourceDatabaseWin32() : core_(std::make_unique<CQXCoreDatabaseWin32>()) {}

// Destroying an open writable database saves it through close, and the status is lost. Call
// discard first to drop the changes, or save first to learn whether they were written.
CQXResourceDatabaseWin32::~CQXResourceDatabaseWin32() {
  if (open_) close();
}

// Searches in table order and answers the first match. The pointer leads into entries_, so it must
// not be used after an entry is added or erased.
CQXResourceDatabaseWin32::Entry* CQXResourceDatabaseWin32::find(u32 type, u16 id) {
  for (Entry& e : entries_) {
    if (e.type == type && e.id == id) return &e;
  }
  return nullptr;
}

// A null data pointer is the mark of a resource not yet read. Its bytes are then fetched from the
// file at path_, at the offset taken from the table, so the offsets must always describe the file
// as it now stands.
i32 CQXResourceDatabaseWin32::load(Entry& entry) {
  if (entry.data) return QX_OK;
  std::FILE* f = qx_db::openRead(path_);
  if (!f) return QX_ERR_GENERAL;
  const bool ok = qx_db::readData(f, entry.offset, entry.size, entry.data);
  std::fclose(f);
  return ok ? QX_OK : QX_ERR_GENERAL;
}

void CQXResourceDatabaseWin32::freeAll() {
  entries_.clear();
  entries_.shrink_to_fit();
}

i32 CQXResourceDatabaseWin32::create(const QXChar* name, u32 creator, u32 type) {
  const i32 status = createFile(path_, name, creator, type, kAttributesResource);
  if (status == QX_OK) entries_.reserve(entries_.size() + kGrowStep);
  return status;
}

// Builds the header in memory only; path_ names the file that the first save will write.
i32 CQXResourceDatabaseWin32::openNew(const QXChar* name, u32 creator, u32 type) {
  if (open_ || !qx_db::newDatabasePath(path_, name)) return QX_ERR_GENERAL;
  header_ = qx_db::emptyHeader(name, creator, type, kAttributesResource);
  freeAll();
  entries_.reserve(kGrowStep);
  readOnly_ = 0;
  open_ = 1;
  return QX_OK;
}

i32 CQXResourceDatabaseWin32::open(const QXChar* name, u32 creator, u32 type, u8 readOnly, u8 anyName) {
  // An open object keeps its contents: reopening must not drop unsaved changes.
  if (open_ || !QXIsValidDatabaseName(name)) return QX_ERR_DB_NOT_FOUND;
  readOnly_ = readOnly;
  // The path is gathered in a local buffer and copied to path_ only once a file has been found.
  QXChar path[QX_DATABASE_PATH_MAX];
  u64 length = 0;
  std::FILE* f = qx_db::openFile(name, creator, type, anyName, path, header_, length);
  if (!f) return QX_ERR_DB_NOT_FOUND;
  std::copy_n(path, QX_DATABASE_PATH_MAX, path_);
  open_ = 1;

  const u32 count = header_.entryCount;
  std::vector<u8> table;
  std::vector<QXResourceEntry> parsed;
  std::vector<u32> sizes;
  // The order of the tests matters: the entries are decoded only after the table was read, and
  // parsed[0] is looked at only when the count is not zero.
  bool ok = qx_db::readTable(f, count, QX_RESOURCE_ENTRY_SIZE, table) &&
            qx_db::decodeResourceTable(table, count, length, parsed) &&
            (count == 0 ? length <= qx_db::firstRecordAt(0) : parsed[0].offset == qx_db::firstRecordAt(count));
  // The writer puts the first record right after the table and its gap: a table that does not read, has
  // its first record elsewhere or lists nothing before more bytes is damaged. A file of the game's own data (writable) is read around
  // the damage; the game's packs (read only) are refused.
  tableDamaged_ = !ok && !readOnly_;
  // This fills sizes, which stays empty for a sound table; the loop below uses that to choose
  // where each size comes from.
  if (tableDamaged_) ok = qx_db::placeDamagedEntries(f, count, length, parsed, sizes);
  if (ok) {
    entries_.clear();
    entries_.reserve(parsed.size() + kGrowStep);
    for (size_t i = 0; i < parsed.size(); ++i) {
      Entry e;
      e.type = parsed[i].type;
      e.id = parsed[i].id;
      e.offset = parsed[i].offset;
      // The table stores no sizes. Each resource runs to the next one's offset and the last to the
      // end of the file: offsets 100 and 105 in a file of 112 bytes give sizes 5 and 7.
      e.size = sizes.empty() ? static_cast<u32>((i + 1 < parsed.size() ? parsed[i + 1].offset : length) - e.offset) : sizes[i];
      // A writable open reads every resource at once, while a read-only one leaves data null for
      // load to fetch on first use.
      if (!readOnly_ && !qx_db::readData(f, e.offset, e.size, e.data)) {
        ok = false;
        break;
      }
      entries_.push_back(std::move(e));
    }
    // Of two entries of one type and id only the first is ever found: a table that holds such a pair
    // is damaged too, and the file's own data keeps the first alone, so that its next save is whole.
    for (size_t i = 0; !readOnly_ && i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      // An entry that find does not answer for its own type and id has an earlier twin.
      if (find(e.type, e.id) == &e) continue;
      // Stepping i back makes the loop look next at the entry that moved into the gap. It cannot
      // go below zero, because entry 0 is its own first match and is never erased.
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i--));
      tableDamaged_ = true;
    }
    header_.entryCount = static_cast<u16>(entries_.size());
  }
  std::fclose(f);
  // Undoes the whole open, so that filePath is empty and save refuses, rather than leaving a
  // partly read database that could be written over the file.
  if (!ok) {
    freeAll();
    open_ = 0;
    path_[0] = 0;
    header_ = QXDatabaseHeader{};
    return QX_ERR_GENERAL;
  }
  return QX_OK;
}

i32 CQXResourceDatabaseWin32::save() {
  if (!open_ || readOnly_) return QX_ERR_GENERAL;
  const u32 count = static_cast<u32>(entries_.size());
  u64 total = QX_DATABASE_HEADER_SIZE + static_cast<u64>(count) * QX_RESOURCE_ENTRY_SIZE + QX_DATABASE_GAP_SIZE;
  for (Entry& e : entries_) {
    // Everything must be in memory before the file is replaced, since the new file is built from
    // these bytes alone.
    if (load(e) != QX_OK) return QX_ERR_GENERAL;
    total += e.size;
  }
  // Offsets in the table have 32 bits. The total is summed in 64 bits so that too large a database
  // is refused here, before the 32-bit offset below could wrap.
  if (total > 0xFFFFFFFFu) return QX_ERR_GENERAL;
  header_.entryCount = static_cast<u16>(count);
  qx_db::dropInfoBlocks(header_);
  QXByteWriter out;
  out.bytes().reserve(static_cast<size_t>(total));
  QXWriteDatabaseHeader(out, header_);
  std::vector<u32> offsets(count);
  // The first resource follows the header, the table and the gap. Two resources of 5 and 7 bytes
  // start at 78 + 20 + 2 = 100 and at 105, and the file ends at 112.
  u32 offset = QX_DATABASE_HEADER_SIZE + count * QX_RESOURCE_ENTRY_SIZE + QX_DATABASE_GAP_SIZE;
  for (u32 i = 0; i < count; ++i) {
    const Entry& e = entries_[i];
    out.u32be(e.type);
    out.u16be(e.id);
    out.u32be(offset);
    offsets[i] = offset;
    offset += e.size;
  }
  out.zeros(QX_DATABASE_GAP_SIZE);
  // The data must follow in the same order as the table entries, because the offsets were added up
  // in that order.
  for (const Entry& e : entries_) out.append(e.data.get(), e.size);
  if (!HostReplaceFile(QXString(path_), out.bytes().data(), out.size())) return QX_ERR_GENERAL;
  // The new offsets are taken over only after the file was replaced; when that fails, the entries
  // still describe the old file.
  for (u32 i = 0; i < count; ++i) entries_[i].offset = offsets[i];
  return QX_OK;
}

// The contents are released even when the save fails, and only the status tells. A caller that
// wants to try again calls save itself before closing.
i32 CQXResourceDatabaseWin32::close() {
  if (!open_) {
    freeAll();
    return QX_ERR_GENERAL;
  }
  const i32 status = readOnly_ ? QX_OK : save();
  open_ = 0;
  freeAll();
  return status;
}

void CQXResourceDatabaseWin32::discard() {
  open_ = 0;
  freeAll();
}

i32 CQXResourceDatabaseWin32::deleteDatabase() {
  if (open_) {
    freeAll();
    HostDeleteFile(QXString(path_));
    open_ = 0;
    path_[0] = 0;
    header_ = QXDatabaseHeader{};
  }
  return QX_OK;
}

i32 CQXResourceDatabaseWin32::addResource(u32 type, u16 id, u32 size, const void* data) {
  if (find(type, id) || entries_.size() >= kMaxEntries) return QX_ERR_GENERAL;
  Entry e;
  e.type = type;
  e.id = id;
  e.size = size;
  // At least one byte is allocated, so that an empty resource also has a non-null pointer and
  // counts as loaded.
  e.data.reset(new (std::nothrow) u8[size ? size : 1]);
  if (!e.data) return QX_ERR_GENERAL;
  // Without source data the bytes are left unset, for the caller to fill through getResource.
  if (size && data) std::memcpy(e.data.get(), data, size);
  if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.size() + kGrowStep);
  entries_.push_back(std::move(e));
  header_.entryCount = static_cast<u16>(entries_.size());
  return QX_OK;
}

i32 CQXResourceDatabaseWin32::resizeResource(u32 type, u16 id, u32 size) {
  Entry* e = find(type, id);
  if (!e) return QX_ERR_GENERAL;
  // The old bytes are needed for the copy, so a resource not yet read is loaded first.
  const i32 status = load(*e);
  if (status != QX_OK) return status;
  std::unique_ptr<u8[]> data(new (std::nothrow) u8[size ? size : 1]);
  if (!data) return QX_ERR_GENERAL;
  std::memcpy(data.get(), e->data.get(), std::min(size, e->size));
  // Growing from 4 to 6 bytes keeps the 4 and zeros the other 2; shrinking from 6 to 4 keeps the
  // first 4.
  if (size > e->size) std::memset(data.get() + e->size, 0, size - e->size);
  // This frees the old block, so pointers obtained earlier from getResource are no longer valid. A
  // failed allocation above leaves the resource as it was.
  e->data = std::move(data);
  e->size = size;
  return QX_OK;
}

i32 CQXResourceDatabaseWin32::removeResource(u32 type, u16 id) {
  Entry* e = find(type, id);
  if (!e) return QX_ERR_GENERAL;
  entries_.erase(entries_.begin() + (e - entries_.data()));
  header_.entryCount = static_cast<u16>(entries_.size());
  return QX_OK;
}

u8* CQXResourceDatabaseWin32::getResource(u32 type, u16 id) {
  if (id == QX_NONE) return nullptr;
  Entry* e = find(type, id);
  if (!e || load(*e) != QX_OK) return nullptr;
  // The database keeps ownership. Changes made through the pointer in a writable database are
  // written by the next save; the pointer ends with a resize, removal or close, and in a read-only
  // database also with an unload.
  return e->data.get();
}

i32 CQXResourceDatabaseWin32::readResource(u32 type, u16 id, u32 maximum, void* buffer) {
  Entry* e = find(type, id);
  if (!e) return 0;
  const i32 status = load(*e);
  if (status != QX_OK) return status;
  const u32 count = std::min(e->size, maximum);
  if (count) std::memcpy(buffer, e->data.get(), count);
  return static_cast<i32>(count);
}

// The size comes from the entry, so nothing is loaded. 0 means either a missing or an empty
// resource.
u32 CQXResourceDatabaseWin32::getResourceSize(u32 type, u16 id) {
  const Entry* e = find(type, id);
  return e ? e->size : 0;
}

// Places shift down when a resource is removed, so a loop that removes as it goes should run from
// the last index to the first.
bool CQXResourceDatabaseWin32::resourceInfo(u16 index, u32& type, u16& id) const {
  if (index >= entries_.size()) return false;
  type = entries_[index].type;
  id = entries_[index].id;
  return true;
}

// Does nothing and reports failure for every resource; unloadResource is the call that can free
// data.
i32 CQXResourceDatabaseWin32::releaseResource(u32, u16) { return QX_ERR_GENERAL; }

i32 CQXResourceDatabaseWin32::loadResource(u32 type, u16 id) {
  Entry* e = find(type, id);
  return e ? load(*e) : QX_ERR_NOT_FOUND;
}

// Data is dropped only from a read-only database, which can read it again from its file; a writable
// one keeps it, so that it stays whole and can still be saved.
i32 CQXResourceDatabaseWin32::unloadResource(u32 type, u16 id) {
  Entry* e = find(type, id);
  if (!e) return QX_ERR_NOT_FOUND;
  if (readOnly_) e->data.reset();
  return QX_OK;
}

i32 CQXResourceDatabaseWin32::loadAllResources() {
  // Checked before the file is opened, because a database from openNew has no file until its first
  // save and holds all its data in memory.
  const bool allLoaded = std::all_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.data != nullptr; });
  if (allLoaded) return QX_OK;
  std::FILE* f = qx_db::openRead(path_);
  if (!f) return QX_ERR_GENERAL;
  bool ok = true;
  for (Entry& e : entries_) {
    if (!e.data && !qx_db::readData(f, e.offset, e.size, e.data)) {
      // Resources read before the failure stay loaded, so a later call only tries the rest.
      ok = false;
      break;
    }
  }
  std::fclose(f);
  return ok ? QX_OK : QX_ERR_GENERAL;
}

i32 CQXResourceDatabaseWin32::unloadAllResources() {
  if (readOnly_) {
    for (Entry& e : entries_) e.data.reset();
  }
  return QX_OK;
}

// ---- record database ----

CQXRecordDatabaseWin32::CQXRecordDatabaseWin32() : core_(std::make_unique<CQXCoreDatabaseWin32>()) {}

CQXRecordDatabaseWin32::~CQXRecordDatabaseWin32() {
  if (open_) close();
}

i32 CQXRecordDatabaseWin32::create(const QXChar* name, u32 creator, u32 type) {
  return createFile(path_, name, creator, type, kAttributesRecord);
}

// Unlike a resource database, this reads every record at once and has no read-only mode. open_ is
// set only at the very end, so a failed open leaves the object closed.
i32 CQXRecordDatabaseWin32::open(const QXChar* name, u32 creator, u32 type, u8 anyName) {
  if (open_ || !QXIsValidDatabaseName(name)) return QX_ERR_DB_NOT_FOUND;
  QXChar path[QX_DATABASE_PATH_MAX];
  u64 length = 0;
  std::FILE* f = qx_db::openFile(name, creator, type, anyName, path, header_, length);
  if (!f) return QX_ERR_DB_NOT_FOUND;
  std::copy_n(path, QX_DATABASE_PATH_MAX, path_);
  const u32 count = header_.entryCount;
  std::vector<u8> table;
  std::vector<u32> offsets(count);
  bool ok = qx_db::readTable(f, count, QX_RECORD_ENTRY_SIZE, table);
  std::vector<QXRecordEntry> entries(count);
  if (ok) {
    QXByteReader in(table);
    for (u32 i = 0; i < count; ++i) {
      offsets[i] = entries[i].offset = in.u32be();
      entries[i].attributes = in.u8v();
      // An entry is 4 bytes of offset, 1 of attributes and 3 more that are passed over here and
      // written as zeros by save.
      in.skip(QX_RECORD_ENTRY_SIZE - 5);
    }
    ok = in.ok() && qx_db::offsetsInOrder(offsets, QX_RECORD_ENTRY_SIZE, length);
  }
  records_.clear();
  for (u32 i = 0; ok && i < count; ++i) {
    Record r;
    r.attributes = entries[i].attributes;
    // As with resources, the size is not in the table and has to be worked out from the offsets
    // and the file's length.
    r.size = qx_db::entrySizeAt(offsets, i, length);
    ok = qx_db::readData(f, offsets[i], r.size, r.data);
    records_.push_back(std::move(r));
  }
  std::fclose(f);
  if (!ok) {
    records_.clear();
    path_[0] = 0;
    header_ = QXDatabaseHeader{};
    return QX_ERR_GENERAL;
  }
  open_ = 1;
  return QX_OK;
}

i32 CQXRecordDatabaseWin32::save() {
  if (!open_) return QX_ERR_GENERAL;
  const u32 count = static_cast<u32>(records_.size());
  u64 total = QX_DATABASE_HEADER_SIZE + static_cast<u64>(count) * QX_RECORD_ENTRY_SIZE + QX_DATABASE_GAP_SIZE;
  for (const Record& r : records_) total += r.size;
  if (total > 0xFFFFFFFFu) return QX_ERR_GENERAL;
  header_.entryCount = static_cast<u16>(count);
  qx_db::dropInfoBlocks(header_);
  QXByteWriter out;
  out.bytes().reserve(static_cast<size_t>(total));
  QXWriteDatabaseHeader(out, header_);
  // Two records start their data at 78 + 16 + 2 = 96.
  u32 offset = QX_DATABASE_HEADER_SIZE + count * QX_RECORD_ENTRY_SIZE + QX_DATABASE_GAP_SIZE;
  for (const Record& r : records_) {
    out.u32be(offset);
    out.u8v(r.attributes);
    out.zeros(QX_RECORD_ENTRY_SIZE - 5);
    offset += r.size;
  }
  out.zeros(QX_DATABASE_GAP_SIZE);
  for (const Record& r : records_) out.append(r.data.get(), r.size);
  return HostReplaceFile(QXString(path_), out.bytes().data(), out.size()) ? QX_OK : QX_ERR_GENERAL;
}

// The records are dropped whatever the save answered, and closing an object that is not open
// reports failure.
i32 CQXRecordDatabaseWin32::close() {
  i32 status = QX_ERR_GENERAL;
  if (open_) {
    status = save();
    open_ = 0;
  }
  records_.clear();
  return status;
}

i32 CQXRecordDatabaseWin32::deleteDatabase() {
  if (open_) {
    HostDeleteFile(QXString(path_));
    open_ = 0;
    path_[0] = 0;
    header_ = QXDatabaseHeader{};
  }
  records_.clear();
  return QX_OK;
}

u16 CQXRecordDatabaseWin32::getRecordCount() { return header_.entryCount; }

u8* CQXRecordDatabaseWin32::getRecord(u16 index) {
  return index < records_.size() ? records_[index].data.get() : nullptr;
}

u32 CQXRecordDatabaseWin32::getRecordSize(u16 index) { return index < records_.size() ? records_[index].size : 0; }

u8* CQXRecordDatabaseWin32::newRecord(u32 size, u16* outIndex) {
  if (records_.size() >= kMaxEntries) return nullptr;
  Record r;
  r.size = size;
  // The trailing parentheses zero the new bytes, and the minimum of one byte gives an empty record
  // a non-null pointer.
  r.data.reset(new (std::nothrow) u8[size ? size : 1]());
  if (!r.data) return nullptr;
  if (outIndex) *outIndex = static_cast<u16>(records_.size());
  records_.push_back(std::move(r));
  header_.entryCount = static_cast<u16>(records_.size());
  // Each record has its own block, so this pointer stays valid while further records are added,
  // until the database is closed or deleted.
  return records_.back().data.get();
}

// Records stay in memory as long as the database is open, so there is nothing to release.
i32 CQXRecordDatabaseWin32::releaseRecord(void*) { return QX_OK; }

// The caller owns the new object and deletes it; deleting it while open closes it first.
CQXResourceDatabase* QXNewResourceDatabase() { return new (std::nothrow) CQXResourceDatabaseWin32; }
CQXRecordDatabase* QXNewRecordDatabase() { return new (std::nothrow) CQXRecordDatabaseWin32; }
