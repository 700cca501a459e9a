// One preference record of the application: a block in the preferences database under a 16-bit id,
// protected by the block checksum. A subclass gives its defaults and its fields (through the state
// stream) or a raw block; the base frames, sizes, checks, writes and reads it.
#pragma once

#include "framework/qxf_object.h"
#include "platform/qx_prefs.h"

// The block checksum (QXComputePrefsChecksum) that a checked block begins with.
constexpr u16 QXF_PREFS_CHECKSUM_SIZE = QX_PREFS_CHECKSUM_SIZE;

class CQXFPreferences : public CQXFObject {
 public:
  CQXFPreferences(CQXFObject* parent, u16 prefId, u8 saved);

  // The resetToDefaults of a preference record: the values before a load and after a failed one.
  virtual void setDefaults() = 0;
  // Reads or writes the record's fields; by default there are none.
  virtual i32 serialiseRecord(CQXFStateStream& stream);
  // Above 0 selects a raw record of that many bytes after the checksum instead of the stream.
  virtual u16 rawSize();
  virtual i32 writeRaw(u8* buffer);
  virtual i32 readRaw(u16 size, const u8* buffer);

  // 0 when the record was read; -4 when it is missing, of another size, fails its checksum or cannot
  // be read (the defaults are then in force); -9 without memory.
  i32 load();
  // 0, -4 when the record would hold nothing beyond its checksum, -9 without memory, or the status of
  // a failing count, serialisation or write.
  i32 save();

  u16 prefId() const { return m_prefId; }
  u8 isSaved() const { return m_saved; }

 private:
  // The size the record's fields count to, checksum field included, or a failing count's status.
  i32 countedSize();
  void report(i32 line, i32 status) const;

  u8 m_saved;
  u16 m_prefId;
};
