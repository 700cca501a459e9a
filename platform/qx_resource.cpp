/*
 * Finds resources over a list of sources and hands them out as heap handles, which go back through
 * QXDisposeResource so that the source can take back its data before the handle is deleted. Adding
 * a source, or changing the mode or language, fills the lookup state: id remaps and a mode list in
 * the manager, and the chosen string set inside the source. findResource goes through the remaps
 * first, while findString tries the chosen string blocks before the plain lookups. Handles made by
 * a source keep a raw pointer to it, so they must be given back before that source is deleted.
 */
#include "platform/qx_resource.h"

#include <algorithm>
#include <new>

#include "base/qx_bytes.h"
#include "base/qx_status.h"
#include "host/host_resources.h"
#include "platform/qx_shell.h"
#include "platform/qx_sound.h"
#include "platform/qx_system.h"

namespace {

constexpr u16 kRemapResourceId = 1;
constexpr size_t kRemapHeaderSize = 6;
// Two bytes of mode, four of type, then two each for language, id and replacement.
constexpr size_t kRemapRecordSize = 12;
constexpr size_t kModeRecordSize = 10;
constexpr size_t kStringEntrySize = 6;
// An exact language (32) plus an exact mode (2). No set can score higher, so the search stops
// there.
constexpr int kBestStringSetScore = 34;
constexpr u16 kStringBlockScanSpan = 5;
constexpr u32 kStringBufferBytes = 2048;

// Converts at most count bytes of 8-bit text, stopping at its terminator, into a new terminated buffer
// of capacity units; none when memory is short.
QXChar* widen(const u8* text, size_t count, size_t capacity) {
  // The parentheses zero all capacity + 1 units, so the text is terminated wherever the loop
  // stops.
  QXChar* out = new (std::nothrow) QXChar[capacity + 1]();
  if (!out) return nullptr;
  for (size_t i = 0; i < count && i < capacity && text[i] != 0; ++i) out[i] = QXAnsiCharToWide(text[i]);
  return out;
}

// One 'qRIL' record as stored.
struct QXIdRemapRecord {
  u16 graphicsMode;  // 0: any
  u32 type;
  u16 language;      // 0: any
  u16 id;
  u16 replacementId;
};

// The fields of a 'qSTH' header that are read; its sets follow it.
struct QXStringBlockHeader {
  u16 blockCount;  // 'qSTB' blocks of one set
  u16 setCount;
};

// A 'qSTB' block, read in place: an entry count, entries of {string id, text offset, text length}
// sorted by id, then the texts.
struct QXStringBlock {
  const u8* bytes;
  size_t size;

  // Only entries that lie wholly inside the block count.
  size_t count() const { return size == 0 ? 0 : std::min<size_t>(bytes[0], (size - 1) / kStringEntrySize); }
  // The reader starts on the string id, with offset and length after it. Entry 2 begins at byte 1
  // + 2 x 6 = 13.
  QXByteReader entry(size_t i) const {
    QXByteReader in(bytes, size);
    in.seek(1 + i * kStringEntrySize);
    return in;
  }
  u16 entryId(size_t i) const { return entry(i).u16be(); }
};

// A released handle names nothing any more.
void forget(QXResource* handle) {
  handle->source = nullptr;
  handle->data = nullptr;
  handle->size = 0;
  handle->type = 0;
  handle->id = 0;
}

}  // namespace

void QXDisposeResource(QXResource* handle) {
  if (!handle) return;
  // Must come before the delete: the destructor frees buffers but does not tell the source.
  handle->release();
  delete handle;
}

// ---- QXResource ----

QXResource::~QXResource() {
  // release() clears wideOwned, and the executable's source nulls ownedBuffer, so neither is freed
  // a second time here.
  if (wideOwned) delete[] wideBuffer;
  if (freeOwnedBuffer) delete[] ownedBuffer;
}

// The text belongs to the handle and goes with release(). After a failed allocation the next call
// tries again.
const QXChar* QXResource::getWideString() {
  if (wideText) return wideText;
  if (!data) return nullptr;
  if (type == QX_TYPE_TSTR) return static_cast<const QXChar*>(data);
  // The text need not carry its terminator: the copy stops at the resource's end and is terminated.
  wideBuffer = widen(static_cast<const u8*>(data), size, size);
  if (!wideBuffer) return nullptr;
  wideOwned = 1;
  wideText = wideBuffer;
  return wideText;
}

