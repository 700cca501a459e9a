// Where database files are: the search locations, the save folder and the names a file may take.
#include <algorithm>
#include <cstdio>

#include "base/qx_status.h"
#include "host/host_files.h"
#include "host/host_registry.h"
#include "platform/qx_database.h"
#include "platform/qx_database_local.h"
#include "platform/qx_shell.h"

namespace {

constexpr size_t kRegistryValueUnits = 128;

void copyPath(QXChar* out, const QXString& path) {
  const size_t n = std::min<size_t>(path.size(), QX_DATABASE_PATH_MAX - 1);
  std::copy_n(path.data(), n, out);
  out[n] = 0;
}

bool isSeparator(QXChar c) { return c == u'\\' || c == u'/'; }

// Finds and opens the file of a database along the search locations, as open's search describes.
std::FILE* findFile(const QXChar* name, u32 creator, u32 type, u8 anyName, QXChar* path) {
  for (i16 location = 0; location < QX_DATABASE_LOCATIONS; ++location) {
    if (!QXBuildDatabasePath(path, name, 1, location, 0)) continue;
    std::FILE* f = qx_db::openRead(path);
    if (!f) continue;
    QXDatabaseHeader h;
    if (qx_db::readHeader(f, h) && h.type == type && h.creator == creator &&
        (anyName || qx_db::sameNameNoCase(h.name, name, 32))) {
      return f;
    }
    std::fclose(f);
  }
  return nullptr;
}

}  // namespace

namespace qx_db {

// Where a new database of that name goes: only into the save folder (made when missing), so that
// without one nothing is written wherever the process runs, and never over a file already there.
bool newDatabasePath(QXChar* path, const QXChar* name) {
  return QXIsValidDatabaseName(name) && QXBuildDatabasePath(path, name, 1, 0, 1) && !HostFileExists(path);
}

// Finds the file as findFile does and reads its header and length; none (header cleared) when the
// database is not there or its header cannot be read.
std::FILE* openFile(const QXChar* name, u32 creator, u32 type, u8 anyName, QXChar* path,
                    QXDatabaseHeader& header, u64& length) {
  header = QXDatabaseHeader{};
  std::FILE* f = findFile(name, creator, type, anyName, path);
  if (!f) return nullptr;
  if (std::fseek(f, 0, SEEK_SET) != 0 || !readHeader(f, header) || !fileLength(f, length)) {
    header = QXDatabaseHeader{};
    std::fclose(f);
    return nullptr;
  }
  return f;
}

}  // namespace qx_db

QXString QXDatabaseSavePath(const QXChar* name) {
  QXChar path[QX_DATABASE_PATH_MAX];
  if (!QXIsValidDatabaseName(name) || !QXBuildDatabasePath(path, name, 1, 0, 0)) return {};
  return path;
}

QXString QXDatabaseFileInSaveFolder(const QXChar* name) {
  const QXString path = QXDatabaseSavePath(name);
  return !path.empty() && HostFileExists(path) ? path : QXString();
}

std::vector<QXString> QXListSaveFolder(const QXChar* pattern) {
  QXChar path[QX_DATABASE_PATH_MAX];
  if (!QXBuildDatabasePath(path, u"", 0, 0, 0)) return {};
  QXString folder(path);
  if (!folder.empty()) folder.pop_back();
  std::vector<QXString> names = HostListFiles(folder, QXString(pattern) + u".pdb");
  for (QXString& name : names) name.resize(name.size() - 4);
  return names;
}

bool QXIsValidDatabaseName(const QXChar* name) {
  if (!name || name[0] == 0) return false;
  size_t n = 0;
  for (; name[n] != 0; ++n) {
    const QXChar c = name[n];
    if (n >= QX_DATABASE_NAME_MAX || c < 0x20 || c == 0x7F || isSeparator(c)) return false;
    if (c == u'.' && name[n + 1] == u'.') return false;
  }
  return true;
}

i32 QXCreatePath(const QXChar* path) {
  const QXString whole(path);
  if (whole.size() < 4) return QX_ERR_GENERAL;
  for (size_t i = 1; i < whole.size(); ++i) {
    if (isSeparator(whole[i])) HostCreateDirectory(whole.substr(0, i));
  }
  return HostCreateDirectory(whole) ? QX_OK : QX_ERR_GENERAL;
}

QXChar* QXBuildDatabasePath(QXChar* out, const QXChar* name, u8 withExtension, i16 location, u8 createFolder) {
  QXString folder;
  if (location == QX_LOCATION_CURRENT) {
    folder = u".";
  } else if (location >= 0 && location < QX_LOCATION_CURRENT) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, QXGetShellState().keyTextA, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
      return nullptr;
    }
    QXString valueName = location == 0 ? u"SaveDir" : location == 1 ? u"InstallDir" : u"SaveDir";
    if (location >= 2) valueName += static_cast<QXChar>(u'0' + (location - 2));
    QXChar value[kRegistryValueUnits] = {};
    DWORD size = sizeof value;
    DWORD type = 0;
    const LONG result = RegQueryValueEx(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    value[kRegistryValueUnits - 1] = 0;
    // An empty folder would name the file system's root here.
    if (result != ERROR_SUCCESS || type != REG_SZ || value[0] == 0) return nullptr;
    folder = value;
  } else {
    return nullptr;
  }
  if (createFolder) QXCreatePath(folder.c_str());
  QXString path = folder + u"\\" + name;
  if (withExtension) path += u".pdb";
  if (path.size() >= QX_DATABASE_PATH_MAX) return nullptr;
  copyPath(out, path);
  return out;
}
