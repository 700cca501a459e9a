// Saved records of game-world objects in memory: count, write, then read back through the same
// serialise operation, as the form stack does.
#pragma once

#include <vector>

#include "framework/qxf_object.h"
#include "framework/qxf_state_stream.h"

namespace app_world {

inline CQXFStateStream MemoryStream(u32 mode, std::vector<u8>& bytes) {
  CQXFStateStream stream;
  stream.mode = mode;
  stream.data = bytes.data();
  stream.size = static_cast<u16>(bytes.size());
  return stream;
}

// The object's record, sized by a counting pass; empty when writing failed.
inline std::vector<u8> WriteRecord(CQXFObject& object) {
  CQXFStateStream counter;
  if (object.serialise(counter) != 0) return {};
  std::vector<u8> bytes(counter.position);
  CQXFStateStream stream = MemoryStream(QXF_STREAM_WRITE_MEMORY, bytes);
  if (object.serialise(stream) != 0 || stream.position != bytes.size()) return {};
  return bytes;
}

inline i32 ReadRecord(CQXFObject& object, std::vector<u8> bytes) {
  CQXFStateStream stream = MemoryStream(QXF_STREAM_READ_MEMORY, bytes);
  return object.serialise(stream);
}

}  // namespace app_world