u16 QXResource::getStringLength() {
  const QXChar* text = getWideString();
  if (!text) return 0;
  // Text in a 'tSTR' buffer is bounded by the buffer's size. Converted text carries its own
  // terminator, so only the 16-bit result limits it.
  const size_t limit = (type == QX_TYPE_TSTR && text == data) ? size / sizeof(QXChar) : SIZE_MAX;
  size_t n = 0;
  while (n < limit && n < 0xFFFF && text[n] != 0) ++n;
  return static_cast<u16>(n);
}

u16 QXResource::copyString(u16 capacity, QXChar* destination) {
  if (capacity == 0 || !destination) return 0;
  const QXChar* text = getWideString();
  // Capacity 10 leaves room for 9 units, so a 12-unit text is cut to 9. Without text the
  // destination becomes an empty string.
  const u16 n = text ? std::min<u16>(getStringLength(), static_cast<u16>(capacity - 1)) : 0;
  if (n) std::copy_n(text, n, destination);
  destination[n] = 0;
  return n;
}

void QXResource::release() {
  if (wideOwned) {
    // A block string uses the wide buffer as its data, so data is cleared before that buffer is
    // freed.
    if (data == wideBuffer) data = nullptr;
    delete[] wideBuffer;
  }
  wideOwned = 0;
  wideBuffer = nullptr;
  wideText = nullptr;
  // Both kinds of source clear the handle's source and data, so a second release() does nothing.
  if (source && data) source->releaseResource(this);
}

// ---- string blocks of a source ----

void CQXResourceSource::selectStringBlocks(u16 locale, u8 mode) {
  // Cleared first, so a source whose header is missing or offers no fitting set does not keep an
  // earlier choice.
  hasStringBlocks = 0;
  QXResource* header = getResource(QX_TYPE_QSTH, 0);
  if (!header) return;
  QXByteReader r(header->data, header->size);
  QXStringBlockHeader fields{};
  fields.blockCount = r.u16be();
  r.skip(1);
  fields.setCount = r.u16be();
  int best = 0;
  u16 first = 0;
  for (u16 i = 0; r.ok() && fields.blockCount > 0 && i < fields.setCount && best < kBestStringSetScore; ++i) {
    const u16 language = r.u16be();
    const u8 setMode = r.u8v();
    const u16 firstBlock = r.u16be();
    if (!r.ok()) break;
    // Language outweighs mode. For locale 1031 and mode 3, a set for 1033 and mode 3 scores 16 + 2
    // = 18, while one for 1031 and mode 0 scores 32 + 1 = 33 and wins. Ties keep the earlier set,
    // and a score of 0 is not chosen.
    const int score = (language == locale ? 32 : language == QX_LANGUAGE_ENGLISH_US ? 16 : 0) +
                      (setMode == mode ? 2 : setMode == 0 ? 1 : 0);
    if (score > best) {
      best = score;
      first = firstBlock;
    }
  }
  QXDisposeResource(header);
  if (best > 0) {
    hasStringBlocks = 1;
    stringBlockCount = fields.blockCount;
    firstStringBlockId = first;
  }
}

