// The database file format: the header, the entry table and the records, read around a damaged table,
// and the files the game cannot use kept aside or mended.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <new>
#include <span>

#include "base/qx_bytes.h"
#include "host/host_files.h"
#include "host/host_message_box.h"
#include "platform/qx_database.h"
#include "platform/qx_database_local.h"

namespace qx_db {

namespace {

QXChar foldCase(QXChar c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<QXChar>(c + 0x20);
  return c;
}

}  // namespace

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

constexpr size_t headerSize() {
  const QXDatabaseHeader h;
  size_t size = std::size(h.name);
  QXEachDatabaseHeaderField(h, [&](const auto& field) { size += sizeof field; });
  return size;
}
static_assert(headerSize() == QX_DATABASE_HEADER_SIZE);

// False, with the header cleared, when the bytes are shorter than a header.
bool decodeHeader(std::span<const u8> raw, QXDatabaseHeader& h) {
  QXByteReader in(raw);
  h = QXDatabaseHeader{};
  for (QXChar& c : h.name) c = in.u8v();
  QXEachDatabaseHeaderField(h, [&](auto& field) {
    if constexpr (sizeof field == 2) field = in.u16be();
    else field = in.u32be();
  });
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
  QXWriteDatabaseHeader(out, emptyHeader(name, creator, type, attributes));
  out.zeros(QX_DATABASE_GAP_SIZE);
  return out.bytes();
}
// Reads an entry table of count entries of entrySize bytes and the gap after it.
bool readTable(std::FILE* f, u32 count, u32 entrySize, std::vector<u8>& table) {
  table.resize(static_cast<size_t>(count) * entrySize);
  if (!table.empty() && !readExactly(f, table.data(), table.size())) return false;
  u8 gap[QX_DATABASE_GAP_SIZE];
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
u64 firstRecordAt(u64 count) { return QX_DATABASE_HEADER_SIZE + count * QX_RESOURCE_ENTRY_SIZE + QX_DATABASE_GAP_SIZE; }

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

}  // namespace qx_db

void QXWriteDatabaseHeader(QXByteWriter& out, const QXDatabaseHeader& h) {
  const size_t nameLength = qx_db::textLength(h.name, std::size(h.name));
  for (size_t i = 0; i < nameLength; ++i) out.u8v(static_cast<u8>(h.name[i]));
  out.zeros(std::size(h.name) - nameLength);
  QXEachDatabaseHeaderField(h, [&](const auto& field) {
    if constexpr (sizeof field == 2) out.u16be(field);
    else out.u32be(field);
  });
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
  return HostReadFile(path, bytes) && bytes == qx_db::emptyDatabaseBytes(name, creator, type, kAttributesResource);
}

QXMendResult QXMendDatabaseHeader(const QXChar* name, u32 creator, u32 type, const std::string& what) {
  const QXString path = QXDatabaseFileInSaveFolder(name);
  std::vector<u8> bytes;
  QXDatabaseHeader h;
  if (path.empty() || !HostReadFile(path, bytes) || !qx_db::decodeHeader(bytes, h)) return QX_MEND_UNREADABLE;
  if (h.type == type && h.creator == creator && qx_db::sameNameNoCase(h.name, name, 32)) return QX_MEND_WHOLE;
  const u64 tableEnd = QX_DATABASE_HEADER_SIZE + static_cast<u64>(h.entryCount) * QX_RESOURCE_ENTRY_SIZE;
  if (tableEnd > bytes.size()) return QX_MEND_UNREADABLE;
  const std::span<const u8> table(bytes.data() + QX_DATABASE_HEADER_SIZE, tableEnd - QX_DATABASE_HEADER_SIZE);
  std::vector<QXResourceEntry> entries;
  if (!qx_db::decodeResourceTable(table, h.entryCount, bytes.size(), entries)) return QX_MEND_UNREADABLE;
  std::fill(std::begin(h.name), std::end(h.name), 0);
  std::copy_n(name, qx_db::textLength(name, QX_DATABASE_NAME_MAX), h.name);
  h.type = type;
  h.creator = creator;
  QXByteWriter header;
  QXWriteDatabaseHeader(header, h);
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

bool QXReadFile(const QXString& path, std::vector<u8>& bytes) { return HostReadFile(path, bytes); }

bool QXRenameFile(const QXString& from, const QXString& to) { return HostRenameFile(from, to); }

QXString QXCopyAside(const QXString& path, const QXString& suffix) { return HostCopyAside(path, suffix); }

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
