// Bounds-checked readers and writers of stored formats, one field at a time in an explicit byte order.
// A read past the end yields zeros and latches the failure, so a parser reads its fields and checks
// ok() once; a format is never overlaid on memory as a struct.
#pragma once

#include <span>
#include <vector>

#include "base/qx_types.h"

class QXByteReader {
 public:
  QXByteReader() = default;
  QXByteReader(const void* data, size_t size) : data_(static_cast<const u8*>(data)), size_(size) {}
  explicit QXByteReader(std::span<const u8> bytes) : data_(bytes.data()), size_(bytes.size()) {}

  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }
  size_t size() const { return size_; }
  size_t remaining() const { return ok_ ? size_ - pos_ : 0; }
  const u8* data() const { return data_; }
  // The unread bytes, for sub-parsers; empty after a failure.
  std::span<const u8> rest() const { return ok_ ? std::span<const u8>(data_ + pos_, size_ - pos_) : std::span<const u8>(); }

  // Moves to an absolute offset; an offset past the end fails.
  bool seek(size_t offset);
  bool skip(size_t count);

  u8 u8v();
  i8 i8v() { return static_cast<i8>(u8v()); }
  u16 u16be();
  u16 u16le();
  i16 i16be() { return static_cast<i16>(u16be()); }
  i16 i16le() { return static_cast<i16>(u16le()); }
  u32 u32be();
  u32 u32le();
  // Copies count bytes into out; on failure out is zero-filled.
  bool bytes(void* out, size_t count);
  // A view of the next count bytes, advancing past them; empty on failure.
  std::span<const u8> view(size_t count);

  void fail() { ok_ = false; }

 private:
  bool take(size_t count);

  const u8* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  bool ok_ = true;
};

class QXByteWriter {
 public:
  const std::vector<u8>& bytes() const { return out_; }
  std::vector<u8>& bytes() { return out_; }
  size_t size() const { return out_.size(); }

  void u8v(u8 v) { out_.push_back(v); }
  void u16be(u16 v);
  void u16le(u16 v);
  void u32be(u32 v);
  void u32le(u32 v);
  void append(const void* data, size_t count);
  void zeros(size_t count) { out_.resize(out_.size() + count); }
  // Overwrites already written bytes, for sizes and checksums known only at the end.
  void patchU32be(size_t at, u32 v);

 private:
  std::vector<u8> out_;
};

// Loose helpers for code that works on a buffer in place.
inline u16 QXLoadU16be(const u8* p) { return static_cast<u16>((p[0] << 8) | p[1]); }
inline u16 QXLoadU16le(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
inline u32 QXLoadU32be(const u8* p) {
  return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}
inline u32 QXLoadU32le(const u8* p) {
  return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
         (static_cast<u32>(p[3]) << 24);
}
inline void QXStoreU16be(u8* p, u16 v) { p[0] = static_cast<u8>(v >> 8); p[1] = static_cast<u8>(v); }
inline void QXStoreU16le(u8* p, u16 v) { p[0] = static_cast<u8>(v); p[1] = static_cast<u8>(v >> 8); }
inline void QXStoreU32be(u8* p, u32 v) {
  p[0] = static_cast<u8>(v >> 24); p[1] = static_cast<u8>(v >> 16); p[2] = static_cast<u8>(v >> 8); p[3] = static_cast<u8>(v);
}
inline void QXStoreU32le(u8* p, u32 v) {
  p[0] = static_cast<u8>(v); p[1] = static_cast<u8>(v >> 8); p[2] = static_cast<u8>(v >> 16); p[3] = static_cast<u8>(v >> 24);
}
