/*
 * Answers questions about the device, system version, battery, time, language and build, and
 * supplies helpers for random numbers, bounded text and character conversion. Device and version
 * queries ask the system afresh on each call and leave the decision to functions that depend on
 * their arguments alone, such as QXDeviceTypeFrom and QXVersionAtLeast. The helpers for replacing,
 * URL encoding and the model text write through append, which keeps the result terminated inside
 * the caller's buffer. The random seed is the one piece of changing state held here; language and
 * creator code live in the preferences and the application info record.
 */
#include "platform/qx_system.h"

#include <cstdarg>
#include <cstring>
#include <iterator>

#include "host/host_browser.h"
#include "host/host_files.h"
#include "host/host_message_box.h"
#include "host/host_system.h"
#include "host/host_text.h"
#include "host/host_time.h"
#include "platform/qx_alerts.h"
#include "platform/qx_prefs.h"
#include "platform/qx_resource.h"
#include "platform/qx_shell.h"

namespace {

constexpr u32 kEmulatorProcessor = 586;
constexpr char16_t kBuildDate[] = u"Jul 30 2008";
constexpr char16_t kBuildTime[] = u"17:40:39";

// The handheld C library's generator: RAND_MAX 32767.
u32 g_randomSeed = 1;

// Unsigned arithmetic wraps at 32 bits, which the generator relies on. Only bits 16 to 30 are
// handed out: seed 1 becomes 2745024, which gives 41.
u32 nextRandom() {
  g_randomSeed = g_randomSeed * 214013u + 2531011u;
  return (g_randomSeed >> 16) & 0x7FFF;
}

OSVERSIONINFO osVersion() {
  OSVERSIONINFO v{};
  // GetVersionEx reads this size to learn which structure it was given, so it is set before the
  // call.
  v.dwOSVersionInfoSize = sizeof v;
  GetVersionEx(&v);
  return v;
}

// Appends text to out (capacity with the terminator) at position n; false when it was cut short.
bool append(QXChar* out, size_t capacity, size_t& n, const QXChar* text, size_t count) {
  bool fits = true;
  for (size_t i = 0; i < count; ++i) {
    // Keeps one place for the terminator: with capacity 4 and n 0, three characters go in. The
    // caller must pass n below capacity, because the terminator is written even when nothing is
    // appended.
    if (n + 1 >= capacity) {
      fits = false;
      break;
    }
    out[n++] = text[i];
  }
  out[n] = 0;
  return fits;
}

SYSTEMTIME systemTime(u16 hour, u16 minute, u16 second, u16 day, u16 month, u16 year) {
  SYSTEMTIME t{};
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  t.wDay = day;
  t.wMonth = month;
  t.wYear = year;
  return t;
}

}  // namespace

// Combines system version and platform name into a type whose 0x300 range means Pocket PC and
// 0x400 range smartphone. "PocketPC" gives 0x303 on 4.20, 0x305 on 5.1 and 0x306 on 5.2. A
// combination not listed gives 0.
u32 QXDeviceTypeFrom(u32 major, u32 minor, const char* platformType, u32 refusedError) {
  // Error 5 is Win32's access denied. A device that refuses the query in this way is taken for a
  // smartphone.
  const bool refusedDenied = !platformType && refusedError == 5;
  const bool pocket = platformType && std::strcmp(platformType, "PocketPC") == 0;
  const bool phone = (platformType && std::strcmp(platformType, "SmartPhone") == 0) || refusedDenied;
  if (major == 3) {
    if (platformType && std::strcmp(platformType, "Palm PC2") == 0) return 0x300;
    if (pocket) return 0x302;
    if (phone) return 0x402;
  } else if (major == 4) {
    if (pocket) return 0x303;
    if (phone) return 0x403;
  } else if (major >= 5 && minor != 2) {
    if (pocket) return 0x305;
    if (phone) return 0x405;
  } else if (major >= 5) {
    // Reached only with minor version 2. Here the name itself must read "SmartPhone"; a denied
    // query gives 0.
    if (pocket) return 0x306;
    if (platformType && std::strcmp(platformType, "SmartPhone") == 0) return 0x406;
  }
  return 0;
}

