/*
 * Turns a text manifest into the bytes of a resource database. Each line is split into tokens;
 * one-line resources are converted by generic, while the lines of a block are gathered and handed
 * to the writer registered for its type. Both end up in a QXResDatabaseBuilder, which keeps
 * resources in the order added and works out their offsets when bytes() is called. The writer
 * table is shared by the whole program, and a type's writer must be registered before a manifest
 * with a block of that type is read.
 */
#include "tools/lib/resbuild.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "base/qx_bytes.h"
#include "platform/qx_database.h"
#include "platform/qx_resource.h"
#include "platform/qx_system.h"

namespace {


std::map<u32, QXResWriter>& writers() {
  // A local static is made on first use, so registrations that run during the static
  // initialisation of other source files find the table ready, whatever their order.
  static std::map<u32, QXResWriter> table;
  return table;
}

// Splits a line into tokens; a quoted token keeps its blanks. '#' outside quotes ends the line.
bool tokenize(const std::string& line, std::vector<std::string>& tokens, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // Counting '\r' as a blank lets manifests with CRLF line ends through.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      std::string token;
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        // After a backslash, n gives a line break and other characters stand for themselves, which
        // covers \" and \\.
        if (line[i] == '\\' && i + 1 < line.size()) {
          const char e = line[++i];
          token += e == 'n' ? '\n' : e;
        } else {
          token += line[i];
        }
      }
      if (i >= line.size()) {
        error = "unterminated quoted text";
        return false;
      }
      // Steps over the closing quote. No blank is needed after it, so "a"b gives two tokens, and
      // "" gives an empty one.
      ++i;
      tokens.push_back(token);
    } else {
      // A bare token runs to the next blank, so a '#' or quote inside it is kept: a#b is one
      // token.
      const size_t end = line.find_first_of(" \t\r", i);
      tokens.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
      i = end == std::string::npos ? line.size() : end;
    }
  }
  return true;
}

// An empty file succeeds with empty data; a file that cannot be opened leaves out as it was.
bool readFile(const std::string& path, std::vector<u8>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Expects the tokens of a whole resource line, at least four of them, with the content from t[4]
// on. A number kind with no numbers gives an empty resource.
bool generic(const std::vector<std::string>& t, const std::string& baseDir, std::vector<u8>& data, std::string& error) {
  const std::string& kind = t[3];
  if (kind == "text") {
    if (t.size() != 5) return (error = "text takes one quoted text", false);
    data.assign(t[4].begin(), t[4].end());
    return true;
  }
  if (kind == "file") {
    if (t.size() != 5) return (error = "file takes one path", false);
    const std::string path = (t[4].empty() || t[4][0] == '/') ? t[4] : baseDir + "/" + t[4];
    if (!readFile(path, data)) return (error = "cannot read " + path, false);
    return true;
  }
  int width = 0;
  if (kind == "bytes" || kind == "u8") width = 1;
  else if (kind == "u16") width = 2;
  else if (kind == "u32") width = 4;
  else return (error = "unknown content kind '" + kind + "'", false);
  QXByteWriter w;
  for (size_t i = 4; i < t.size(); ++i) {
    i64 v = 0;
    // Bytes are hexadecimal without a prefix: 1F is read as 0x1F, 31. The other kinds take the
    // text as it stands.
    const std::string text = kind == "bytes" ? "0x" + t[i] : t[i];
    const i64 max = width == 1 ? 0xFF : width == 2 ? 0xFFFF : 0xFFFFFFFFll;
    // Wider numbers may be signed or unsigned: u16 takes -32768 to 65535, and -1 is stored as FF
    // FF. One-byte kinds start at 0.
    if (!QXResParseNumber(text, width == 1 ? 0 : -(max / 2 + 1), max, v)) return (error = "bad number '" + t[i] + "'", false);
    if (width == 1) w.u8v(static_cast<u8>(v));
    else if (width == 2) w.u16be(static_cast<u16>(v));
    else w.u32be(static_cast<u32>(v));
  }
  data = w.bytes();
  return true;
}

}  // namespace

QXResDatabaseBuilder::QXResDatabaseBuilder(std::string name_, u32 type_, u32 creator_)
    : name(std::move(name_)), type(type_), creator(creator_) {}

bool QXResDatabaseBuilder::has(u32 t, u16 id) const {
  for (const auto& r : resources) {
    if (r.type == t && r.id == id) return true;
  }
  return false;
}

bool QXResDatabaseBuilder::add(u32 t, u16 id, std::vector<u8> data) {
  if (has(t, id)) return false;
  resources.push_back({t, id, std::move(data)});
  return true;
}

std::vector<u8> QXResDatabaseBuilder::bytes() const {
  QXDatabaseHeader header;
  // A longer name is cut to the header's limit here, since name can be set without passing the
  // manifest's check.
  for (size_t i = 0; i < name.size() && i < QX_DATABASE_NAME_MAX; ++i) header.name[i] = static_cast<u8>(name[i]);
  header.attributes = attributes;
  header.version = version;
  header.type = type;
  header.creator = creator;
  header.entryCount = static_cast<u16>(resources.size());
  QXByteWriter w;
  QXWriteDatabaseHeader(w, header);
  // Data starts after the header, the table and the gap, and each entry's offset is the one before
  // plus that entry's data size. This holds because the data is appended below in the same order
  // as the entries.
  u32 offset = static_cast<u32>(QX_DATABASE_HEADER_SIZE + QX_RESOURCE_ENTRY_SIZE * resources.size() + QX_DATABASE_GAP_SIZE);
  for (const auto& r : resources) {
    w.u32be(r.type);
    w.u16be(r.id);
    w.u32be(offset);
    offset += static_cast<u32>(r.data.size());
  }
  w.zeros(QX_DATABASE_GAP_SIZE);
  for (const auto& r : resources) w.append(r.data.data(), r.data.size());
  return w.bytes();
}