QXResource* CQXResourceSource::findBlockString(u16 stringId) {
  if (!hasStringBlocks || stringBlockCount == 0) return nullptr;
  // Strings are spread over the blocks by remainder: with 8 blocks from id 100, string 1003 is
  // looked for in block 100 + 1003 % 8 = 103.
  QXResource* block = getResource(QX_TYPE_QSTB, static_cast<u16>(firstStringBlockId + stringId % stringBlockCount));
  if (!block) return nullptr;
  const QXStringBlock strings{static_cast<const u8*>(block->data), block->size};
  const size_t count = strings.count();
  QXResource* result = nullptr;
  if (count > 0) {
    size_t lo = 0, hi = count - 1;
    // Halves the window down to five entries or fewer, which are then scanned. The bounds move to
    // mid, not past it, so a window of two could stop shrinking; ending the loop earlier avoids
    // that.
    while (hi - lo + 1 > kStringBlockScanSpan) {
      const size_t mid = (lo + hi) / 2;
      const u16 id = strings.entryId(mid);
      if (id == stringId) {
        lo = hi = mid;
      } else if (id > stringId) {
        hi = mid;
      } else {
        lo = mid;
      }
    }
    for (size_t i = lo; i <= hi; ++i) {
      if (strings.entryId(i) != stringId) continue;
      QXByteReader in = strings.entry(i);
      in.skip(2);
      const size_t offset = in.u16be();
      const size_t length = in.u16be();
      // The offset counts from the start of the block. One past the end leaves no bytes to read
      // and gives an empty string; a length past the end is cut at the block's end.
      const size_t available = offset < strings.size ? strings.size - offset : 0;
      QXChar* text = widen(strings.bytes + std::min(offset, strings.size), available, length);
      result = text ? new (std::nothrow) QXResource : nullptr;
      if (!result) {
        delete[] text;
        break;
      }
      // The text is a copy, so the block can be disposed of below. No source is set, so release()
      // only frees the wide buffer.
      result->type = QX_TYPE_QSTR;
      result->id = stringId;
      result->data = text;
      result->size = static_cast<u32>((length + 1) * sizeof(QXChar));
      result->wideText = text;
      result->wideBuffer = text;
      result->wideOwned = 1;
      break;
    }
  }
  QXDisposeResource(block);
  return result;
}

// ---- the executable's resources ----

QXResource* CQXResourceSourceEXE::getResource(u32 type, u16 id) {
  // String-table entries get a buffer of their own; other types point straight at the host's
  // bytes.
  if (type == QX_TYPE_TSTR) return loadStringResource(id);
  const HostResource* resource = HostFindResource(type, id);
  if (!resource) return nullptr;
  QXResource* handle = new (std::nothrow) QXResource;
  if (!handle) return nullptr;
  handle->source = this;
  handle->data = resource->bytes.data();
  handle->size = static_cast<u32>(resource->bytes.size());
  handle->type = type;
  handle->id = id;
  return handle;
}

i32 CQXResourceSourceEXE::releaseResource(QXResource* handle) {
  if (handle->freeOwnedBuffer) delete[] handle->ownedBuffer;
  handle->ownedBuffer = nullptr;
  forget(handle);
  return QX_OK;
}

i32 CQXResourceSourceEXE::preloadResources(const QXResourcePreload*) { return QX_OK; }
i32 CQXResourceSourceEXE::loadAllResources() { return QX_OK; }
i32 CQXResourceSourceEXE::unloadAllResources() { return QX_OK; }

QXResource* CQXResourceSourceEXE::loadStringResource(u16 id) {
  u8* buffer = new (std::nothrow) u8[kStringBufferBytes];
  if (!buffer) return nullptr;
  QXChar* text = reinterpret_cast<QXChar*>(buffer);
  // LoadString returns 0 for a missing string and for an empty one, so an empty entry counts as
  // not found.
  if (LoadString(QXGetShellState().instance, id, text, kStringBufferBytes / sizeof(QXChar)) <= 0) {
    delete[] buffer;
    return nullptr;
  }
  QXResource* handle = new (std::nothrow) QXResource;
  if (!handle) {
    delete[] buffer;
    return nullptr;
  }
  handle->source = this;
  handle->data = text;
  // The size of the whole buffer, not of the text; getStringLength() looks for the terminator.
  handle->size = kStringBufferBytes;
  handle->type = QX_TYPE_TSTR;
  handle->id = id;
  handle->ownedBuffer = buffer;
  return handle;
}

// ---- an asset database ----

CQXResourceSourcePDB::CQXResourceSourcePDB(const QXChar* name, u32 creator, u32 type, u8 writable)
    : database_(QXNewResourceDatabase()) {
  QXTrace(0, "CQXResourceSourcePDB: Opening Source: %s", name);
  // After a failed open the object stays usable but empty: lookups find nothing and the bulk calls
  // return QX_OK.
  if (database_ && database_->open(name, creator, type, writable ? 0 : 1, 0) != QX_OK) {
    QXTrace(0, "CQXResourceSourcePDB: Open source failed");
    database_.reset();
  }
}