u32 QXGetDeviceType() {
  const OSVERSIONINFO v = osVersion();
  char text[200] = {};
  if (!SystemParametersInfo(SPI_GETPLATFORMTYPE, sizeof text, text, 0)) {
    // The error code is read straight after the refused call, before another system call can
    // replace it.
    return QXDeviceTypeFrom(v.dwMajorVersion, v.dwMinorVersion, nullptr, GetLastError());
  }
  return QXDeviceTypeFrom(v.dwMajorVersion, v.dwMinorVersion, text, 0);
}

bool QXHasTouchScreen() { return QXDeviceFamily(QXGetDeviceType()) != QX_FAMILY_SMARTPHONE; }

u32 QXGetOSMajorVersion() { return osVersion().dwMajorVersion; }

u32 QXGetOSMinorVersion() { return osVersion().dwMinorVersion; }

bool QXVersionAtLeast(u32 major, u32 minor, u32 wantMajor, u32 wantMinor) {
  // The major version decides first: 5.0 counts as at least 4.20, although its minor number is
  // smaller.
  return major > wantMajor || (major == wantMajor && minor >= wantMinor);
}

bool QXOSVersionAtLeast(u32 major, u32 minor) {
  const OSVERSIONINFO v = osVersion();
  return QXVersionAtLeast(v.dwMajorVersion, v.dwMinorVersion, major, minor);
}

bool QXIsOSVersionAtLeast(u16 major, u16 minor) { return QXOSVersionAtLeast(major, minor); }

u32 QXGetPlatformCode() {
  const OSVERSIONINFO v = osVersion();
  if (QXVersionAtLeast(v.dwMajorVersion, v.dwMinorVersion, 4, 20)) return 771;
  return v.dwBuildNumber < 11171 ? 768 : 770;
}

u32 QXGetProcessorType() {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info.dwProcessorType;
}

bool QXIsNotEmulator() { return QXGetProcessorType() != kEmulatorProcessor; }

u32 QXGetFreeMemory() {
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  return status.dwAvailPhys;
}

i32 QXGetBatteryStatus(QXBatteryStatus* out) {
  // Zeroed first, so that a call which fills in nothing reads as status 0 and 0 percent.
  SYSTEM_POWER_STATUS_EX power{};
  const BOOL answer = GetSystemPowerStatusEx(&power, FALSE);
  if (!out) return answer;
  // Only these exact values are recognised; a combination of flags such as 9 gives 0.
  switch (power.BatteryFlag) {
    case 1: out->status = 1; break;
    case 2: out->status = 2; break;
    case 4: out->status = 3; break;
    case 8: out->status = 4; break;
    case 128: out->status = 5; break;
    default: out->status = 0; break;
  }
  // Win32 reports 255 when the charge is unknown; that is stored as 1 percent.
  out->percentage = power.BatteryLifePercent < 255 ? power.BatteryLifePercent : 1;
  return answer;
}

u32 QXGetCreatorId() { return QXGetAppInfo().creator; }
u32 QXGetApplicationCreator() { return QXGetCreatorId(); }
u32 QXGetDeviceModel() { return 0; }
u32 QXGetDeviceModelId() { return 0; }
u32 QXGetDeviceAttributes() { return 0; }
u32 QXGetDeviceAttribute() { return 0; }

i32 QXCheckPocketPCVersion() {
  const u32 type = QXGetDeviceType();
  // Type 0x300, the "Palm PC2" device, is refused, so 0x302 is the lowest that passes.
  if (QXDeviceFamily(type) == QX_FAMILY_POCKETPC && type > 0x300) return 0;
  QXStringAlert(4022);
  return -1;
}

