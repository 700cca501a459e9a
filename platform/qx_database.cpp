#include "platform/qx_database.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>

#include "base/qx_bytes.h"
#include "base/qx_status.h"
#include "host/host_files.h"
#include "host/host_message_box.h"
#include "host/host_registry.h"
#include "platform/qx_shell.h"

namespace {

constexpr u16 kGrowStep = 40;
constexpr u16 kGapSize = 2;
constexpr u16 kAttributesResource = 9;
constexpr u16 kAttributesRecord = 8;
constexpr u32 kMaxEntries = 0xFFFF;
constexpr size_t kRegistryValueUnits = 128;

QXChar foldCase(QXChar c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<QXChar>(c + 0x20);
  return c;
}

bool sameNameNoCase(const QXChar* a, const QXChar* b, size_t limit) {
  for (size_t i = 0; i < limit; ++i) {
    if (foldCase(a[i]) != foldCase(b[i])) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

size_t textLength(const QXChar* text, size_t limit) {
  size_t n = 0;
  while (n < limit && text[n] != 0) ++n;
  return n;
}

void copyPath(QXChar* out, const QXString& path) {
  const size_t n = std::min<size_t>(path.size(), QX_DATABASE_PATH_MAX - 1);
  std::copy_n(path.data(), n, out);
  out[n] = 0;
}

bool isSeparator(QXChar c) { return c == u'\\' || c == u'/'; }

std::FILE* openRead(const QXChar* path) { return HostFileOpen(QXString(path), "rb"); }

bool readExactly(std::FILE* f, void* out, size_t count) { return std::fread(out, 1, count, f) == count; }

// The length of an open file, leaving its position where it was.
bool fileLength(std::FILE* f, u64& length) {
  const long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return false;
  const long end = std::ftell(f);
  if (end < 0 || std::fseek(f, here, SEEK_SET) != 0) return false;
  length = static_cast<u64>(end);
  return true;
}

// A foreign database's app-info and sort-info blocks are not kept when it is written again: their
// offsets go with them, so that the header never points past or into what is written.
void dropInfoBlocks(QXDatabaseHeader& h) {
  h.appInfoId = 0;
  h.sortInfoId = 0;
}

void encodeHeader(QXByteWriter& out, const QXDatabaseHeader& h) {
  const size_t nameLength = textLength(h.name, 32);
  for (size_t i = 0; i < nameLength; ++i) out.u8v(static_cast<u8>(h.name[i]));
  out.zeros(32 - nameLength);
  out.u16be(h.attributes);
  out.u16be(h.version);
  out.u32be(h.creationDate);
  out.u32be(h.modificationDate);
  out.u32be(h.backupDate);
  out.u32be(h.modificationNumber);
  out.u32be(h.appInfoId);
  out.u32be(h.sortInfoId);
  out.u32be(h.type);
  out.u32be(h.creator);
  out.u32be(h.uniqueIdSeed);
  out.u32be(h.nextRecordListId);
  out.u16be(h.entryCount);
}

// False, with the header cleared, when the bytes are shorter than a header.
bool decodeHeader(std::span<const u8> raw, QXDatabaseHeader& h) {
  QXByteReader in(raw);
  h = QXDatabaseHeader{};
  for (size_t i = 0; i < 32; ++i) h.name[i] = in.u8v();
  h.attributes = in.u16be();
  h.version = in.u16be();
  h.creationDate = in.u32be();
  h.modificationDate = in.u32be();
  h.backupDate = in.u32be();
  h.modificationNumber = in.u32be();
  h.appInfoId = in.u32be();
  h.sortInfoId = in.u32be();
  h.type = in.u32be();
  h.creator = in.u32be();
  h.uniqueIdSeed = in.u32be();
  h.nextRecordListId = in.u32be();
  h.entryCount = in.u16be();
  if (!in.ok()) h = QXDatabaseHeader{};
  return in.ok();
}

// Reads the header at the file's start; false when the file is shorter than one.
bool readHeader(std::FILE* f, QXDatabaseHeader& h) {
  u8 raw[QX_DATABASE_HEADER_SIZE];
  return readExactly(f, raw, sizeof raw) && decodeHeader(raw, h);
}

// The header of an empty database of that name, type, creator and attributes.
QXDatabaseHeader emptyHeader(const QXChar* name, u32 creator, u32 type, u16 attributes) {
  QXDatabaseHeader h;
  std::copy_n(name, textLength(name, QX_DATABASE_NAME_MAX), h.name);
  h.attributes = attributes;
  h.version = 1;
  h.type = type;
  h.creator = creator;
  return h;
}

// An empty database as it is stored: the header and the gap.
std::vector<u8> emptyDatabaseBytes(const QXChar* name, u32 creator, u32 type, u16 attributes) {
  QXByteWriter out;
  encodeHeader(out, emptyHeader(name, creator, type, attributes));
  out.zeros(kGapSize);
  return out.bytes();
}

// Where a new database of that name goes: only into the save folder (made when missing), so that
// without one nothing is written wherever the process runs, and never over a file already there.
bool newDatabasePath(QXChar* path, const QXChar* name) {
  return QXIsValidDatabaseName(name) && QXBuildDatabasePath(path, name, 1, 0, 1) && !HostFileExists(path);
}

// Writes an empty database of that name, type, creator and attributes.
i32 createFile(QXChar* path, const QXChar* name, u32 creator, u32 type, u16 attributes) {
  if (!newDatabasePath(path, name)) return QX_ERR_GENERAL;
  const std::vector<u8> bytes = emptyDatabaseBytes(name, creator, type, attributes);
  return HostReplaceFile(QXString(path), bytes.data(), bytes.size()) ? QX_OK : QX_ERR_GENERAL;
}

// Finds and opens the file of a database along the search locations, as open's search describes.
std::FILE* findFile(const QXChar* name, u32 creator, u32 type, u8 anyName, QXChar* path) {
  for (i16 location = 0; location < QX_DATABASE_LOCATIONS; ++location) {
    if (!QXBuildDatabasePath(path, name, 1, location, 0)) continue;
    std::FILE* f = openRead(path);
    if (!f) continue;
    QXDatabaseHeader h;
    if (readHeader(f, h) && h.type == type && h.creator == creator && (anyName || sameNameNoCase(h.name, name, 32))) {
      return f;
    }
    std::fclose(f);
  }
  return nullptr;
}

// Finds the file as findFile does and reads its header and length; none (header cleared) when the
// database is not there or its header cannot be read.
std::FILE* openFile(const QXChar* name, u32 creator, u32 type, u8 anyName, QXChar* path,
                    QXDatabaseHeader& header, u64& length) {
  header = QXDatabaseHeader{};
  std::FILE* f = findFile(name, creator, type, anyName, path);
  if (!f) return nullptr;
  if (std::fseek(f, 0, SEEK_SET) != 0 || !readHeader(f, header) || !fileLength(f, length)) {
    header = QXDatabaseHeader{};
    std::fclose(f);
    return nullptr;
  }
  return f;
}

// Reads an entry table of count entries of entrySize bytes and the gap after it.
bool readTable(std::FILE* f, u32 count, u32 entrySize, std::vector<u8>& table) {
  table.resize(static_cast<size_t>(count) * entrySize);
  if (!table.empty() && !readExactly(f, table.data(), table.size())) return false;
  u8 gap[kGapSize];
  readExactly(f, gap, sizeof gap);  // the gap holds nothing; a file that ends before it is still whole
  return true;
}

// Offsets must lie in order within the file after the table, so that every size is the distance to the
// next offset and never wraps.
bool offsetsInOrder(const std::vector<u32>& offsets, u32 entrySize, u64 length) {
  u64 previous = QX_DATABASE_HEADER_SIZE + static_cast<u64>(offsets.size()) * entrySize;
  for (u32 offset : offsets) {
    if (offset < previous || offset > length) return false;
    previous = offset;
  }
  return true;
}

u32 entrySizeAt(const std::vector<u32>& offsets, size_t i, u64 length) {
  const u64 end = i + 1 < offsets.size() ? offsets[i + 1] : length;
  return static_cast<u32>(end - offsets[i]);
}

// One resource entry as its table holds it.
struct QXResourceEntry {
  u32 type = 0;
  u16 id = 0;
  u32 offset = 0;
};

// One record entry as its table holds it; the unique id is not read.
struct QXRecordEntry {
  u32 offset = 0;
  u8 attributes = 0;
};

// Decodes a resource entry table of count entries; false when it is short or its offsets are not in
// order within a file of that length.
bool decodeResourceTable(std::span<const u8> table, u32 count, u64 length, std::vector<QXResourceEntry>& out) {
  QXByteReader in(table);
  out.assign(count, QXResourceEntry{});
  std::vector<u32> offsets(count);
  for (u32 i = 0; i < count; ++i) {
    out[i].type = in.u32be();
    out[i].id = in.u16be();
    offsets[i] = out[i].offset = in.u32be();
  }
  return in.ok() && offsetsInOrder(offsets, QX_RESOURCE_ENTRY_SIZE, length);
}

// Where the writer puts the first record of a table of that many entries.
u64 firstRecordAt(u64 count) { return QX_DATABASE_HEADER_SIZE + count * QX_RESOURCE_ENTRY_SIZE + kGapSize; }

// The entries of a writable database whose table is damaged, read as far as they can be, each bounded
// by the file. The writer keeps the records in table order right after the table and its gap, so the
// first record's place tells a count that contradicts it. The longest run of offsets that never goes
// back stands, each of its records up to the next; an entry off that run before all of them starts
// where the writer puts the first record, and one after them is empty (its bytes end the record
// before it). False when the table cannot be read at all.
bool placeDamagedEntries(std::FILE* f, u32 count, u64 length, std::vector<QXResourceEntry>& entries,
                         std::vector<u32>& sizes) {
  const u64 fits = (length - QX_DATABASE_HEADER_SIZE) / QX_RESOURCE_ENTRY_SIZE;
  const u64 base = firstRecordAt(0);
  u64 n = std::min<u64>(count, fits);
  u8 first[QX_RESOURCE_ENTRY_SIZE];
  if (fits > 0 && std::fseek(f, QX_DATABASE_HEADER_SIZE, SEEK_SET) == 0 && readExactly(f, first, sizeof first)) {
    const u64 start = QXLoadU32be(first + 6);
    const u64 implied = start > base && (start - base) % QX_RESOURCE_ENTRY_SIZE == 0 ? (start - base) / QX_RESOURCE_ENTRY_SIZE : 0;
    if (start != firstRecordAt(count) && implied > 0 && implied <= fits) n = implied;
  }
  std::vector<u8> table(static_cast<size_t>(n) * QX_RESOURCE_ENTRY_SIZE);
  if (std::fseek(f, QX_DATABASE_HEADER_SIZE, SEEK_SET) != 0 || (!table.empty() && !readExactly(f, table.data(), table.size()))) {
    return false;
  }
  QXByteReader in(table);
  entries.assign(static_cast<size_t>(n), QXResourceEntry{});
  for (QXResourceEntry& e : entries) {
    e.type = in.u32be();
    e.id = in.u16be();
    e.offset = in.u32be();
  }
  // The longest run that never goes back, as the last entry of each run length and each entry's
  // predecessor in its run.
  const u64 tableEnd = QX_DATABASE_HEADER_SIZE + n * QX_RESOURCE_ENTRY_SIZE;
  std::vector<size_t> tails, before(entries.size(), SIZE_MAX);
  for (size_t i = 0; i < entries.size(); ++i) {
    const u32 offset = entries[i].offset;
    if (offset < tableEnd || offset > length) continue;
    auto it = std::upper_bound(tails.begin(), tails.end(), offset, [&](u32 v, size_t t) { return v < entries[t].offset; });
    if (it != tails.begin()) before[i] = *(it - 1);
    if (it == tails.end()) tails.push_back(i);
    else *it = i;
  }
  std::vector<bool> stands(entries.size(), false);
  for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = before[i]) stands[i] = true;
  sizes.assign(entries.size(), 0);
  bool beforeAll = true;
  for (size_t i = 0; i < entries.size(); ++i) {
    u64 next = length;
    for (size_t j = i + 1; j < entries.size(); ++j) {
      if (stands[j]) {
        next = entries[j].offset;
        break;
      }
    }
    if (!stands[i]) entries[i].offset = static_cast<u32>(beforeAll ? std::min(firstRecordAt(n), next) : next);
    sizes[i] = static_cast<u32>(next - entries[i].offset);
    beforeAll = beforeAll && !stands[i];
  }
  return true;
}

bool readData(std::FILE* f, u32 offset, u32 size, std::unique_ptr<u8[]>& out) {
  std::unique_ptr<u8[]> data(new (std::nothrow) u8[size ? size : 1]);
  if (!data) return false;
  if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0 || !readExactly(f, data.get(), size)) return false;
  out = std::move(data);
  return true;
}

}  // namespace

