/*
 * Forwards framework calls to the platform functions, adapting types where the two differ: u8
 * flags become bool and signed date parts become unsigned. The formatting wrappers return 0 in
 * every case. The battery helpers each query the status afresh and reduce it to one value, and the
 * year-range text is put together here from the local time and the string helpers.
 */
#include "framework/qxf_utils_system.h"

#include <new>

#include "platform/qx_window.h"

u32 QXFGetDeviceType() { return QXGetDeviceType(); }

u32 QXFGetDeviceModel() { return QXGetDeviceModel(); }

u32 QXFGetDeviceAttributes() { return QXGetDeviceAttributes(); }

u32 QXFGetFreeMemory() { return QXGetFreeMemory(); }

u32 QXFRandom(u32 n) { return QXGetRandom(n); }

void QXFShowMessage(const QXChar* text) { QXShowMessage(text); }

void QXFShowBuildDetails(const QXChar* first, const QXChar* second) { QXShowBuildDetails(first, second); }

void QXFSleep(u32 hundredths) { QXSleep(hundredths); }

u16 QXFGetLanguage() { return QXGetLanguage(); }

void QXFSetLanguage(u16 id) { QXSetLanguage(id); }

u32 QXFGetCreatorId() { return QXGetCreatorId(); }

i32 QXFGetBatteryStatus(QXBatteryStatus* status) { return QXGetBatteryStatus(status); }

u8 QXFGetBatteryPercent() {
  // Zeroed first, so a query that leaves the structure untouched reads as 0 percent.
  QXBatteryStatus status{};
  QXGetBatteryStatus(&status);
  return static_cast<u8>(status.percentage);
}

u8 QXFIsCharging() {
  QXBatteryStatus status{};
  QXGetBatteryStatus(&status);
  // Only this one status value counts as charging; the zeroed default gives 0.
  return status.status == 4 ? 1 : 0;
}

void QXFGetLocalTime(QXDateTime* time) { QXGetLocalTime(time); }

i32 QXFFormatNow(QXChar* date, QXChar* time, size_t dateCapacity, size_t timeCapacity, u8 withSeconds) {
  QXFormatNow(date, time, dateCapacity, timeCapacity, withSeconds != 0);
  return 0;
}

i32 QXFFormatTimeNow(QXChar* text, size_t capacity, u8 withSeconds) {
  QXFormatTimeNow(text, capacity, withSeconds != 0);
  return 0;
}

i32 QXFFormatToday(QXChar* text, size_t capacity) {
  QXFormatToday(text, capacity);
  return 0;
}

i32 QXFFormatDateTime(QXChar* date, QXChar* time, size_t dateCapacity, size_t timeCapacity, u8 withSeconds,
                      i16 hour, i16 minute, i16 second, i16 day, i16 month, i16 year) {
  // The casts keep the low 16 bits, so a negative part arrives as a large number: -1 becomes
  // 65535.
  QXFormatDateTime(date, time, dateCapacity, timeCapacity, withSeconds != 0, static_cast<u16>(hour),
                   static_cast<u16>(minute), static_cast<u16>(second), static_cast<u16>(day), static_cast<u16>(month),
                   static_cast<u16>(year));
  return 0;
}

i32 QXFFormatTime(QXChar* text, size_t capacity, u8 withSeconds, i16 hour, i16 minute, i16 second) {
  QXFormatTime(text, capacity, withSeconds != 0, static_cast<u16>(hour), static_cast<u16>(minute),
               static_cast<u16>(second));
  return 0;
}

i32 QXFFormatDate(QXChar* text, size_t capacity, i16 day, i16 month, i16 year) {
  QXFormatDate(text, capacity, static_cast<u16>(day), static_cast<u16>(month), static_cast<u16>(year));
  return 0;
}

u32 QXFSetInputMode(u32 mode) { return QXSetInputMode(mode); }

std::unique_ptr<CQXAsyncHttp> QXFCreateHttpRequest() {
  // The non-throwing new yields null when the object itself cannot be allocated, so the caller
  // must test the pointer.
  return std::unique_ptr<CQXAsyncHttp>(new (std::nothrow) CQXAsyncHttpWin32());
}

QXChar* QXFFormatYearRange(QXChar* destination, size_t capacity, const QXChar* start) {
  QXDateTime now{};
  QXGetLocalTime(&now);
  QXChar year[QXF_INT_TEXT_SIZE];
  QXFIntToStr(year, std::size(year), now.year);
  // Upper-casing works on a copy used only for the comparison; the destination receives the start
  // text as the caller wrote it.
  QXString startUpper(start);
  QXFStrUpper(startUpper.data());
  // With 2024 as the current year, "2024" stays "2024" and "2019" becomes "2019-24".
  if (QXFStrCompare(startUpper.c_str(), year) == 0) {
    QXFStrCopy(destination, capacity, year);
    return destination;
  }
  QXFStrCopy(destination, capacity, start);
  QXFStrCat(destination, capacity, u"-");
  // Skips the first two digits of the year; a year text of two units or fewer adds nothing after
  // the dash.
  QXFStrCat(destination, capacity, QXFStrLen(year) > 2 ? year + 2 : year + QXFStrLen(year));
  return destination;
}
