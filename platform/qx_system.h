// Small platform services: the device, the OS version, ticks, random numbers, the user's language,
// local date and time, battery and memory, messages, build information and a few string helpers.
#pragma once

#include <string>
#include <string_view>

#include "base/qx_format.h"
#include "base/qx_types.h"

// Device type codes: high byte the family, low byte the generation.
constexpr u32 QX_FAMILY_POCKETPC = 3;
constexpr u32 QX_FAMILY_SMARTPHONE = 4;
// Windows Mobile 5, from which on a Smartphone composes its text through the input method.
constexpr u32 QX_GENERATION_WM5 = 5;
constexpr u32 QXDeviceFamily(u32 deviceType) { return (deviceType >> 8) & 0xFF; }
constexpr u32 QXDeviceGeneration(u32 deviceType) { return deviceType & 0xFF; }

struct QXDateTime {
  u16 year;
  u16 month;   // 1-12
  u16 day;     // 1-31
  u16 hour;
  u16 minute;
  u16 second;
  u32 dayOfWeek;  // 0 = Sunday
};

struct QXBatteryStatus {
  u32 status;      // 0 unknown, 1 high, 2 low, 3 critical, 4 charging, 5 no battery
  u32 percentage;
};

// Device and system.
u32 QXGetDeviceType();
// The device type from an OS version and the platform type text (null when the request was refused
// with refusedError as the error code), as the handheld reports them.
u32 QXDeviceTypeFrom(u32 major, u32 minor, const char* platformType, u32 refusedError);
bool QXHasTouchScreen();
u32 QXGetOSMajorVersion();
u32 QXGetOSMinorVersion();
bool QXOSVersionAtLeast(u32 major, u32 minor);
bool QXIsOSVersionAtLeast(u16 major, u16 minor);
bool QXVersionAtLeast(u32 major, u32 minor, u32 wantMajor, u32 wantMinor);
u32 QXGetPlatformCode();
u32 QXGetProcessorType();
bool QXIsNotEmulator();
u32 QXGetFreeMemory();
i32 QXGetBatteryStatus(QXBatteryStatus* out);
u32 QXGetCreatorId();
u32 QXGetApplicationCreator();
u32 QXGetDeviceModel();
u32 QXGetDeviceModelId();
u32 QXGetDeviceAttributes();
u32 QXGetDeviceAttribute();
i32 QXCheckPocketPCVersion();
// The model code as text ("'ABCD'" or decimal digits) into text of the given capacity.
const QXChar* QXGetDeviceModelText(QXChar* text, size_t capacity);

// Time and random numbers.
u32 QXGetTicks();
void QXSleep(u32 hundredths);
void QXSeedRandom(u32 seed);
u32 QXRandom(u32 n);
u32 QXGetRandom(u32 n);
// QXRandom (1) is always 0, so these always answer false and 255.
bool QXRandomBool();
u8 QXRandomBoolOr255();
void QXGetLocalTime(QXDateTime* out);
i32 QXFormatNow(QXChar* date, QXChar* time, size_t dateCapacity, size_t timeCapacity, bool withSeconds);
i32 QXFormatToday(QXChar* text, size_t capacity);
i32 QXFormatTimeNow(QXChar* text, size_t capacity, bool withSeconds);
i32 QXFormatDateTime(QXChar* date, QXChar* time, size_t dateCapacity, size_t timeCapacity, bool withSeconds,
                     u16 hour, u16 minute, u16 second, u16 day, u16 month, u16 year);
i32 QXFormatDate(QXChar* text, size_t capacity, u16 day, u16 month, u16 year);
i32 QXFormatTime(QXChar* text, size_t capacity, bool withSeconds, u16 hour, u16 minute, u16 second);

// Language.
u16 QXMapLanguage(u16 languageId);
u16 QXGetUserLanguage();
void QXSetLanguage(u16 id);
u16 QXGetLanguage();
void QXSetLanguageFromUser();

// Messages and build information.
void QXShowMessage(const QXChar* text);
// A problem the player should know of, as one line on stderr. A path in it is written as QXNativePath
// gives it, a name or other text as QXToUtf8 does.
void QXReportProblem(const std::string& line);
// The desktop form of a 16-bit path: UTF-8 with '/' separators.
std::string QXNativePath(const QXString& path);
std::string QXToUtf8(std::u16string_view text);
// Hands the address to the device's web browser; false when no browser could be started.
bool QXStartBrowser(const QXChar* address);
void QXShowBuildDetails(const QXChar* first, const QXChar* second);
void QXGetBuildDate(QXChar* date, QXChar* time);
u16 QXAlert(u16 id);

// Strings and memory. Each text buffer comes with its capacity in characters, the terminator
// included; results that do not fit are cut short and the call answers false.
bool QXReplaceAll(QXChar* text, size_t capacity, const QXChar* find, const QXChar* replacement);
bool QXReplaceAllWithString(QXChar* text, size_t capacity, const QXChar* find, u16 stringId);
bool QXUrlEncode(QXChar* out, size_t capacity, const QXChar* in);
// Wide text in the printf style of QXFormatText.
template <typename... Args>
bool QXFormatString(QXChar* text, size_t capacity, const QXChar* format, const Args&... args) {
  return QXFormatText(text, capacity, format, args...);
}
// Conversions with the system's ANSI code page (Windows-1252) into a buffer of 260 units, cut to fit
// and terminated. A character the code page lacks becomes '?'.
constexpr size_t QX_CONVERT_CAPACITY = 260;
struct QXAnsiText {
  char text[QX_CONVERT_CAPACITY];
};
struct QXWideText {
  QXChar text[QX_CONVERT_CAPACITY];
};
QXAnsiText QXWideToAnsi(const QXChar* text);
QXWideText QXAnsiToWide(const char* text);
QXChar QXAnsiCharToWide(u8 c);
u8 QXWideCharToAnsi(QXChar c);
void QXMemSet(void* destination, size_t count, u8 value);
i32 QXTrace(u32 level, const char* format, ...);

// Clears the random generator's state.
void QXResetSystemState();