QXString QXDatabaseSavePath(const QXChar* name) {
  QXChar path[QX_DATABASE_PATH_MAX];
  if (!QXIsValidDatabaseName(name) || !QXBuildDatabasePath(path, name, 1, 0, 0)) return {};
  return path;
}

QXString QXDatabaseFileInSaveFolder(const QXChar* name) {
  const QXString path = QXDatabaseSavePath(name);
  return !path.empty() && HostFileExists(path) ? path : QXString();
}

QXString QXKeepDamagedFile(const QXString& path, bool move, const std::string& what, const std::string& problem,
                           const std::string& then, const std::string& otherwise, bool sayRefusal) {
  const QXString kept = move ? HostMoveAside(path, u".damaged") : HostCopyAside(path, u".damaged");
  const std::string said = what + " " + HostNativePath(path) + " " + problem;
  if (kept.empty()) {
    if (!sayRefusal) return kept;
    HostReportProblem(said + " and could not be kept aside (" + HostLastFileError() + ")" + otherwise);
  } else {
    HostReportProblem(said + "; it is kept as " + HostNativePath(kept) + then);
  }
  return kept;
}

bool QXIsEmptyResourceDatabase(const QXString& path, const QXChar* name, u32 creator, u32 type) {
  std::vector<u8> bytes;
  return HostReadFile(path, bytes) && bytes == emptyDatabaseBytes(name, creator, type, kAttributesResource);
}