QXResource* CQXResourceSourcePDB::getResource(u32 type, u16 id) {
  if (id == QX_NONE || !database_) return nullptr;
  const u8* data = database_->getResource(type, id);
  if (!data) return nullptr;
  QXResource* handle = new (std::nothrow) QXResource;
  if (!handle) return nullptr;
  handle->source = this;
  handle->data = data;
  handle->size = database_->getResourceSize(type, id);
  handle->type = type;
  handle->id = id;
  return handle;
}

i32 CQXResourceSourcePDB::releaseResource(QXResource* handle) {
  // Must come before forget(), which clears the type and id that name the resource to the
  // database.
  if (database_) database_->releaseResource(handle->type, handle->id);
  forget(handle);
  return QX_OK;
}

i32 CQXResourceSourcePDB::preloadResources(const QXResourcePreload* list) {
  // The result of a single load is ignored, so one failure does not stop the rest of the list.
  for (const QXResourcePreload* node = list; database_ && node; node = node->next) {
    database_->loadResource(node->type, node->id);
  }
  return QX_OK;
}

i32 CQXResourceSourcePDB::loadAllResources() { return database_ ? database_->loadAllResources() : QX_OK; }
i32 CQXResourceSourcePDB::unloadAllResources() { return database_ ? database_->unloadAllResources() : QX_OK; }

// ---- the manager ----

CQXResourceManager::~CQXResourceManager() { reset(); }

void CQXResourceManager::reset() {
  for (CQXResourceSource* source : sources_) delete source;
  sources_.clear();
  graphicsModes_.clear();
  remaps_.clear();
  found_.clear();
  unreadable_.clear();
  graphicsMode_ = 0;
  locale_ = 0;
}

i32 CQXResourceManager::addSource(CQXResourceSource* source) {
  if (!source) return QX_ERR_GENERAL;
  // The newest source wins a plain lookup. Remaps go the other way: they are appended and the
  // first match counts, so the older source's entry wins.
  sources_.push_front(source);
  loadIdRemapTable(source);
  loadGraphicsModeList(source);
  return QX_OK;
}

i32 CQXResourceManager::addSourceDatabases(u32 creator, u32 type) {
  std::unique_ptr<CQXResourceDatabase> finder(QXNewResourceDatabase());
  if (!finder) return QX_ERR_GENERAL;
  bool added = false;
  QXChar name[QX_DATABASE_NAME_MAX + 1] = {};
  for (u8 restart = 1; finder->core()->findDatabase(creator, type, restart, name) == QX_OK; restart = 0) {
    auto* source = new (std::nothrow) CQXResourceSourcePDB(name, creator, type, 0);
    if (!source) break;
    found_.emplace_back(name);
    // A database that did not open is still added, as a source that finds nothing, and counts
    // towards success.
    if (!source->database()) unreadable_.emplace_back(name);
    addSource(source);
    added = true;
    std::fill(std::begin(name), std::end(name), 0);
  }
  return added ? QX_OK : QX_ERR_GENERAL;
}

QXResource* CQXResourceManager::findResource(u32 type, u16 id, u8 remapOnly) {
  u16 replacement = QX_NONE;
  for (const Remap& r : remaps_) {
    if (r.type == type && r.id == id) {
      replacement = r.replacement;
      break;
    }
  }
  // The replacement is tried in the whole list before the requested id. With a remap from 100 to
  // 200, 200 in the oldest source beats 100 in the newest; if 200 is nowhere, 100 is still tried
  // unless remapOnly is set.
  if (replacement != QX_NONE) {
    for (CQXResourceSource* source : sources_) {
      if (QXResource* handle = source->getResource(type, replacement)) return handle;
    }
  }
  if (id == QX_NONE || remapOnly) return nullptr;
  for (CQXResourceSource* source : sources_) {
    if (QXResource* handle = source->getResource(type, id)) return handle;
  }
  return nullptr;
}

QXResource* CQXResourceManager::findString(u16 stringId) {
  // Block strings come first over the whole list, so one in an old source beats a 'qSTR' in a
  // newer one.
  for (CQXResourceSource* source : sources_) {
    if (!source->hasStringBlocks) continue;
    if (QXResource* handle = source->findBlockString(stringId)) return handle;
  }
  if (QXResource* handle = findResource(QX_TYPE_QSTR, stringId, 0)) return handle;
  return findResource(QX_TYPE_TSTR, stringId, 0);
}

