// The framework's thin facade over the platform's device, time, language, battery, message and
// input-mode and HTTP services: each entry passes its arguments on unchanged and answers what the
// platform does.
#pragma once

#include <iterator>
#include <memory>

#include "framework/qxf_utils.h"
#include "platform/qx_http.h"
#include "platform/qx_system.h"

u32 QXFGetDeviceType();
u32 QXFGetDeviceModel();
u32 QXFGetDeviceAttributes();
u32 QXFGetFreeMemory();
// A random number below n; 0 for n = 0.
u32 QXFRandom(u32 n);
void QXFShowMessage(const QXChar* text);
void QXFShowBuildDetails(const QXChar* first, const QXChar* second);
void QXFSleep(u32 hundredths);
u16 QXFGetLanguage();
void QXFSetLanguage(u16 id);
u32 QXFGetCreatorId();
i32 QXFGetBatteryStatus(QXBatteryStatus* status);
u8 QXFGetBatteryPercent();
// 1 while charging, else 0 (also when no battery is reported).
u8 QXFIsCharging();
void QXFGetLocalTime(QXDateTime* time);
i32 QXFFormatNow(QXChar* date, QXChar* time, size_t dateCapacity, size_t timeCapacity, u8 withSeconds);
i32 QXFFormatTimeNow(QXChar* text, size_t capacity, u8 withSeconds);
i32 QXFFormatToday(QXChar* text, size_t capacity);
i32 QXFFormatDateTime(QXChar* date, QXChar* time, size_t dateCapacity, size_t timeCapacity, u8 withSeconds,
                      i16 hour, i16 minute, i16 second, i16 day, i16 month, i16 year);
i32 QXFFormatTime(QXChar* text, size_t capacity, u8 withSeconds, i16 hour, i16 minute, i16 second);
i32 QXFFormatDate(QXChar* text, size_t capacity, i16 day, i16 month, i16 year);
// 1 when set, 2 when the device has no such input mode.
u32 QXFSetInputMode(u32 mode);
// The start year's text, or "start-YY" with the current year's last two digits when they differ
// (ignoring case); cut to the capacity.
QXChar* QXFFormatYearRange(QXChar* destination, size_t capacity, const QXChar* start);

// A new asynchronous HTTP request, or null without memory.
std::unique_ptr<CQXAsyncHttp> QXFCreateHttpRequest();
// Formats into a 1024-character buffer and shows it as an "Application Message".
template <typename... Args>
void QXFShowMessagef(const QXChar* format, const Args&... args) {
  QXChar text[1024];
  QXFShowMessage(QXFSprintf(text, std::size(text), format, args...));
}