QXMendResult QXMendDatabaseHeader(const QXChar* name, u32 creator, u32 type, const std::string& what) {
  const QXString path = QXDatabaseFileInSaveFolder(name);
  std::vector<u8> bytes;
  QXDatabaseHeader h;
  if (path.empty() || !HostReadFile(path, bytes) || !decodeHeader(bytes, h)) return QX_MEND_UNREADABLE;
  if (h.type == type && h.creator == creator && sameNameNoCase(h.name, name, 32)) return QX_MEND_WHOLE;
  const u64 tableEnd = QX_DATABASE_HEADER_SIZE + static_cast<u64>(h.entryCount) * QX_RESOURCE_ENTRY_SIZE;
  if (tableEnd > bytes.size()) return QX_MEND_UNREADABLE;
  const std::span<const u8> table(bytes.data() + QX_DATABASE_HEADER_SIZE, tableEnd - QX_DATABASE_HEADER_SIZE);
  std::vector<QXResourceEntry> entries;
  if (!decodeResourceTable(table, h.entryCount, bytes.size(), entries)) return QX_MEND_UNREADABLE;
  std::fill(std::begin(h.name), std::end(h.name), 0);
  std::copy_n(name, textLength(name, QX_DATABASE_NAME_MAX), h.name);
  h.type = type;
  h.creator = creator;
  QXByteWriter header;
  encodeHeader(header, h);
  std::copy(header.bytes().begin(), header.bytes().end(), bytes.begin());
  if (QXKeepDamagedFile(path, false, what, "has a damaged header", "; the header is mended",
                        "; it is left as it is").empty()) {
    return QX_MEND_NOT_KEPT;
  }
  if (!HostReplaceFile(path, bytes.data(), bytes.size())) {
    HostReportProblem(what + " " + HostNativePath(path) + " could not be mended (" + HostLastFileError() +
                      "); it is left as it is");
    return QX_MEND_NOT_KEPT;
  }
  return QX_MEND_MENDED;
}

