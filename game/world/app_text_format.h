// Numbers and times as the game writes them on the screens and in the tank.
#pragma once

#include <cstddef>

#include "base/qx_types.h"

// The decimal text of the value; an empty text when it does not fit the capacity (terminator included).
void AppFormatNumber(QXChar* buffer, size_t capacity, i32 value);
// A time in hundredths of a second as "m:ss" or "h:mm:ss"; the hundredths are dropped.
void AppFormatTime(QXChar* buffer, size_t capacity, i32 hundredths);
