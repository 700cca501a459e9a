// The handheld's system queries: OS version, platform type, processor, memory, battery, the user's
// language and the local date and time with its default formats.
#pragma once

#include "host/win_types.h"

struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
};
BOOL GetVersionEx(OSVERSIONINFO* info);

constexpr UINT SPI_GETWORKAREA = 48;
constexpr UINT SPI_GETPLATFORMTYPE = 257;
constexpr UINT SPI_GETOEMINFO = 258;
// SPI_GETPLATFORMTYPE and SPI_GETOEMINFO fill 8-bit text; SPI_GETWORKAREA a RECT.
BOOL SystemParametersInfo(UINT action, UINT size, void* data, UINT flags);
DWORD GetLastError();

struct SYSTEM_INFO {
  DWORD dwProcessorType;
};
void GetSystemInfo(SYSTEM_INFO* info);

struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwAvailPhys;
};
void GlobalMemoryStatus(MEMORYSTATUS* status);

struct SYSTEM_POWER_STATUS_EX {
  BYTE ACLineStatus;
  BYTE BatteryFlag;
  BYTE BatteryLifePercent;
};
BOOL GetSystemPowerStatusEx(SYSTEM_POWER_STATUS_EX* status, BOOL refresh);

using LANGID = WORD;
LANGID GetUserDefaultLangID();

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
void GetLocalTime(SYSTEMTIME* time);

constexpr DWORD LOCALE_USER_DEFAULT = 0x400;
constexpr DWORD TIME_NOSECONDS = 2;
// Format with the user's default formats (day/month/year, 24-hour time); the text is cut to fit.
int GetDateFormat(DWORD locale, DWORD flags, const SYSTEMTIME* date, const QXChar* format, QXChar* out, int capacity);
int GetTimeFormat(DWORD locale, DWORD flags, const SYSTEMTIME* time, const QXChar* format, QXChar* out, int capacity);