std::string QXWhyUnreadable(const QXString& path) {
  std::vector<u8> bytes;
  return HostReadFile(path, bytes) ? "what it holds is damaged" : HostLastFileError();
}

std::string QXLastFileError() { return HostLastFileError(); }

QXFileProblem QXLastFileProblem() {
  switch (HostLastFileErrno()) {
    case EACCES:
    case EPERM:
    case EROFS: return QX_FILE_READ_ONLY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return QX_FILE_FULL;
    case ENOENT:
    case ENOTDIR: return QX_FILE_NO_FOLDER;
    default: return QX_FILE_OTHER;
  }
}

std::vector<QXString> QXListSaveFolder(const QXChar* pattern) {
  QXChar path[QX_DATABASE_PATH_MAX];
  if (!QXBuildDatabasePath(path, u"", 0, 0, 0)) return {};
  QXString folder(path);
  if (!folder.empty()) folder.pop_back();
  std::vector<QXString> names = HostListFiles(folder, QXString(pattern) + u".pdb");
  for (QXString& name : names) name.resize(name.size() - 4);
  return names;
}

bool QXIsValidDatabaseName(const QXChar* name) {
  if (!name || name[0] == 0) return false;
  size_t n = 0;
  for (; name[n] != 0; ++n) {
    const QXChar c = name[n];
    if (n >= QX_DATABASE_NAME_MAX || c < 0x20 || c == 0x7F || isSeparator(c)) return false;
    if (c == u'.' && name[n + 1] == u'.') return false;
  }
  return true;
}

