/*
 * Serialises an AuModule into a complete module file held in memory, in either the S3M or the IT
 * layout. Both writers put out the fixed header first and reserve zeroed pointer tables, then
 * append headers, patterns and sample data, and store each position once it is known. Sample
 * headers are reserved early and filled last, because they hold the position of data that follows
 * the patterns. Appending may move the buffer, so offsets are kept across appends and raw pointers
 * are fetched again after them. Input is narrowed to the field widths without checks, so callers
 * keep counts and sizes in range.
 */
#include "tools/lib/resbuild_module.h"

#include <algorithm>
#include <cstring>

#include "base/qx_bytes.h"

namespace {

// S3M pointers count 16-byte paragraphs, so whatever they point at has to start on a multiple of
// 16.
void pad16(QXByteWriter& out) {
  while (out.size() % 16) out.u8v(0);
}

// Copies at most width - 1 bytes into a zeroed field, so the last byte stays a terminator: a
// 30-character name in a 28-byte field keeps 27.
void putName(QXByteWriter& out, const std::string& name, size_t width) {
  std::vector<u8> field(width, 0);
  std::memcpy(field.data(), name.data(), std::min(name.size(), width - 1));
  out.append(field.data(), width);
}

// Packs always 64 rows, whatever p.rows says, because the S3M pattern has no row count. Rows
// beyond p.cells come out empty, so a pattern without cells takes 2 + 64 = 66 bytes.
std::vector<u8> packS3mPattern(const AuModulePattern& p) {
  QXByteWriter out;
  out.u16le(0);
  for (u32 r = 0; r < 64; ++r) {
    if (r < p.cells.size()) {
      for (const AuModuleCell& c : p.cells[r]) {
        u8 what = c.channel & 31;
        if (c.note >= 0 || c.instrument) what |= 32;
        if (c.volume >= 0) what |= 64;
        if (c.command) what |= 128;
        out.u8v(what);
        if (what & 32) {
          // Bit 32 covers note and instrument together, so a cell with only an instrument still
          // needs a note byte, and 255 stands for no note.
          out.u8v(c.note >= 0 ? static_cast<u8>(c.note) : 255);
          out.u8v(c.instrument);
        }
        if (what & 64) out.u8v(static_cast<u8>(c.volume));
        if (what & 128) {
          out.u8v(c.command);
          out.u8v(c.parameter);
        }
      }
    }
    // A zero byte ends the row. A cell without note, instrument, volume or command on channel 0
    // would write the same byte, so such cells must not be passed in.
    out.u8v(0);
  }
  std::vector<u8> bytes = out.bytes();
  // The length counts its own two bytes, unlike the one in packItPattern.
  QXStoreU16le(bytes.data(), static_cast<u16>(bytes.size()));
  return bytes;
}

std::vector<u8> packItPattern(const AuModulePattern& p) {
  QXByteWriter data;
  for (u32 r = 0; r < p.rows; ++r) {
    if (r < p.cells.size()) {
      for (const AuModuleCell& c : p.cells[r]) {
        u8 mask = 0;
        if (c.note >= 0) mask |= 1;
        if (c.instrument) mask |= 2;
        if (c.volume >= 0) mask |= 4;
        if (c.command) mask |= 8;
        // Channels are stored from 1, which keeps this byte apart from the zero that ends a row.
        // Bit 7 announces that a mask byte follows, so channel 0 becomes 129.
        data.u8v(static_cast<u8>((c.channel + 1) | 128));
        data.u8v(mask);
        if (mask & 1) data.u8v(static_cast<u8>(c.note));
        if (mask & 2) data.u8v(c.instrument);
        if (mask & 4) data.u8v(static_cast<u8>(c.volume));
        if (mask & 8) {
          data.u8v(c.command);
          data.u8v(c.parameter);
        }
      }
    }
    data.u8v(0);
  }
  QXByteWriter out;
  // The length leaves out this 8-byte header: 64 empty rows store 64 in a block of 72 bytes.
  out.u16le(static_cast<u16>(data.size()));
  out.u16le(p.rows);
  out.zeros(4);
  out.append(data.bytes().data(), data.size());
  return out.bytes();
}

}  // namespace