const QXChar* QXGetDeviceModelText(QXChar* text, size_t capacity) {
  if (!text || capacity == 0) return text;
  const u32 model = QXGetDeviceModel();
  QXChar digits[16];
  size_t n = 0;
  // A model this large is shown as four characters in single quotes, highest byte first; a smaller
  // one is shown as a decimal number.
  if (model >= 0x10000000u) {
    digits[n++] = u'\'';
    for (int shift = 24; shift >= 0; shift -= 8) digits[n++] = static_cast<QXChar>((model >> shift) & 0xFF);
    digits[n++] = u'\'';
  } else {
    QXChar reversed[12];
    size_t r = 0;
    u32 v = model;
    // Division yields the last digit first, so 305 is collected as 5, 0, 3 and then copied
    // backwards. The body runs at least once, which makes model 0 read "0".
    do {
      reversed[r++] = static_cast<QXChar>(u'0' + v % 10);
      v /= 10;
    } while (v);
    while (r) digits[n++] = reversed[--r];
  }
  size_t at = 0;
  append(text, capacity, at, digits, n);
  return text;
}

// Counts hundredths of a second. GetTickCount wraps after about 49.7 days, so this value falls
// back to 0 from 429496729, not from the u32 limit.
u32 QXGetTicks() { return GetTickCount() / 10; }

void QXSleep(u32 hundredths) { HostPause(hundredths * 10); }

void QXSeedRandom(u32 seed) { g_randomSeed = seed; }

// The result lies in 0..n-1 and never exceeds 32767, however large n is. An n of 0 returns 0
// without drawing, which leaves the sequence where it was.
u32 QXRandom(u32 n) { return n == 0 ? 0 : nextRandom() % n; }

u32 QXGetRandom(u32 n) { return QXRandom(n); }

bool QXRandomBool() { return QXRandom(1) != 0; }

u8 QXRandomBoolOr255() { return QXRandom(1) ? 1 : 255; }

void QXGetLocalTime(QXDateTime* out) {
  if (!out) return;
  SYSTEMTIME t{};
  GetLocalTime(&t);
  *out = QXDateTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wDayOfWeek};
}

i32 QXFormatNow(QXChar* date, QXChar* time, size_t dateCapacity, size_t timeCapacity, bool withSeconds) {
  QXFormatToday(date, dateCapacity);
  QXFormatTimeNow(time, timeCapacity, withSeconds);
  return 0;
}

i32 QXFormatToday(QXChar* text, size_t capacity) {
  // The null date stands for today and the null format for the user's own short date format.
  GetDateFormat(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, text, static_cast<int>(capacity));
  return 0;
}

i32 QXFormatTimeNow(QXChar* text, size_t capacity, bool withSeconds) {
  GetTimeFormat(LOCALE_USER_DEFAULT, withSeconds ? 0 : TIME_NOSECONDS, nullptr, nullptr, text,
                static_cast<int>(capacity));
  return 0;
}

i32 QXFormatDateTime(QXChar* date, QXChar* time, size_t dateCapacity, size_t timeCapacity, bool withSeconds,
                     u16 hour, u16 minute, u16 second, u16 day, u16 month, u16 year) {
  QXFormatDate(date, dateCapacity, day, month, year);
  QXFormatTime(time, timeCapacity, withSeconds, hour, minute, second);
  return 0;
}

i32 QXFormatDate(QXChar* text, size_t capacity, u16 day, u16 month, u16 year) {
  const SYSTEMTIME t = systemTime(0, 0, 0, day, month, year);
  GetDateFormat(LOCALE_USER_DEFAULT, 0, &t, nullptr, text, static_cast<int>(capacity));
  return 0;
}

i32 QXFormatTime(QXChar* text, size_t capacity, bool withSeconds, u16 hour, u16 minute, u16 second) {
  // The date members stay 0, as GetTimeFormat looks only at the time.
  const SYSTEMTIME t = systemTime(hour, minute, second, 0, 0, 0);
  GetTimeFormat(LOCALE_USER_DEFAULT, withSeconds ? 0 : TIME_NOSECONDS, &t, nullptr, text, static_cast<int>(capacity));
  return 0;
}