i32 QXCreatePath(const QXChar* path) {
  const QXString whole(path);
  if (whole.size() < 4) return QX_ERR_GENERAL;
  for (size_t i = 1; i < whole.size(); ++i) {
    if (isSeparator(whole[i])) HostCreateDirectory(whole.substr(0, i));
  }
  return HostCreateDirectory(whole) ? QX_OK : QX_ERR_GENERAL;
}

QXChar* QXBuildDatabasePath(QXChar* out, const QXChar* name, u8 withExtension, i16 location, u8 createFolder) {
  QXString folder;
  if (location == QX_LOCATION_CURRENT) {
    folder = u".";
  } else if (location >= 0 && location < QX_LOCATION_CURRENT) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, QXGetShellState().keyTextA, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
      return nullptr;
    }
    QXString valueName = location == 0 ? u"SaveDir" : location == 1 ? u"InstallDir" : u"SaveDir";
    if (location >= 2) valueName += static_cast<QXChar>(u'0' + (location - 2));
    QXChar value[kRegistryValueUnits] = {};
    DWORD size = sizeof value;
    DWORD type = 0;
    const LONG result = RegQueryValueEx(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    value[kRegistryValueUnits - 1] = 0;
    // An empty folder would name the file system's root here.
    if (result != ERROR_SUCCESS || type != REG_SZ || value[0] == 0) return nullptr;
    folder = value;
  } else {
    return nullptr;
  }
  if (createFolder) QXCreatePath(folder.c_str());
  QXString path = folder + u"\\" + name;
  if (withExtension) path += u".pdb";
  if (path.size() >= QX_DATABASE_PATH_MAX) return nullptr;
  copyPath(out, path);
  return out;
}

// ---- core object ----

CQXCoreDatabaseWin32::~CQXCoreDatabaseWin32() = default;