u8 CQXResourceManager::isGraphicsModeAvailable(u16 mode) const {
  return std::find(graphicsModes_.begin(), graphicsModes_.end(), mode) != graphicsModes_.end() ? 1 : 0;
}

i32 CQXResourceManager::setGraphicsMode(u16 mode, u16 locale) {
  // Both must be stored before reloadTables(), which filters the remaps and picks the string sets
  // by them.
  graphicsMode_ = mode;
  locale_ = locale;
  // The samples point into database data that the rebuild drops.
  QXDeleteSamples();
  reloadTables();
  _LoadSampleResources();
  return QX_OK;
}

i32 CQXResourceManager::removeSource(CQXResourceSource* source) {
  // A source that is not in the list is not deleted, but the tables are still rebuilt and the
  // result is QX_OK.
  const auto it = std::find(sources_.begin(), sources_.end(), source);
  if (it != sources_.end()) {
    sources_.erase(it);
    delete source;
  }
  QXDeleteSamples();
  reloadTables();
  _LoadSampleResources();
  return QX_OK;
}

void CQXResourceManager::loadIdRemapTable(CQXResourceSource* source) {
  if (QXResource* table = source->getResource(QX_TYPE_QRIL, kRemapResourceId)) {
    QXByteReader r(table->data, table->size);
    r.skip(2);
    const i16 count = r.i16be();
    const u16 stride = r.u16be();
    // A stride shorter than a record, or records past the end, are not read.
    for (i16 i = 0; r.ok() && stride >= kRemapRecordSize && i < count; ++i) {
      // The stored stride places the records, so longer ones are read by their first 12 bytes:
      // with stride 16, record 2 starts at 6 + 2 x 16 = 38.
      if (!r.seek(kRemapHeaderSize + static_cast<size_t>(i) * stride) || r.remaining() < kRemapRecordSize) break;
      // Braces evaluate the reads from left to right, which the stored field order depends on; a
      // negative count never gets here.
      const QXIdRemapRecord record{r.u16be(), r.u32be(), r.u16be(), r.u16be(), r.u16be()};
      if ((record.graphicsMode == graphicsMode_ || record.graphicsMode == 0) &&
          (record.language == locale_ || record.language == 0)) {
        remaps_.push_back({record.type, record.id, record.replacementId});
      }
    }
    QXDisposeResource(table);
  }
  // Done even without a remap table. Only the low byte of the mode is compared with the string
  // sets.
  source->selectStringBlocks(locale_, static_cast<u8>(graphicsMode_ & 0xFF));
}

void CQXResourceManager::loadGraphicsModeList(CQXResourceSource* source) {
  QXResource* list = source->getResource(QX_TYPE_QGML, 0);
  if (!list) return;
  QXByteReader in(list->data, list->size);
  // An incomplete last record is ignored: 25 bytes give two modes.
  while (in.remaining() >= kModeRecordSize) {
    const u16 mode = in.u16be();
    in.skip(kModeRecordSize - 2);
    if (!isGraphicsModeAvailable(mode)) graphicsModes_.push_back(mode);
  }
  QXDisposeResource(list);
}

// Goes from the oldest source to the newest, the order in which addSource filled the tables, so
// the same remap keeps winning. The tables hold copies, so the sources can unload afterwards.
void CQXResourceManager::reloadTables() {
  remaps_.clear();
  graphicsModes_.clear();
  for (auto it = sources_.rbegin(); it != sources_.rend(); ++it) {
    loadIdRemapTable(*it);
    loadGraphicsModeList(*it);
    (*it)->unloadAllResources();
  }
}

CQXResourceManager& QXGetResourceManager() {
  static CQXResourceManager manager;
  return manager;
}

// Returns 1 even when the text was cut to fit. When the string is missing, the buffer is left as
// it was.
i32 QXCopyStringResource(u16 stringId, QXChar* buffer, u16 capacity) {
  QXResource* handle = QXGetResourceManager().findString(stringId);
  if (!handle) return 0;
  handle->copyString(capacity, buffer);
  QXDisposeResource(handle);
  return 1;
}