bool QXResDatabaseBuilder::write(const std::string& path, std::string* error) const {
  const std::vector<u8> out = bytes();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  // Closing flushes what is still buffered, so the one test after it catches a failed open, write
  // or flush.
  file.close();
  if (!file) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool QXResParseFourCC(const std::string& text, u32& code) {
  if (text.size() != 4) return false;
  code = 0;
  // The first character ends up in the highest byte: "QRES" gives 0x51524553.
  for (char c : text) code = (code << 8) | static_cast<u8>(c);
  return true;
}

bool QXResParseNumber(const std::string& text, i64 minimum, i64 maximum, i64& value) {
  if (text.size() == 6 && text.front() == '\'' && text.back() == '\'') {
    u32 code = 0;
    QXResParseFourCC(text.substr(1, 4), code);
    value = code;
  } else {
    // strtoll would read empty text as 0 with nothing left over, so it must be refused here.
    if (text.empty()) return false;
    char* end = nullptr;
    // Base 0 picks the base from the prefix, so 010 is octal 8. A number too long for i64 is
    // clamped to its limit and then fails a narrower range.
    value = std::strtoll(text.c_str(), &end, 0);
    if (*end != 0) return false;
  }
  return value >= minimum && value <= maximum;
}

std::vector<u8> QXResAnsiText(const std::string& utf8) {
  std::vector<u8> out;
  for (size_t i = 0; i < utf8.size();) {
    const u8 lead = static_cast<u8>(utf8[i]);
    // The count of continuation bytes the lead byte calls for; -1 marks a stray continuation byte,
    // 0x80 to 0xBF.
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    u32 cp = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
    size_t n = 1;
    // Each continuation byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9. The
    // loop stops at the end of the text when a sequence is cut short.
    for (int k = 0; k < extra && i + n < utf8.size(); ++k, ++n) cp = (cp << 6) | (static_cast<u8>(utf8[i + n]) & 0x3F);
    i += n;
    out.push_back(extra >= 0 && cp <= 0xFFFF ? QXWideCharToAnsi(static_cast<QXChar>(cp)) : '?');
  }
  return out;
}

// A second registration for a type replaces the first. The constant result lets QX_RES_WRITER make
// the call from a static initialiser.
bool QXResRegisterWriter(u32 type, QXResWriter writer) {
  writers()[type] = writer;
  return true;
}

QXResWriter QXResFindWriter(u32 type) {
  // find, unlike operator[], adds no empty entry for an unknown type.
  const auto it = writers().find(type);
  return it == writers().end() ? nullptr : it->second;
}

bool QXResBuildFromManifest(const std::string& text, const std::string& baseDir, QXResDatabaseBuilder& database,
                            std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Null between entries; inside a block it points at pending.
  QXResManifestEntry* block = nullptr;
  QXResManifestEntry pending;
  int blockStart = 0;
  auto fail = [&](int at, const std::string& message) {
    error = "line " + std::to_string(at) + ": " + message;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    std::vector<std::string> t;
    std::string message;
    if (!tokenize(line, t, message)) return fail(number, message);
    // Blank and comment lines are skipped after being counted, so messages match the manifest's
    // own numbering.
    if (t.empty()) continue;
    // Until a lone "}" every line belongs to the block, even one that starts with database or
    // resource.
    if (block) {
      if (t.size() == 1 && t[0] == "}") {
        const QXResWriter writer = QXResFindWriter(block->type);
        if (!writer) return fail(blockStart, "no structured writer for this type");
        if (!writer(*block, database, message)) return fail(blockStart, message);
        block = nullptr;
      } else {
        block->lines.push_back(t);
        block->lineNumbers.push_back(number);
      }
      continue;
    }
    if (t[0] == "database") {
      // The name is followed by pairs, so the token count is even: 2, 4 or 6.
      if (t.size() < 2 || t.size() % 2 != 0) return fail(number, "database <name> [type <4cc>] [creator <4cc>]");
      if (t[1].size() > QX_DATABASE_NAME_MAX) return fail(number, "a database name has at most 31 characters");
      database.name = t[1];
      for (size_t i = 2; i + 1 < t.size(); i += 2) {
        u32 code = 0;
        if (!QXResParseFourCC(t[i + 1], code) || (t[i] != "type" && t[i] != "creator")) {
          return fail(number, "expected type or creator and a four-character code");
        }
        (t[i] == "type" ? database.type : database.creator) = code;
      }
    } else if (t[0] == "resource") {
      u32 type = 0;
      i64 id = 0;
      if (t.size() < 4 || !QXResParseFourCC(t[1], type) || !QXResParseNumber(t[2], 0, 0xFFFF, id)) {
        return fail(number, "resource <4cc> <id> <content>");
      }
      if (t[3] == "{" && t.size() == 4) {
        // A fresh entry drops the lines gathered for the block before.
        pending = QXResManifestEntry{};
        pending.type = type;
        pending.id = static_cast<u16>(id);
        pending.baseDir = baseDir;
        block = &pending;
        blockStart = number;
        continue;
      }
      std::vector<u8> data;
      if (!generic(t, baseDir, data, message)) return fail(number, message);
      if (!database.add(type, static_cast<u16>(id), std::move(data))) return fail(number, "duplicate resource");
    } else {
      return fail(number, "expected database or resource");
    }
  }
  if (block) return fail(blockStart, "block not closed with }");
  // A name the caller set beforehand also passes. On failure, resources added so far stay in the
  // database.
  if (database.name.empty()) return fail(number, "no database line");
  return true;
}