i32 CQXCoreDatabaseWin32::findDatabase(u32 creator, u32 type, u8 restart, QXChar* outName) {
  if (restart || location_ > QX_DATABASE_LOCATIONS) {
    location_ = 0;
    searchPending_ = false;
  }
  while (location_ < QX_DATABASE_LOCATIONS) {
    if (!searchPending_) {
      searchFiles_.clear();
      searchNext_ = 0;
      if (QXBuildDatabasePath(path_, u"*", 1, location_, 0)) {
        QXString pattern(path_);
        const size_t cut = pattern.rfind(u'\\');
        searchFiles_ = HostListFiles(pattern.substr(0, cut), pattern.substr(cut + 1));
      }
      searchPending_ = true;
    }
    while (searchNext_ < searchFiles_.size()) {
      const QXString& file = searchFiles_[searchNext_++];
      if (!QXBuildDatabasePath(path_, u"", 0, location_, 0)) break;
      const QXString path = QXString(path_) + file;
      std::FILE* f = HostFileOpen(path, "rb");
      if (!f) continue;
      QXDatabaseHeader h;
      const bool match = readHeader(f, h) && h.creator == creator && h.type == type;
      std::fclose(f);
      if (!match) continue;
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

i32 CQXCoreDatabaseWin32::putBytes(u8* buffer, const u8* source, u32 offset, u16 count) {
  std::memcpy(buffer + offset, source, count);
  return QX_OK;
}

i32 CQXCoreDatabaseWin32::putString(u8* buffer, const QXChar* source, u32 offset, u16 count) {
  for (u16 i = 0; i < count; ++i) buffer[offset + i] = static_cast<u8>(source[i]);
  return QX_OK;
}

i32 CQXCoreDatabaseWin32::getBytes(u8* destination, const u8* buffer, u32 offset, u16 count) {
  std::memcpy(destination, buffer + offset, count);
  return QX_OK;
}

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

i32 CQXCoreDatabaseWin32::putUInt64(u8* buffer, u32 offset, u64 value) {
  putUInt32(buffer, offset, static_cast<u32>(value >> 32));
  return putUInt32(buffer, offset + 4, static_cast<u32>(value));
}

u64 CQXCoreDatabaseWin32::getUInt64(const u8* buffer, u32 offset) {
  return (static_cast<u64>(getUInt32(buffer, offset)) << 32) | getUInt32(buffer, offset + 4);
}

// ---- resource database ----

CQXResourceDatabaseWin32::CQXResourceDatabaseWin32() : core_(std::make_unique<CQXCoreDatabaseWin32>()) {}

CQXResourceDatabaseWin32::~CQXResourceDatabaseWin32() {
  if (open_) close();
}

CQXResourceDatabaseWin32::Entry* CQXResourceDatabaseWin32::find(u32 type, u16 id) {
  for (Entry& e : entries_) {
    if (e.type == type && e.id == id) return &e;
  }
  return nullptr;
}

i32 CQXResourceDatabaseWin32::load(Entry& entry) {
  if (entry.data) return QX_OK;
  std::FILE* f = openRead(path_);
  if (!f) return QX_ERR_GENERAL;
  const bool ok = readData(f, entry.offset, entry.size, entry.data);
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

i32 CQXResourceDatabaseWin32::openNew(const QXChar* name, u32 creator, u32 type) {
  if (open_ || !newDatabasePath(path_, name)) return QX_ERR_GENERAL;
  header_ = emptyHeader(name, creator, type, kAttributesResource);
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
  QXChar path[QX_DATABASE_PATH_MAX];
  u64 length = 0;
  std::FILE* f = openFile(name, creator, type, anyName, path, header_, length);
  if (!f) return QX_ERR_DB_NOT_FOUND;
  std::copy_n(path, QX_DATABASE_PATH_MAX, path_);
  open_ = 1;

  const u32 count = header_.entryCount;
  std::vector<u8> table;
  std::vector<QXResourceEntry> parsed;
  std::vector<u32> sizes;
  bool ok = readTable(f, count, QX_RESOURCE_ENTRY_SIZE, table) && decodeResourceTable(table, count, length, parsed) &&
            (count == 0 ? length <= firstRecordAt(0) : parsed[0].offset == firstRecordAt(count));
  // The writer puts the first record right after the table and its gap: a table that does not read, has
  // its first record elsewhere or lists nothing before more bytes is damaged. A file of the game's own data (writable) is read around
  // the damage; the game's packs (read only) are refused.
  tableDamaged_ = !ok && !readOnly_;
  if (tableDamaged_) ok = placeDamagedEntries(f, count, length, parsed, sizes);
  if (ok) {
    entries_.clear();
    entries_.reserve(parsed.size() + kGrowStep);
    for (size_t i = 0; i < parsed.size(); ++i) {
      Entry e;
      e.type = parsed[i].type;
      e.id = parsed[i].id;
      e.offset = parsed[i].offset;
      e.size = sizes.empty() ? static_cast<u32>((i + 1 < parsed.size() ? parsed[i + 1].offset : length) - e.offset) : sizes[i];
      if (!readOnly_ && !readData(f, e.offset, e.size, e.data)) {
        ok = false;
        break;
      }
      entries_.push_back(std::move(e));
    }
    // Of two entries of one type and id only the first is ever found: a table that holds such a pair
    // is damaged too, and the file's own data keeps the first alone, so that its next save is whole.
    for (size_t i = 0; !readOnly_ && i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      if (find(e.type, e.id) == &e) continue;
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i--));
      tableDamaged_ = true;
    }
    header_.entryCount = static_cast<u16>(entries_.size());
  }
  std::fclose(f);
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
  u64 total = QX_DATABASE_HEADER_SIZE + static_cast<u64>(count) * QX_RESOURCE_ENTRY_SIZE + kGapSize;
  for (Entry& e : entries_) {
    if (load(e) != QX_OK) return QX_ERR_GENERAL;
    total += e.size;
  }
  if (total > 0xFFFFFFFFu) return QX_ERR_GENERAL;
  header_.entryCount = static_cast<u16>(count);
  dropInfoBlocks(header_);
  QXByteWriter out;
  out.bytes().reserve(static_cast<size_t>(total));
  encodeHeader(out, header_);
  std::vector<u32> offsets(count);
  u32 offset = QX_DATABASE_HEADER_SIZE + count * QX_RESOURCE_ENTRY_SIZE + kGapSize;
  for (u32 i = 0; i < count; ++i) {
    const Entry& e = entries_[i];
    out.u32be(e.type);
    out.u16be(e.id);
    out.u32be(offset);
    offsets[i] = offset;
    offset += e.size;
  }
  out.zeros(kGapSize);
  for (const Entry& e : entries_) out.append(e.data.get(), e.size);
  if (!HostReplaceFile(QXString(path_), out.bytes().data(), out.size())) return QX_ERR_GENERAL;
  for (u32 i = 0; i < count; ++i) entries_[i].offset = offsets[i];
  return QX_OK;
}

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
  e.data.reset(new (std::nothrow) u8[size ? size : 1]);
  if (!e.data) return QX_ERR_GENERAL;
  if (size && data) std::memcpy(e.data.get(), data, size);
  if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.size() + kGrowStep);
  entries_.push_back(std::move(e));
  header_.entryCount = static_cast<u16>(entries_.size());
  return QX_OK;
}

