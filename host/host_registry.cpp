#include "host/host_registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "host/host_message_box.h"
#include "host/host_settings.h"
#include "host/host_text.h"

struct HostRegistryKey {
  std::map<std::string, QXString> values;  // by lower-case name
};

namespace {

std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// What is said once a run: folders the registry file names over a setting, and the environment's
// folders that are not taken.
std::vector<std::string> g_said;

bool sayOnce(const std::string& what) {
  if (std::find(g_said.begin(), g_said.end(), what) != g_said.end()) return false;
  g_said.push_back(what);
  return true;
}

bool absolute(const char* path) { return path && path[0] == '/'; }

// The user's home: HOME, or where HOME is unset or relative, the user's entry in the password database,
// so that the saves never depend on the folder the game was started from.
std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); absolute(home)) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && absolute(found->pw_dir)) {
    return found->pw_dir;
  }
  char here[4096];
  const std::string folder = getcwd(here, sizeof here) ? here : ".";
  if (sayOnce("HOME")) {
    HostReportProblem("no home folder is known (HOME is not set and user " + std::to_string(getuid()) +
                      " has none in the password database), so the folder the game started in, " + folder +
                      ", stands for it; set HOME, or QX_SAVE_DIR for the saves");
  }
  return folder;
}

// The user's folder of that XDG kind: the variable's, as long as it is an absolute path (the XDG rules
// ignore a relative one), else the fallback under the home folder.
std::string xdgFolder(const char* variable, const char* fallback) {
  const char* v = std::getenv(variable);
  if (absolute(v)) return v;
  const std::string folder = homeFolder() + "/" + fallback;
  if (v && *v && sayOnce(variable)) {
    HostReportProblem(std::string(variable) + "=" + v + " is not an absolute path, and is ignored as the XDG rules say; " +
                      folder + " is used");
  }
  return folder;
}

std::string registryFile() {
  const std::string& file = HostGetSettings().registryFile;
  return file.empty() ? xdgFolder("XDG_CONFIG_HOME", ".config") + "/glimmerdrench/registry.txt" : file;
}

// Reads the values of one key from the file; false when the file does not hold the key. A file that is
// there but cannot be read is said once a run: the folders it names would otherwise vanish in silence.
bool readKey(const std::string& wanted, HostRegistryKey& key) {
  const std::string file = registryFile();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  const int reason = fd < 0 ? errno : ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (fd >= 0) ::close(fd);
  if (reason != 0) {
    if (reason != ENOENT && sayOnce("registry")) {
      HostReportProblem("the registry file " + file + " cannot be read (" + std::strerror(reason) +
                        "); the keys and folders it holds are left out");
    }
    return false;
  }
  std::ifstream in(file);
  std::string line;
  bool inKey = false, found = false;
  while (std::getline(in, line)) {
    const std::string text = trim(line);
    if (text.empty() || text[0] == '#' || text[0] == ';') continue;
    if (text.front() == '[' && text.back() == ']') {
      inKey = lower(trim(text.substr(1, text.size() - 2))) == wanted;
      found = found || inKey;
      continue;
    }
    const size_t eq = text.find('=');
    if (!inKey || eq == std::string::npos) continue;
    key.values[lower(trim(text.substr(0, eq)))] = HostPathFromNative(trim(text.substr(eq + 1)));
  }
  return found;
}

bool isSystemKey(const std::string& path) {
  for (const char* root : {"software\\microsoft\\", "security\\", "system\\"}) {
    if (path.rfind(root, 0) == 0) return true;
  }
  return false;
}

// A folder the registry file names in place of the one a setting names, said once a run.
void sayFolderFromRegistry(const HostRegistryKey& key, const std::string& value, const char* name,
                           const std::string& setting, const char* variable) {
  const std::string used = HostPathToNative(key.values.at(value));
  if (setting.empty() || used == setting || !sayOnce(value)) return;
  HostReportProblem("the folder " + used + " is used, as " + name + " in the registry file " + registryFile() +
                    " names it; " + variable + "=" + setting + " is not (take the value out of the file to use it)");
}

}  // namespace

void HostResetRegistry() { g_said.clear(); }

QXString HostDefaultInstallDir() {
  const std::string& dir = HostGetSettings().dataDir;
  return HostPathFromNative(dir.empty() ? std::string(QX_DEFAULT_DATA_DIR) : dir);
}

QXString HostDefaultSaveDir() {
  const std::string& dir = HostGetSettings().saveDir;
  return HostPathFromNative(dir.empty() ? xdgFolder("XDG_DATA_HOME", ".local/share") + "/glimmerdrench" : dir);
}

LONG RegOpenKeyEx(HKEY parent, const QXChar* subKey, DWORD, REGSAM, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (parent != HKEY_LOCAL_MACHINE || !subKey) return ERROR_INVALID_PARAMETER;
  std::string path = lower(trim(HostToUtf8(subKey)));
  while (!path.empty() && path.back() == '\\') path.pop_back();
  auto key = new HostRegistryKey;
  if (!readKey(path, *key)) {
    if (isSystemKey(path) || path.empty()) {
      delete key;
      return ERROR_FILE_NOT_FOUND;
    }
  }
  if (!key->values.count("installdir")) key->values["installdir"] = HostDefaultInstallDir();
  if (!key->values.count("savedir")) key->values["savedir"] = HostDefaultSaveDir();
  sayFolderFromRegistry(*key, "installdir", "InstallDir", HostGetSettings().dataDir, "QX_DATA_DIR");
  sayFolderFromRegistry(*key, "savedir", "SaveDir", HostGetSettings().saveDir, "QX_SAVE_DIR");
  *result = key;
  return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, const QXChar* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  if (!key || key == HKEY_LOCAL_MACHINE || !name) return ERROR_INVALID_PARAMETER;
  const auto it = key->values.find(lower(HostToUtf8(name)));
  if (it == key->values.end()) return ERROR_FILE_NOT_FOUND;
  if (type) *type = REG_SZ;
  const DWORD needed = static_cast<DWORD>((it->second.size() + 1) * sizeof(QXChar));
  if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  const DWORD available = *size;
  *size = needed;
  if (!data) return ERROR_SUCCESS;
  if (available < needed) return ERROR_MORE_DATA;
  std::memcpy(data, it->second.c_str(), needed);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  if (!key || key == HKEY_LOCAL_MACHINE) return ERROR_INVALID_PARAMETER;
  delete key;
  return ERROR_SUCCESS;
}
