/*
 * Turns numbers and times into text in the caller's buffer, a time being built one character at a
 * time and ended with a zero.
 */
#include "game/world/app_text_format.h"

#include "framework/qxf_utils.h"

namespace {

// Keeps the last place free for the terminator: a capacity of 6 takes 5 characters and drops the
// rest, so length stays a valid index for the closing zero.
void append(QXChar* buffer, size_t capacity, size_t& length, QXChar ch) {
  if (length + 1 < capacity) buffer[length++] = ch;
}

void appendNumber(QXChar* buffer, size_t capacity, size_t& length, i32 value, bool twoDigits) {
  if (twoDigits && value < 10) append(buffer, capacity, length, u'0');
  QXChar digits[12];
  QXFIntToStr(digits, 12, value);
  for (const QXChar* p = digits; *p; ++p) append(buffer, capacity, length, *p);
}

}  // namespace

void AppFormatNumber(QXChar* buffer, size_t capacity, i32 value) {
  if (!buffer || capacity == 0) return;
  QXFIntToStr(buffer, capacity, value);
}

void AppFormatTime(QXChar* buffer, size_t capacity, i32 hundredths) {
  if (!buffer || capacity == 0) return;
  // For example 366150 gives 1 hour, 1 minute and 1 second, written "1:01:01"; 6150 gives "1:01".
  const i32 hours = hundredths / 360000;
  const i32 minutes = (hundredths - hours * 360000) / 6000;
  const i32 seconds = (hundredths - (hours * 60 + minutes) * 6000) / 100;
  size_t length = 0;
  if (hours > 0) {
    appendNumber(buffer, capacity, length, hours, false);
    append(buffer, capacity, length, u':');
  }
  appendNumber(buffer, capacity, length, minutes, hours > 0);
  append(buffer, capacity, length, u':');
  appendNumber(buffer, capacity, length, seconds, true);
  buffer[length] = 0;
}