i32 CQXResourceDatabaseWin32::resizeResource(u32 type, u16 id, u32 size) {
  Entry* e = find(type, id);
  if (!e) return QX_ERR_GENERAL;
  const i32 status = load(*e);
  if (status != QX_OK) return status;
  std::unique_ptr<u8[]> data(new (std::nothrow) u8[size ? size : 1]);
  if (!data) return QX_ERR_GENERAL;
  std::memcpy(data.get(), e->data.get(), std::min(size, e->size));
  if (size > e->size) std::memset(data.get() + e->size, 0, size - e->size);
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

u32 CQXResourceDatabaseWin32::getResourceSize(u32 type, u16 id) {
  const Entry* e = find(type, id);
  return e ? e->size : 0;
}

bool CQXResourceDatabaseWin32::resourceInfo(u16 index, u32& type, u16& id) const {
  if (index >= entries_.size()) return false;
  type = entries_[index].type;
  id = entries_[index].id;
  return true;
}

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
  const bool allLoaded = std::all_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.data != nullptr; });
  if (allLoaded) return QX_OK;
  std::FILE* f = openRead(path_);
  if (!f) return QX_ERR_GENERAL;
  bool ok = true;
  for (Entry& e : entries_) {
    if (!e.data && !readData(f, e.offset, e.size, e.data)) {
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

i32 CQXRecordDatabaseWin32::open(const QXChar* name, u32 creator, u32 type, u8 anyName) {
  if (open_ || !QXIsValidDatabaseName(name)) return QX_ERR_DB_NOT_FOUND;
  QXChar path[QX_DATABASE_PATH_MAX];
  u64 length = 0;
  std::FILE* f = openFile(name, creator, type, anyName, path, header_, length);
  if (!f) return QX_ERR_DB_NOT_FOUND;
  std::copy_n(path, QX_DATABASE_PATH_MAX, path_);
  const u32 count = header_.entryCount;
  std::vector<u8> table;
  std::vector<u32> offsets(count);
  bool ok = readTable(f, count, QX_RECORD_ENTRY_SIZE, table);
  std::vector<QXRecordEntry> entries(count);
  if (ok) {
    QXByteReader in(table);
    for (u32 i = 0; i < count; ++i) {
      offsets[i] = entries[i].offset = in.u32be();
      entries[i].attributes = in.u8v();
      in.skip(QX_RECORD_ENTRY_SIZE - 5);
    }
    ok = in.ok() && offsetsInOrder(offsets, QX_RECORD_ENTRY_SIZE, length);
  }
  records_.clear();
  for (u32 i = 0; ok && i < count; ++i) {
    Record r;
    r.attributes = entries[i].attributes;
    r.size = entrySizeAt(offsets, i, length);
    ok = readData(f, offsets[i], r.size, r.data);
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
  u64 total = QX_DATABASE_HEADER_SIZE + static_cast<u64>(count) * QX_RECORD_ENTRY_SIZE + kGapSize;
  for (const Record& r : records_) total += r.size;
  if (total > 0xFFFFFFFFu) return QX_ERR_GENERAL;
  header_.entryCount = static_cast<u16>(count);
  dropInfoBlocks(header_);
  QXByteWriter out;
  out.bytes().reserve(static_cast<size_t>(total));
  encodeHeader(out, header_);
  u32 offset = QX_DATABASE_HEADER_SIZE + count * QX_RECORD_ENTRY_SIZE + kGapSize;
  for (const Record& r : records_) {
    out.u32be(offset);
    out.u8v(r.attributes);
    out.zeros(QX_RECORD_ENTRY_SIZE - 5);
    offset += r.size;
  }
  out.zeros(kGapSize);
  for (const Record& r : records_) out.append(r.data.get(), r.size);
  return HostReplaceFile(QXString(path_), out.bytes().data(), out.size()) ? QX_OK : QX_ERR_GENERAL;
}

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
  r.data.reset(new (std::nothrow) u8[size ? size : 1]());
  if (!r.data) return nullptr;
  if (outIndex) *outIndex = static_cast<u16>(records_.size());
  records_.push_back(std::move(r));
  header_.entryCount = static_cast<u16>(records_.size());
  return records_.back().data.get();
}

i32 CQXRecordDatabaseWin32::releaseRecord(void*) { return QX_OK; }

CQXResourceDatabase* QXNewResourceDatabase() { return new (std::nothrow) CQXResourceDatabaseWin32; }
CQXRecordDatabase* QXNewRecordDatabase() { return new (std::nothrow) CQXRecordDatabaseWin32; }
