#include "host/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "host/host_text.h"

namespace {

int g_failReplaces = 0;
int g_lastError = 0;
int g_endAt = 0;  // HostFilesEndProcessAt

// A step of a change to the files, where the test hook may end the process as a kill would.
void step() {
  if (g_endAt > 0 && --g_endAt == 0) ::_exit(137);
}

// Notes the system's reason of a failure for HostLastFileError and answers false.
bool failed() {
  g_lastError = errno;
  return false;
}

QXChar foldCase(QXChar c) { return (c >= u'A' && c <= u'Z') ? static_cast<QXChar>(c - u'A' + u'a') : c; }

bool sameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    if (x != y && !(x < 0x80 && y < 0x80 && std::tolower(x) == std::tolower(y))) return false;
  }
  return true;
}

// '*' matches any run, '?' one unit; letters compare without regard to case.
bool matches(const QXChar* name, const QXChar* pattern) {
  if (*pattern == 0) return *name == 0;
  if (*pattern == u'*') return matches(name, pattern + 1) || (*name != 0 && matches(name + 1, pattern));
  if (*name == 0) return false;
  if (*pattern != u'?' && foldCase(*pattern) != foldCase(*name)) return false;
  return matches(name + 1, pattern + 1);
}

void splitPath(const std::string& path, std::string& folder, std::string& leaf) {
  const size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  leaf = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The existing file that the path names, found without regard to the case of its last part (of
// several such, the first in name order, as HostListFiles lists them, whatever the folder's order);
// the path itself when there is none.
std::string resolve(const QXString& path) {
  const std::string native = HostNativePath(path);
  if (exists(native)) return native;
  std::string folder, leaf;
  splitPath(native, folder, leaf);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return native;
  std::string first;
  while (const dirent* e = ::readdir(dir)) {
    if (sameNoCase(e->d_name, leaf) && (first.empty() || HostPathFromNative(e->d_name) < HostPathFromNative(first))) {
      first = e->d_name;
    }
  }
  ::closedir(dir);
  if (first.empty()) return native;
  return (native.find('/') == std::string::npos ? std::string() : folder + "/") + first;
}

bool writeSome(int fd, const u8* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// In two halves, so that a kill between them leaves a file half written.
bool writeAll(int fd, const u8* data, size_t size) {
  if (g_failReplaces > 0) {
    --g_failReplaces;
    errno = ENOSPC;
    return false;
  }
  if (!writeSome(fd, data, size / 2)) return false;
  step();
  return writeSome(fd, data + size / 2, size - size / 2);
}

// The temporary file is made private; what takes the old file's place keeps that file's rights, and a
// new file gets those the user's umask leaves, as any file the user makes would.
mode_t replacedMode(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  static const mode_t mask = [] {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  return 0666 & ~mask;
}

}  // namespace

std::string HostNativePath(const QXString& path) {
  QXString p = path;
  std::replace(p.begin(), p.end(), u'\\', u'/');
  return HostPathToNative(p);
}

std::FILE* HostFileOpen(const QXString& path, const char* mode) {
  return std::fopen(resolve(path).c_str(), mode);
}

bool HostFileExists(const QXString& path) { return exists(resolve(path)); }

bool HostDirectoryExists(const QXString& path) {
  struct stat st {};
  return ::stat(HostNativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HostDeleteFile(const QXString& path) { return ::unlink(resolve(path).c_str()) == 0; }

bool HostCreateDirectory(const QXString& path) { return ::mkdir(HostNativePath(path).c_str(), 0755) == 0 || failed(); }

bool HostReplaceFile(const QXString& path, const void* data, size_t size) {
  const std::string target = resolve(path);
  std::string folder, leaf;
  splitPath(target, folder, leaf);
  std::string temp = folder + "/." + leaf + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return failed();
  step();
  bool ok = writeAll(fd, static_cast<const u8*>(data), size) || failed();
  step();
  ok = ok && (::fsync(fd) == 0 || failed());
  ok = (::close(fd) == 0 || failed()) && ok;
  step();
  ok = ok && ((::chmod(temp.c_str(), replacedMode(target)) == 0 && ::rename(temp.c_str(), target.c_str()) == 0) ||
               failed());
  step();
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename reaches storage only once the folder itself is flushed.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

namespace {

// The first free name of path + suffix, path + suffix + "-2", ...; empty when all are taken.
QXString freeAsideName(const QXString& path, const QXString& suffix) {
  for (int n = 1; n < 100; ++n) {
    QXString name = path + suffix;
    if (n > 1) {
      name += u'-';
      name += HostFromUtf8(std::to_string(n));
    }
    if (!exists(HostNativePath(name))) return name;
  }
  errno = EEXIST;
  failed();
  return {};
}

}  // namespace

QXString HostMoveAside(const QXString& path, const QXString& suffix) {
  const std::string from = resolve(path);
  const QXString name = freeAsideName(path, suffix);
  if (name.empty()) return {};
  step();
  return ::rename(from.c_str(), HostNativePath(name).c_str()) == 0 || failed() ? name : QXString();
}

bool HostReadFile(const QXString& path, std::vector<u8>& bytes) {
  std::FILE* f = HostFileOpen(path, "rb");
  if (!f) return failed();
  u8 chunk[4096];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  const bool read = std::ferror(f) == 0 || failed();
  std::fclose(f);
  return read;
}

bool HostRenameFile(const QXString& from, const QXString& to) {
  const std::string source = resolve(from), target = HostNativePath(to);
  if (target != source && exists(target)) {
    errno = EEXIST;
    return failed();
  }
  return ::rename(source.c_str(), target.c_str()) == 0 || failed();
}

QXString HostCopyAside(const QXString& path, const QXString& suffix) {
  std::vector<u8> bytes;
  const QXString name = HostReadFile(path, bytes) ? freeAsideName(path, suffix) : QXString();
  if (name.empty()) return {};
  return HostReplaceFile(name, bytes.data(), bytes.size()) ? name : QXString();
}

int HostLastFileErrno() { return g_lastError; }

std::string HostLastFileError() { return g_lastError ? std::strerror(g_lastError) : "unknown error"; }

namespace {

// Whether the name is one HostReplaceFile gives its temporary file when it writes a database or a
// copy kept beside one: "." + "<name>.pdb" + nothing or ".<kind>" (".damaged", ".before-afresh-2")
// + "." + six characters.
bool staleReplacement(const std::string& name) {
  constexpr size_t kTempEnd = 7;  // "." + the six characters
  if (name.size() < 1 + 5 + kTempEnd || name[0] != '.' || name[name.size() - kTempEnd] != '.') return false;
  const std::string file = name.substr(1, name.size() - 1 - kTempEnd);
  const size_t pdb = file.rfind(".pdb");
  if (pdb == 0 || pdb == std::string::npos) return false;
  const std::string kind = file.substr(pdb + 4);
  return kind.empty() || (kind.size() > 1 && kind[0] == '.' &&
                          std::all_of(kind.begin() + 1, kind.end(), [](char c) {
                            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
                          }));
}

}  // namespace

void HostRemoveStaleReplacements(const QXString& folder) {
  const std::string native = HostNativePath(folder);
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(dir)) {
    if (staleReplacement(e->d_name)) stale.push_back(native + "/" + e->d_name);
  }
  ::closedir(dir);
  for (const std::string& path : stale) ::unlink(path.c_str());
}

bool HostFolderReadable(const QXString& folder) {
  DIR* dir = ::opendir(HostNativePath(folder).c_str());
  if (!dir) return errno == ENOENT || failed();
  ::closedir(dir);
  return true;
}

std::vector<QXString> HostListFiles(const QXString& folder, const QXString& pattern) {
  std::vector<QXString> names;
  const std::string native = HostNativePath(folder);
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return names;
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0))) continue;
    const QXString name = HostPathFromNative(e->d_name);
    if (!matches(name.c_str(), pattern.c_str())) continue;
    if (!exists(native + "/" + e->d_name)) continue;
    names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

void HostFilesFailNextReplace(int count) { g_failReplaces = count; }

void HostFilesEndProcessAt(int step) { g_endAt = step; }