// The fixed part takes 96 bytes, then come orders, both pointer tables and the optional pans. With
// two orders, one sample, one pattern and no pans that makes 102 bytes, so the sample header
// starts at 112 and is stored as paragraph 7.
std::vector<u8> AuWriteScreamTracker(const AuModule& m) {
  QXByteWriter out;
  std::vector<u8> orders = m.orders;
  // The order count has to be even; 255 is the end-of-song marker, so the padding plays nothing.
  if (orders.size() % 2) orders.push_back(255);
  putName(out, m.name, 28);
  out.u8v(0x1A);
  out.u8v(16);
  out.zeros(2);
  out.u16le(static_cast<u16>(orders.size()));
  out.u16le(static_cast<u16>(m.samples.size()));
  out.u16le(static_cast<u16>(m.patterns.size()));
  out.u16le(m.flags);
  out.u16le(m.version ? m.version : 0x1320);
  out.u16le(2);  // unsigned samples
  out.append("SCRM", 4);
  out.u8v(m.globalVolume);
  out.u8v(m.initialSpeed);
  out.u8v(m.initialTempo);
  out.u8v(0x80 | 48);
  out.u8v(0);
  // 252 tells the reader that 32 pan bytes follow the pointer tables, so it must agree with the
  // condition under which they are written below.
  out.u8v(m.defaultPans.empty() ? 0 : 252);
  out.zeros(10);
  for (i32 c = 0; c < 32; ++c) out.u8v(c < static_cast<i32>(m.channels.size()) ? m.channels[c] : 255);
  out.append(orders.data(), orders.size());
  const size_t samplePointers = out.size();
  out.zeros(2 * m.samples.size());
  const size_t patternPointers = out.size();
  out.zeros(2 * m.patterns.size());
  if (!m.defaultPans.empty()) {
    for (i32 c = 0; c < 32; ++c) out.u8v(c < static_cast<i32>(m.defaultPans.size()) ? m.defaultPans[c] : 0);
  }
  std::vector<size_t> headers;
  for (size_t i = 0; i < m.samples.size(); ++i) {
    pad16(out);
    headers.push_back(out.size());
    QXStoreU16le(out.bytes().data() + samplePointers + 2 * i, static_cast<u16>(out.size() / 16));
    out.zeros(0x50);
  }
  for (size_t i = 0; i < m.patterns.size(); ++i) {
    pad16(out);
    QXStoreU16le(out.bytes().data() + patternPointers + 2 * i, static_cast<u16>(out.size() / 16));
    const std::vector<u8> packed = packS3mPattern(m.patterns[i]);
    out.append(packed.data(), packed.size());
  }
  for (size_t i = 0; i < m.samples.size(); ++i) {
    const AuModuleSample& s = m.samples[i];
    pad16(out);
    const size_t at = out.size();
    out.append(s.data.data(), s.data.size());
    // Fetched only after the append, which may have moved the buffer.
    u8* h = out.bytes().data() + headers[i];
    h[0] = 1;
    // A sample's paragraph has 24 bits, with the high byte stored apart, ahead of the low word.
    h[0x0D] = static_cast<u8>((at / 16) >> 16);
    QXStoreU16le(h + 0x0E, static_cast<u16>(at / 16));
    // The song reads an S3M sample's length and loop in bytes, also for 16-bit samples.
    const u32 length = static_cast<u32>(s.data.size());
    QXStoreU32le(h + 0x10, length);
    QXStoreU32le(h + 0x14, s.loopStart * (s.sixteenBit ? 2 : 1));
    // The loop end equals the length, so a looped sample repeats from loopStart to its last byte.
    QXStoreU32le(h + 0x18, length);
    h[0x1C] = s.volume;
    h[0x1F] = static_cast<u8>((s.loop ? 1 : 0) | (s.sixteenBit ? 4 : 0));
    QXStoreU32le(h + 0x20, s.speed);
    std::memcpy(h + 0x4C, "SCRS", 4);
  }
  return out.bytes();
}

