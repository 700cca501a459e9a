// Saved records of game-world objects in memory (count, write, then read back through the same
// serialise operation, as the form stack does), and a list object that does nothing, for tests to
// give the behaviour they look at.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "framework/qxf_object.h"
#include "framework/qxf_state_stream.h"
#include "game/world/app_object_base.h"

namespace app_world {

inline CQXFStateStream MemoryStream(u32 mode, std::vector<u8>& bytes) {
  CQXFStateStream stream;
  stream.mode = mode;
  stream.data = bytes.data();
  stream.size = static_cast<u16>(bytes.size());
  return stream;
}

// The record that serialise(stream) writes, sized by a counting pass; empty when writing failed.
template <typename Serialise>
std::vector<u8> WriteRecordBy(Serialise serialise) {
  CQXFStateStream counter;
  if (serialise(counter) != 0) return {};
  std::vector<u8> bytes(counter.position);
  CQXFStateStream stream = MemoryStream(QXF_STREAM_WRITE_MEMORY, bytes);
  if (serialise(stream) != 0 || stream.position != bytes.size()) return {};
  return bytes;
}

// The object's record; empty when writing failed.
inline std::vector<u8> WriteRecord(CQXFObject& object) {
  return WriteRecordBy([&](CQXFStateStream& stream) { return object.serialise(stream); });
}

// A record in hex, as the tests keep the records whose bytes they pin.
inline std::string RecordHex(const std::vector<u8>& record) {
  std::string hex;
  for (u8 byte : record) {
    hex += "0123456789abcdef"[byte >> 4];
    hex += "0123456789abcdef"[byte & 15];
  }
  return hex;
}

inline i32 ReadRecord(CQXFObject& object, std::vector<u8> bytes) {
  CQXFStateStream stream = MemoryStream(QXF_STREAM_READ_MEMORY, bytes);
  return object.serialise(stream);
}

// A digest of a record (FNV-1a over 64 bits): two objects whose records have the same digest are the same.
inline u64 RecordDigest(const std::vector<u8>& record) {
  u64 hash = 14695981039346656037ull;
  for (u8 byte : record) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

// LayoutTable with the tank's entries of the wide screen for the life of the object (no application
// chooses one in these tests).
class WideTankLayout {
 public:
  WideTankLayout() : m_saved(LayoutTable) {
    const std::pair<size_t, i16> entries[] = {{0, 20},    {202, 2},   {203, 2},  {232, 37}, {233, 225}, {235, 313},
                                             {236, 7},   {241, 188}, {242, 320}, {243, 37}, {244, 0}};
    for (const auto& [index, value] : entries) m_table[index] = value;
    LayoutTable = m_table;
  }
  ~WideTankLayout() { LayoutTable = m_saved; }
  WideTankLayout(const WideTankLayout&) = delete;
  WideTankLayout& operator=(const WideTankLayout&) = delete;

 private:
  std::array<i16, 400> m_table{};
  std::span<const i16> m_saved;
};

class StillObject : public CBase {
 public:
  void draw(i32) override {}
  void update() override {}
  void invalidateBox(const Box&) override {}
  bool isInRedrawArea(const Box&) override { return false; }
  void setAnimState(i32) override {}
  QXBlobSize getSize() override { return {}; }
  void getEatValue(i16&, i32&, i16&) override {}
};

}  // namespace app_world
