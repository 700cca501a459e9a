// The resource database builder: writes Palm-layout resource databases, byte for byte as the game
// reads them, from C++ calls or from a plain-text manifest.
//
// Manifest (one entry a line, '#' starts a comment, tokens split at blanks, "quoted text" with \" \\ \n):
//   database <name> [type <4cc>] [creator <4cc>]
//   resource <4cc> <id> bytes <hex byte>...
//   resource <4cc> <id> text "<text>"          the UTF-8 bytes, no terminator
//   resource <4cc> <id> file <path>           relative to the manifest's folder
//   resource <4cc> <id> u8|u16|u32 <n>...     big-endian numbers
//   resource <4cc> <id> {                     a structured description, handed line by line to the
//     ...                                     writer registered for that type, up to a line "}"
//   }
// Each resource kind's structured writer is one file of its own in tools/lib that registers itself
// with QX_RES_WRITER.
#pragma once

#include <string>
#include <vector>

#include "base/qx_types.h"

struct QXResBuildResource {
  u32 type = 0;
  u16 id = 0;
  std::vector<u8> data;
};

class QXResDatabaseBuilder {
 public:
  explicit QXResDatabaseBuilder(std::string name = "", u32 type = QXFourCC("QRES"), u32 creator = QXFourCC("QxGD"));

  // Appends a resource; false (and nothing added) when one of that type and id is there already.
  bool add(u32 type, u16 id, std::vector<u8> data);
  bool has(u32 type, u16 id) const;

  // The whole file: header, entry table, the two-byte gap and the data in entry order.
  std::vector<u8> bytes() const;
  // Writes bytes() to a file; false with a message when it cannot.
  bool write(const std::string& path, std::string* error = nullptr) const;

  std::string name;
  u32 type;
  u32 creator;
  u16 attributes = 9;
  u16 version = 1;
  std::vector<QXResBuildResource> resources;
};

// A four-character code from text ("qPLN"); false unless exactly four 8-bit characters.
bool QXResParseFourCC(const std::string& text, u32& code);
// A number in decimal, 0x hexadecimal or 'c' character form, checked against [minimum, maximum].
bool QXResParseNumber(const std::string& text, i64 minimum, i64 maximum, i64& value);
// Text in the system's 8-bit code page (Windows-1252) from UTF-8; characters it lacks become '?'.
std::vector<u8> QXResAnsiText(const std::string& utf8);

// One structured entry of a manifest: its type and id and the tokens of each line of its block.
struct QXResManifestEntry {
  u32 type = 0;
  u16 id = 0;
  std::vector<std::vector<std::string>> lines;
  std::vector<int> lineNumbers;  // of each line in the manifest, for messages
  std::string baseDir;
};
// Adds the entry's resources to the database; false with a message on a malformed description.
using QXResWriter = bool (*)(const QXResManifestEntry& entry, QXResDatabaseBuilder& database, std::string& error);
bool QXResRegisterWriter(u32 type, QXResWriter writer);
QXResWriter QXResFindWriter(u32 type);
#define QX_RES_WRITER(code, writer) \
  [[maybe_unused]] static const bool qxResWriterRegistered = QXResRegisterWriter(QXFourCC(code), writer)

// Reads a manifest into a database; false with "line N: ..." on the first fault.
bool QXResBuildFromManifest(const std::string& text, const std::string& baseDir, QXResDatabaseBuilder& database,
                            std::string& error);