// Offsets here are plain 32-bit byte positions, so nothing is padded. One table holds them for
// instruments, samples and patterns in that order, and the blocks below must be written in the
// same order, as index simply counts on.
std::vector<u8> AuWriteImpulseTracker(const AuModule& m) {
  QXByteWriter out;
  std::vector<u8> orders = m.orders;
  orders.push_back(255);
  out.append("IMPM", 4);
  putName(out, m.name, 26);
  out.u16le(0x1004);
  out.u16le(static_cast<u16>(orders.size()));
  out.u16le(static_cast<u16>(m.instruments.size()));
  out.u16le(static_cast<u16>(m.samples.size()));
  out.u16le(static_cast<u16>(m.patterns.size()));
  out.u16le(m.version ? m.version : 0x0214);
  out.u16le(0x0214);
  // Bit 4 turns on instrument mode. Without it the instrument numbers in the cells pick samples
  // directly.
  out.u16le(static_cast<u16>(m.flags | 8 | (m.instruments.empty() ? 0 : 4)));  // linear slides
  out.u16le(0);
  out.u8v(m.globalVolume);
  out.u8v(m.mixVolume);
  out.u8v(m.initialSpeed);
  out.u8v(m.initialTempo);
  out.u8v(128);
  out.u8v(0);
  out.zeros(2 + 4 + 4);
  for (i32 c = 0; c < 64; ++c) out.u8v(c < static_cast<i32>(m.channels.size()) ? m.channels[c] : 128 + 32);
  for (i32 c = 0; c < 64; ++c) out.u8v(64);
  out.append(orders.data(), orders.size());
  const size_t tables = out.size();
  out.zeros(4 * (m.instruments.size() + m.samples.size() + m.patterns.size()));
  // Looks the buffer up on each call, since it may have moved since the last one.
  auto setOffset = [&](size_t index, size_t value) {
    QXStoreU32le(out.bytes().data() + tables + 4 * index, static_cast<u32>(value));
  };
  size_t index = 0;
  for (const AuModuleInstrument& ins : m.instruments) {
    setOffset(index++, out.size());
    const size_t at = out.size();
    out.zeros(554);
    u8* h = out.bytes().data() + at;
    std::memcpy(h, "IMPI", 4);
    h[0x18] = 128;
    h[0x19] = 0x80 | 32;  // no default pan: the channel's pan holds
    // Each of the 120 keys has a pair of bytes, the note to play and the sample; the note maps to
    // itself, so nothing is transposed.
    for (i32 n = 0; n < 120; ++n) {
      h[0x40 + 2 * n] = static_cast<u8>(n);
      h[0x41 + 2 * n] = ins.sampleForNote[n];
    }
    h[0x130] = ins.envelopeFlags;
    h[0x131] = static_cast<u8>(ins.nodes.size());
    h[0x134] = ins.sustainBegin;
    h[0x135] = ins.sustainEnd;
    for (size_t i = 0; i < ins.nodes.size() && i < 25; ++i) {
      h[0x136 + 3 * i] = ins.nodes[i].first;
      QXStoreU16le(h + 0x137 + 3 * i, ins.nodes[i].second);
    }
  }
  std::vector<size_t> headers;
  for (size_t i = 0; i < m.samples.size(); ++i) {
    setOffset(index++, out.size());
    headers.push_back(out.size());
    out.zeros(80);
  }
  for (const AuModulePattern& p : m.patterns) {
    setOffset(index++, out.size());
    const std::vector<u8> packed = packItPattern(p);
    out.append(packed.data(), packed.size());
  }
  for (size_t i = 0; i < m.samples.size(); ++i) {
    const AuModuleSample& s = m.samples[i];
    const size_t at = out.size();
    out.append(s.data.data(), s.data.size());
    u8* h = out.bytes().data() + headers[i];
    std::memcpy(h, "IMPS", 4);
    h[0x11] = 64;
    h[0x12] = static_cast<u8>(1 | (s.sixteenBit ? 2 : 0) | (s.loop ? 16 : 0));
    h[0x13] = s.volume;
    h[0x2E] = 1;  // signed
    h[0x2F] = 32;
    // IT counts length and loop in samples, not bytes: 100 bytes of 16-bit data give 50, and
    // loopStart needs no scaling.
    const u32 length = static_cast<u32>(s.data.size() / (s.sixteenBit ? 2 : 1));
    QXStoreU32le(h + 0x30, length);
    QXStoreU32le(h + 0x34, s.loopStart);
    QXStoreU32le(h + 0x38, length);
    QXStoreU32le(h + 0x3C, s.speed);
    QXStoreU32le(h + 0x48, static_cast<u32>(at));
  }
  return out.bytes();
}
