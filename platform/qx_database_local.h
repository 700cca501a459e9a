// The database files' internals shared by the paths, the file format and the database objects.
#pragma once

#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "base/qx_bytes.h"
#include "platform/qx_database.h"

constexpr u16 kAttributesResource = 9;
constexpr u16 kAttributesRecord = 8;

// One resource entry as its table holds it.
struct QXResourceEntry {
  u32 type = 0;
  u16 id = 0;
  u32 offset = 0;
};

// One record entry as its table holds it; the unique id is not read.
struct QXRecordEntry {
  u32 offset = 0;
  u8 attributes = 0;
};

// Internal linkage in all but name: a namespace of their own keeps these short names from meeting
// another library's.
namespace qx_db {

// ---- the file format (qx_database_format.cpp) ----

bool sameNameNoCase(const QXChar* a, const QXChar* b, size_t limit);
size_t textLength(const QXChar* text, size_t limit);
std::FILE* openRead(const QXChar* path);
bool readExactly(std::FILE* f, void* out, size_t count);
bool fileLength(std::FILE* f, u64& length);
void dropInfoBlocks(QXDatabaseHeader& h);
bool decodeHeader(std::span<const u8> raw, QXDatabaseHeader& h);
bool readHeader(std::FILE* f, QXDatabaseHeader& h);
QXDatabaseHeader emptyHeader(const QXChar* name, u32 creator, u32 type, u16 attributes);
std::vector<u8> emptyDatabaseBytes(const QXChar* name, u32 creator, u32 type, u16 attributes);
bool readTable(std::FILE* f, u32 count, u32 entrySize, std::vector<u8>& table);
bool offsetsInOrder(const std::vector<u32>& offsets, u32 entrySize, u64 length);
u32 entrySizeAt(const std::vector<u32>& offsets, size_t i, u64 length);
bool decodeResourceTable(std::span<const u8> table, u32 count, u64 length, std::vector<QXResourceEntry>& out);
u64 firstRecordAt(u64 count);
bool placeDamagedEntries(std::FILE* f, u32 count, u64 length, std::vector<QXResourceEntry>& entries,
                         std::vector<u32>& sizes);
bool readData(std::FILE* f, u32 offset, u32 size, std::unique_ptr<u8[]>& out);

// ---- where the files are (qx_database_paths.cpp) ----

bool newDatabasePath(QXChar* path, const QXChar* name);
std::FILE* openFile(const QXChar* name, u32 creator, u32 type, u8 anyName, QXChar* path,
                    QXDatabaseHeader& header, u64& length);

}  // namespace qx_db