// The low 10 bits of a language id are the language and the upper 6 its regional form. 2057 splits
// into 9 and 2 and stays British English, while 3079 splits into 7 and 3 and becomes plain German.
// A language not listed falls back to US English.
u16 QXMapLanguage(u16 languageId) {
  const u16 primary = languageId & 0x3FF;
  const u16 sub = languageId >> 10;
  switch (primary) {
    // Sub-language 1 is Traditional Chinese itself, so every Chinese sub-language takes its locale.
    case 4: return 1028;
    case 6: return 1030;
    case 7: return QX_LANGUAGE_GERMAN;
    case 9: return sub == 2 ? 2057 : QX_LANGUAGE_ENGLISH_US;
    // Sub-languages 1 and 3 are the two sort orders of the Spanish of Spain; the other forms share
    // the Mexican id.
    case 10: return (sub == 1 || sub == 3) ? QX_LANGUAGE_SPANISH : 2058;
    case 11: return 1035;
    case 12: return QX_LANGUAGE_FRENCH;
    case 16: return QX_LANGUAGE_ITALIAN;
    case 17: return 1041;
    case 18: return 1042;
    case 19: return 1043;
    case 20: return 1044;
    case 22: return sub == 2 ? 2070 : 1046;
    case 25: return 1049;
    case 29: return 1053;
    default: return QX_LANGUAGE_ENGLISH_US;
  }
}

u16 QXGetUserLanguage() { return QXMapLanguage(GetUserDefaultLangID()); }

void QXSetLanguage(u16 id) { QXGetPlatformPrefs().languageId = id; }

u16 QXGetLanguage() { return QXGetPlatformPrefs().languageId; }

void QXSetLanguageFromUser() { QXSetLanguage(QXGetUserLanguage()); }

bool QXStartBrowser(const QXChar* address) { return HostStartBrowser(address); }

void QXShowMessage(const QXChar* text) {
  MessageBox(nullptr, text, u"Application Message", MB_SETFOREGROUND | MB_TOPMOST);
}

void QXReportProblem(const std::string& line) { HostReportProblem(line); }

std::string QXNativePath(const QXString& path) { return HostNativePath(path); }

std::string QXToUtf8(std::u16string_view text) { return HostToUtf8(text); }

void QXShowBuildDetails(const QXChar* first, const QXChar* second) {
  constexpr size_t kCapacity = 10000;
  QXChar text[kCapacity];
  size_t n = 0;
  text[0] = 0;
  // The application's two texts appear in reverse order, second on the line above first, and a
  // null one leaves its line empty. Whatever exceeds the buffer is cut by append.
  const QXChar* parts[] = {u"Veltor Build:\n", kBuildTime, u"\n", kBuildDate, u"\n\nApplication Build:\n",
                           second ? second : u"", u"\n", first ? first : u""};
  for (const QXChar* p : parts) append(text, kCapacity, n, p, HostTextLength(p));
  MessageBox(nullptr, text, u"Build Details", MB_TOPMOST);
}

void QXGetBuildDate(QXChar* date, QXChar* time) {
  // The size includes the terminator, so date needs room for 12 characters and time for 9. Either
  // may be null.
  if (date) std::memcpy(date, kBuildDate, sizeof kBuildDate);
  if (time) std::memcpy(time, kBuildTime, sizeof kBuildTime);
}

u16 QXAlert(u16 id) { return static_cast<u16>(QXStringAlert(id) & 0xFFFF); }

// Works on a copy and writes it back at the end, so text is changed even when the answer is false:
// it then holds as much as fits. Replacing "a" by "aa" in "aba" gives "aabaa"; with capacity 5 it
// is cut to "aaba" and the answer is false.
bool QXReplaceAll(QXChar* text, size_t capacity, const QXChar* find, const QXChar* replacement) {
  if (!text || !find || !replacement || capacity == 0) return false;
  const size_t findLength = HostTextLength(find);
  // An empty search text would match at every position, so nothing is replaced.
  if (findLength == 0) return true;
  const size_t replacementLength = HostTextLength(replacement);
  QXString work(text);
  bool fits = true;
  // Searching on after each replacement, never inside it, so that a replacement holding the searched
  // text cannot repeat for ever.
  size_t from = 0;
  for (;;) {
    const size_t at = work.find(find, from, findLength);
    if (at == QXString::npos) break;
    work.replace(at, findLength, replacement, replacementLength);
    from = at + replacementLength;
    // Once a longer replacement has overflowed the buffer, further ones would only add to it, so
    // the search stops.
    if (work.size() + 1 > capacity) {
      fits = false;
      break;
    }
  }
  size_t n = 0;
  fits = append(text, capacity, n, work.data(), work.size()) && fits;
  return fits;
}

