/*
 * Answers the platform's system queries from three sources: constants that describe one fixed
 * handheld, the settings in force, and the backend for the language and the clock. Nothing is
 * cached, so each call asks its source afresh. GetDateFormat and GetTimeFormat call GetLocalTime
 * themselves when handed no time, build 8-bit text and pass it to putText, which widens it into
 * the caller's buffer and counts the characters.
 */
#include "host/host_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "host/host_backend.h"
#include "host/host_settings.h"
#include "host/host_time.h"

namespace {

constexpr DWORD kProcessorArm = 2577;
constexpr DWORD kFreeMemory = 32u * 1024u * 1024u;

void copyText(const char* text, UINT size, void* data) {
  if (!data || size == 0) return;
  std::snprintf(static_cast<char*>(data), size, "%s", text);
}

// Writes 8-bit text into a 16-bit buffer of the given capacity; answers the characters written with
// the terminator, as the handheld's formatting calls do.
int putText(const std::string& text, QXChar* out, int capacity) {
  // With no buffer the answer is the room the whole text needs: 11 for a ten-character date.
  if (!out || capacity <= 0) return static_cast<int>(text.size()) + 1;
  // One place is kept for the terminator: a capacity of 6 takes "25/12" from "25/12/2024" and
  // answers 6.
  const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  // Through unsigned char a byte from 0x80 up keeps its value; a signed char would turn 0xE9 into
  // 0xFFE9.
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

LANGID GetUserDefaultLangID() { return HostGetBackend().userLanguage(); }

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  std::tm t{};
  HostGetBackend().localTime(t);
  // tm counts years from 1900 and months from 0, so 124 and 0 become January 2024.
  time->wYear = static_cast<WORD>(t.tm_year + 1900);
  time->wMonth = static_cast<WORD>(t.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(t.tm_wday);
  time->wDay = static_cast<WORD>(t.tm_mday);
  time->wHour = static_cast<WORD>(t.tm_hour);
  time->wMinute = static_cast<WORD>(t.tm_min);
  time->wSecond = static_cast<WORD>(t.tm_sec);
  // tm carries no fraction of a second.
  time->wMilliseconds = 0;
}

int GetDateFormat(DWORD, DWORD, const SYSTEMTIME* date, const QXChar*, QXChar* out, int capacity) {
  // Declared outside the if because date may point at it until the text is made.
  SYSTEMTIME now;
  if (!date) {
    GetLocalTime(&now);
    date = &now;
  }
  // A WORD prints at most five digits, so the longest text takes 18 bytes with its terminator.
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
