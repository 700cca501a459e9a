// A saved record read through the state stream, from memory and through the database wrapper, with
// the stream version taken from the input.
#include <vector>

#include "framework/qxf_database.h"
#include "framework/qxf_state_stream.h"

namespace {

void readFields(CQXFStateStream& s) {
  u8 a[3];
  i16 b[5];
  u32 c[2];
  QXChar d[11];
  char e[10];
  // Each field goes on after a failure too, as a careless caller would.
  CQXFStateStream::serialiseInt8(s, a, 3, 1);
  CQXFStateStream::serialiseInt16(s, b, 5, 2);
  CQXFStateStream::serialiseWideChars(s, 11, d, 1);
  CQXFStateStream::serialiseInt32(s, c, 2, 3);
  CQXFStateStream::serialiseBytes(s, 10, e, 1);
  s.position = s.savedPosition;
  CQXFStateStream::serialiseInt32(s, c, 2, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 0xFFFF) return 0;
  std::vector<u8> buffer(data + 3, data + size);
  CQXFRsrcDatabase db;
  for (u32 mode : {QXF_STREAM_READ_MEMORY, QXF_STREAM_READ_DB, QXF_STREAM_WRITE_MEMORY, QXF_STREAM_WRITE_DB}) {
    CQXFStateStream s;
    s.mode = mode;
    s.version = data[0];
    s.data = buffer.data();
    s.size = static_cast<u16>(buffer.size());
    s.position = data[1];
    s.savedPosition = data[2];
    s.database = &db;
    readFields(s);
  }
  return 0;
}
