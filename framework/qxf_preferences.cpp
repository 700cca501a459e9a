/*
 * Loads and saves one preference record through a temporary buffer. A raw size of 0 sends the
 * fields through a state stream, where a counting pass gives the block's size before the same
 * field calls read or write it. Any other raw size hands the bytes after the checksum to the raw
 * methods, and the platform calls move the finished block to and from the preferences.
 */
#include "framework/qxf_preferences.h"

#include <memory>
#include <new>

#include "framework/qxf_error.h"
#include "framework/qxf_state_stream.h"
#include "platform/qx_prefs.h"
#include "base/qx_status.h"

namespace {

constexpr i32 kLineCount = 40;
constexpr i32 kLineLoadMemory = 47;
constexpr i32 kLineSaveMemory = 108;

// The checksum field is the stream's first field; its stored value is set by the write.
i32 serialiseFields(CQXFPreferences& record, CQXFStateStream& stream) {
  // Counts as four bytes and is written as zeros; on a read the stored value lands here and is
  // dropped.
  u32 placeholder = 0;
  const i32 status = CQXFStateStream::serialiseInt32(stream, &placeholder, 1, 1);
  return status < 0 ? status : record.serialiseRecord(stream);
}

CQXFStateStream memoryStream(u32 mode, u8* data, u16 size) {
  CQXFStateStream stream;
  stream.mode = mode;
  stream.version = QXF_STREAM_VERSION;
  stream.data = data;
  stream.size = size;
  return stream;
}

}  // namespace

CQXFPreferences::CQXFPreferences(CQXFObject* parent, u16 prefId, u8 saved)
    : CQXFObject(parent), m_saved(saved), m_prefId(prefId) {
  setType(QXF_TYPE_PREFERENCES, this);
}

i32 CQXFPreferences::serialiseRecord(CQXFStateStream&) { return QX_OK; }
u16 CQXFPreferences::rawSize() { return 0; }
i32 CQXFPreferences::writeRaw(u8*) { return QX_OK; }
i32 CQXFPreferences::readRaw(u16, const u8*) { return QX_OK; }

void CQXFPreferences::report(i32 line, i32 status) const { QXFReportAt(*this, ".\\qxf_preferences", line, status); }

i32 CQXFPreferences::countedSize() {
  // Counting touches no buffer, so null data and size 0 are enough; a record with one 16-bit field
  // ends at position 4 + 2 = 6.
  CQXFStateStream stream = memoryStream(QXF_STREAM_COUNT, nullptr, 0);
  const i32 status = serialiseFields(*this, stream);
  return status < 0 ? status : stream.position;
}

i32 CQXFPreferences::load() {
  const u32 stored = QXGetPreferenceSize(m_prefId, m_saved);
  const u16 raw = rawSize();
  setDefaults();
  i32 expected = raw + QXF_PREFS_CHECKSUM_SIZE;
  if (raw == 0) {
    expected = countedSize();
    if (expected < 0) {
      report(kLineCount, expected);
      return expected;
    }
  }
  // The size must match exactly before a buffer is made or read, so a record whose layout has
  // changed size is refused and the defaults set above stay.
  if (stored != static_cast<u32>(expected)) return QX_ERR_RECORD;
  std::unique_ptr<u8[]> buffer(new (std::nothrow) u8[stored]);
  if (!buffer) {
    report(kLineLoadMemory, QX_ERR_NO_MEMORY);
    return QX_ERR_NO_MEMORY;
  }
  if (QXReadPreferences(m_prefId, m_saved, buffer.get(), stored, 1) != QX_OK) return QX_ERR_RECORD;
  i32 status = QX_OK;
  if (raw == 0) {
    CQXFStateStream stream = memoryStream(QXF_STREAM_READ_MEMORY, buffer.get(), static_cast<u16>(stored));
    status = serialiseFields(*this, stream);
  } else {
    status = readRaw(static_cast<u16>(stored - QXF_PREFS_CHECKSUM_SIZE), buffer.get() + QXF_PREFS_CHECKSUM_SIZE);
  }
  // A read that stops midway may already have changed some fields, so the defaults are set again.
  if (status < 0) {
    setDefaults();
    return QX_ERR_RECORD;
  }
  return QX_OK;
}

i32 CQXFPreferences::save() {
  const u16 raw = rawSize();
  const i32 total = raw == 0 ? countedSize() : raw + QXF_PREFS_CHECKSUM_SIZE;
  if (total < 0) return total;
  if (total <= QXF_PREFS_CHECKSUM_SIZE) return QX_ERR_RECORD;
  // Zero-filled, so bytes that a raw writer leaves alone are stored as zeros and not as leftover
  // memory.
  std::unique_ptr<u8[]> buffer(new (std::nothrow) u8[static_cast<u32>(total)]());
  if (!buffer) {
    report(kLineSaveMemory, QX_ERR_NO_MEMORY);
    return QX_ERR_NO_MEMORY;
  }
  i32 status = QX_OK;
  if (raw == 0) {
    CQXFStateStream stream = memoryStream(QXF_STREAM_WRITE_MEMORY, buffer.get(), static_cast<u16>(total));
    status = serialiseFields(*this, stream);
  } else {
    status = writeRaw(buffer.get() + QXF_PREFS_CHECKSUM_SIZE);
  }
  if (status >= 0) status = QXWritePreferencesChecked(m_prefId, m_saved, buffer.get(), static_cast<u32>(total), 1);
  return status;
}
