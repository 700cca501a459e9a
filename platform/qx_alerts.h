// Alerts named by a resource id: a dialog template of that id, or an alert string of the form
// "TYPE|title|message|buttons" in the executable's string table.
#pragma once

#include "base/qx_types.h"

constexpr u16 QX_ALERT_NONE = 0xFFFF;

// The message-box flags an alert string asks for, or false when it does not have four fields.
struct QXAlertText {
  QXString title;
  QXString message;
  u32 flags;
};
bool QXParseAlertText(const QXString& text, QXAlertText& out);

u16 QXStringAlert(u16 id);
i32 QXRunDialog(u16 templateId);
// A newly allocated copy of a string resource of at most 255 characters; the caller deletes it.
QXChar* QXNewStringCopy(u16 id);