bool QXReplaceAllWithString(QXChar* text, size_t capacity, const QXChar* find, u16 stringId) {
  QXChar replacement[1024] = {};
  QXCopyStringResource(stringId, replacement, 1024);
  return QXReplaceAll(text, capacity, find, replacement);
}

// Letters, digits and * - . _ stay as they are and a space becomes a plus sign. Other characters
// become a percent sign with two hex digits, or four above 0xFF: 0xE9 gives "%E9" and 0x20AC gives
// "%20AC". On false, out holds the terminated codes that did fit; a null input gives an empty text
// and true.
bool QXUrlEncode(QXChar* out, size_t capacity, const QXChar* in) {
  if (!out || capacity == 0) return false;
  static const char kHex[] = "0123456789ABCDEF";
  size_t n = 0;
  out[0] = 0;
  for (const QXChar* p = in; p && *p; ++p) {
    const QXChar c = *p;
    QXChar piece[6];
    size_t count = 0;
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'*' ||
        c == u'-' || c == u'.' || c == u'_') {
      piece[count++] = c;
    } else if (c == u' ') {
      piece[count++] = u'+';
    } else {
      piece[count++] = u'%';
      if (c > 0xFF) {
        piece[count++] = static_cast<QXChar>(kHex[(c >> 12) & 0xF]);
        piece[count++] = static_cast<QXChar>(kHex[(c >> 8) & 0xF]);
      }
      piece[count++] = static_cast<QXChar>(kHex[(c >> 4) & 0xF]);
      piece[count++] = static_cast<QXChar>(kHex[c & 0xF]);
    }
    // A character's code is never split.
    if (n + count + 1 > capacity) return false;
    append(out, capacity, n, piece, count);
  }
  return true;
}

QXAnsiText QXWideToAnsi(const QXChar* text) {
  // Starts as all zeros and the loop leaves the last place alone, so the result is terminated even
  // when a long text is cut. A null text gives an empty one.
  QXAnsiText out{};
  for (size_t i = 0; text && text[i] != 0 && i + 1 < QX_CONVERT_CAPACITY; ++i) {
    out.text[i] = static_cast<char>(QXWideCharToAnsi(text[i]));
  }
  return out;
}

QXWideText QXAnsiToWide(const char* text) {
  QXWideText out{};
  for (size_t i = 0; text && text[i] != 0 && i + 1 < QX_CONVERT_CAPACITY; ++i) {
    // The cast to u8 matters where char is signed: byte 0x80 would otherwise be negative.
    out.text[i] = QXAnsiCharToWide(static_cast<u8>(text[i]));
  }
  return out;
}

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr QXChar kAnsiHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// 0x80 becomes 0x20AC through the table, while 0xE9 lies outside it and keeps its value.
QXChar QXAnsiCharToWide(u8 c) { return (c >= 0x80 && c < 0xA0) ? kAnsiHigh[c - 0x80] : static_cast<QXChar>(c); }

// Reverses QXAnsiCharToWide: 0x2019 is found at index 18 and gives 0x92. A character without a
// place in the code page becomes a question mark, so converting there and back can lose text.
u8 QXWideCharToAnsi(QXChar c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<u8>(c);
  for (u8 k = 0; k < std::size(kAnsiHigh); ++k) {
    if (kAnsiHigh[k] == c) return static_cast<u8>(0x80 + k);
  }
  return '?';
}

void QXMemSet(void* destination, size_t count, u8 value) {
  if (destination) std::memset(destination, value, count);
}

i32 QXTrace(u32, const char*, ...) { return 0; }

// Back to the initial seed, so the random sequence repeats from its first value.
void QXResetSystemState() { g_randomSeed = 1; }
