/*
 * Moves through a byte buffer field by field, or builds one by appending. Every read asks take
 * first, and a refusal clears ok_, which no method sets again: later reads give zeros or empty
 * views and the position stays put.
 */
#include "base/qx_bytes.h"

#include <cstring>

bool QXByteReader::take(size_t count) {
  // pos_ never exceeds size_, so the subtraction cannot wrap, whereas pos_ + count could. At
  // position 8 of 10, a count of 3 exceeds the remaining 2 and fails.
  if (!ok_ || count > size_ - pos_) {
    ok_ = false;
    return false;
  }
  return true;
}

bool QXByteReader::seek(size_t offset) {
  // The end itself is a valid target, but seeking back does not revive a failed reader.
  if (!ok_ || offset > size_) {
    ok_ = false;
    return false;
  }
  pos_ = offset;
  return true;
}

bool QXByteReader::skip(size_t count) {
  if (!take(count)) return false;
  pos_ += count;
  return true;
}

u8 QXByteReader::u8v() {
  if (!take(1)) return 0;
  return data_[pos_++];
}

u16 QXByteReader::u16be() {
  if (!take(2)) return 0;
  const u16 v = QXLoadU16be(data_ + pos_);
  pos_ += 2;
  return v;
}

u16 QXByteReader::u16le() {
  if (!take(2)) return 0;
  const u16 v = QXLoadU16le(data_ + pos_);
  pos_ += 2;
  return v;
}

u32 QXByteReader::u32be() {
  if (!take(4)) return 0;
  const u32 v = QXLoadU32be(data_ + pos_);
  pos_ += 4;
  return v;
}

u32 QXByteReader::u32le() {
  if (!take(4)) return 0;
  const u32 v = QXLoadU32le(data_ + pos_);
  pos_ += 4;
  return v;
}

bool QXByteReader::bytes(void* out, size_t count) {
  if (!take(count)) {
    if (count) std::memset(out, 0, count);
    return false;
  }
  if (count) std::memcpy(out, data_ + pos_, count);
  pos_ += count;
  return true;
}

// The span points into the reader's own data and is valid only as long as that is.
std::span<const u8> QXByteReader::view(size_t count) {
  if (!take(count)) return {};
  std::span<const u8> v(data_ + pos_, count);
  pos_ += count;
  return v;
}

void QXByteWriter::u16be(u16 v) {
  u8 b[2];
  QXStoreU16be(b, v);
  append(b, 2);
}

void QXByteWriter::u16le(u16 v) {
  u8 b[2];
  QXStoreU16le(b, v);
  append(b, 2);
}

void QXByteWriter::u32be(u32 v) {
  u8 b[4];
  QXStoreU32be(b, v);
  append(b, 4);
}

void QXByteWriter::u32le(u32 v) {
  u8 b[4];
  QXStoreU32le(b, v);
  append(b, 4);
}

// Grown, then copied into: GCC 12 takes a small range insert, inlined into another file's writer by
// link-time optimisation, for an overflow and warns.
void QXByteWriter::append(const void* data, size_t count) {
  if (count == 0) return;
  const size_t at = out_.size();
  out_.resize(at + count);
  std::memcpy(out_.data() + at, data, count);
}

void QXByteWriter::patchU32be(size_t at, u32 v) {
  // A patch reaching past the written bytes is dropped silently: with 12 bytes written, offset 8
  // still fits and 9 does not.
  if (at + 4 <= out_.size()) QXStoreU32be(out_.data() + at, v);
}
