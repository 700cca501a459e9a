#include "host/host_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "host/host_settings.h"
#include "host/host_time.h"

namespace {

constexpr DWORD kProcessorArm = 2577;
constexpr DWORD kFreeMemory = 32u * 1024u * 1024u;

bool headless() { return HostGetSettings().backend == HostBackend::Headless; }

void copyText(const char* text, UINT size, void* data) {
  if (!data || size == 0) return;
  std::snprintf(static_cast<char*>(data), size, "%s", text);
}

// Writes 8-bit text into a 16-bit buffer of the given capacity; answers the characters written with
// the terminator, as the handheld's formatting calls do.
int putText(const std::string& text, QXChar* out, int capacity) {
  if (!out || capacity <= 0) return static_cast<int>(text.size()) + 1;
  const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<QXChar>(static_cast<unsigned char>(text[i]));
  out[n] = 0;
  return static_cast<int>(n) + 1;
}

}  // namespace

BOOL GetVersionEx(OSVERSIONINFO* info) {
  if (!info) return FALSE;
  // The device the host plays: Windows Mobile 5 (OS 5.1).
  info->dwMajorVersion = 5;
  info->dwMinorVersion = 1;
  info->dwBuildNumber = 14847;
  info->dwPlatformId = 3;
  return TRUE;
}

BOOL SystemParametersInfo(UINT action, UINT size, void* data, UINT) {
  const HostSettings& s = HostGetSettings();
  switch (action) {
    case SPI_GETPLATFORMTYPE:
      copyText(s.smartphone() ? "SmartPhone" : "PocketPC", size, data);
      return TRUE;
    case SPI_GETOEMINFO:
      copyText("Glimmerdrench Desktop", size, data);
      return TRUE;
    case SPI_GETWORKAREA:
      if (!data) return FALSE;
      *static_cast<RECT*>(data) = RECT{0, 0, s.screenWidth, s.screenHeight};
      return TRUE;
    default:
      return FALSE;
  }
}

DWORD GetLastError() { return 0; }

void GetSystemInfo(SYSTEM_INFO* info) {
  if (info) info->dwProcessorType = kProcessorArm;
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  if (status) status->dwAvailPhys = kFreeMemory;
}

BOOL GetSystemPowerStatusEx(SYSTEM_POWER_STATUS_EX* status, BOOL) {
  if (!status) return FALSE;
  status->ACLineStatus = 1;
  status->BatteryFlag = 128;  // a desktop has no battery
  status->BatteryLifePercent = 255;
  return TRUE;
}

LANGID GetUserDefaultLangID() {
  if (headless()) return 0x0409;
  const char* lang = std::getenv("LC_ALL");
  if (!lang || !*lang) lang = std::getenv("LC_MESSAGES");
  if (!lang || !*lang) lang = std::getenv("LANG");
  if (!lang) return 0x0409;
  static const struct { const char* code; LANGID id; } kLanguages[] = {
      {"zh_TW", 0x0404}, {"zh_CN", 0x0804}, {"zh", 0x0404}, {"da", 0x0406}, {"de", 0x0407},
      {"en_GB", 0x0809}, {"en", 0x0409}, {"es_MX", 0x080A}, {"es", 0x0C0A}, {"fi", 0x040B},
      {"fr", 0x040C}, {"it", 0x0410}, {"ja", 0x0411}, {"ko", 0x0412}, {"nl", 0x0413},
      {"nb", 0x0414}, {"no", 0x0414}, {"pt_BR", 0x0416}, {"pt", 0x0816}, {"ru", 0x0419},
      {"sv", 0x041D},
  };
  for (const auto& l : kLanguages) {
    if (std::strncmp(lang, l.code, std::strlen(l.code)) == 0) return l.id;
  }
  return 0x0409;
}

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  std::tm t{};
  if (headless()) {
    // A fixed day that the virtual clock runs on from midnight, so that tests never see the wall clock.
    std::time_t when = 1217376000 + static_cast<std::time_t>(GetTickCount() / 1000);
    gmtime_r(&when, &t);
  } else {
    std::time_t now = std::time(nullptr);
    localtime_r(&now, &t);
  }
  time->wYear = static_cast<WORD>(t.tm_year + 1900);
  time->wMonth = static_cast<WORD>(t.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(t.tm_wday);
  time->wDay = static_cast<WORD>(t.tm_mday);
  time->wHour = static_cast<WORD>(t.tm_hour);
  time->wMinute = static_cast<WORD>(t.tm_min);
  time->wSecond = static_cast<WORD>(t.tm_sec);
  time->wMilliseconds = 0;
}

int GetDateFormat(DWORD, DWORD, const SYSTEMTIME* date, const QXChar*, QXChar* out, int capacity) {
  SYSTEMTIME now;
  if (!date) {
    GetLocalTime(&now);
    date = &now;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%02u/%02u/%04u", date->wDay, date->wMonth, date->wYear);
  return putText(text, out, capacity);
}

int GetTimeFormat(DWORD, DWORD flags, const SYSTEMTIME* time, const QXChar*, QXChar* out, int capacity) {
  SYSTEMTIME now;
  if (!time) {
    GetLocalTime(&now);
    time = &now;
  }
  char text[32];
  if (flags & TIME_NOSECONDS) std::snprintf(text, sizeof text, "%02u:%02u", time->wHour, time->wMinute);
  else std::snprintf(text, sizeof text, "%02u:%02u:%02u", time->wHour, time->wMinute, time->wSecond);
  return putText(text, out, capacity);
}
