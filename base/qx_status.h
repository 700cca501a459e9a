// Status codes: 0 is success, failures are small negative numbers with fixed meanings.
#pragma once

#include "base/qx_types.h"

constexpr i32 QX_OK = 0;
constexpr i32 QX_ERR_GENERAL = -1;          // general or I/O failure
constexpr i32 QX_ERR_FULL = -2;             // table or buffer full
constexpr i32 QX_ERR_NO_PLANE = -3;         // no such plane
constexpr i32 QX_ERR_RECORD = -4;           // missing or wrong-sized record
constexpr i32 QX_ERR_NOT_FOUND = -5;        // resource not found
constexpr i32 QX_ERR_GRAPHICS_DB = -7;      // graphics database failed
constexpr i32 QX_ERR_NOT_16BIT = -8;        // the drawing plane is not 16 bits deep
constexpr i32 QX_ERR_NO_MEMORY = -9;        // out of memory
constexpr i32 QX_ERR_STREAM = -10;          // stream overrun or write failure
constexpr i32 QX_ERR_QUIT = -11;            // quit requested
constexpr i32 QX_ERR_DB_NOT_FOUND = -12;    // database not found or already open
constexpr i32 QX_ERR_CHECKSUM = -13;        // checksum mismatch
constexpr i32 QX_ERR_VERSION = -14;         // field or version newer than the stream
constexpr i32 QX_ERR_OTHER_INSTANCE = -16;  // another instance runs
constexpr i32 QX_ERR_NO_MODE = -17;         // no screen mode fits
constexpr i32 QX_ERR_UNSUPPORTED = -18;     // not supported or not available
constexpr i32 QX_ERR_MISSING_OBJECT = -50;  // a required object is missing

// Event handlers answer 1 when they handled an event and 2 when it passes on.
constexpr i32 QX_HANDLED = 1;
constexpr i32 QX_NOT_HANDLED = 2;
