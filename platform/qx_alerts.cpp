/*
 * Shows an alert kept as a bar-separated string resource and reduces the answer to a number: 0 for
 * OK or Yes, 1 for Cancel or No, QX_ALERT_NONE for anything else. A dialog is asked for first, and
 * the string is loaded and parsed when there is none.
 */
#include "platform/qx_alerts.h"

#include <vector>

#include "host/host_message_box.h"
#include "host/host_resources.h"
#include "platform/qx_shell.h"

namespace {

constexpr int kAlertChars = 1000;
constexpr int kCopyChars = 255;

// Compares without regard to ASCII case, and both must end together: "okcancel" matches
// "OKCancel", "OK" does not.
bool sameWord(const QXString& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    QXChar x = a[i];
    char y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<QXChar>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != static_cast<QXChar>(y)) return false;
  }
  return i == a.size() && b[i] == 0;
}

u32 iconFlag(const QXString& type) {
  if (sameWord(type, "CONFIRMATION")) return MB_ICONQUESTION;
  if (sameWord(type, "WARNING")) return MB_ICONEXCLAMATION;
  if (sameWord(type, "ERROR")) return MB_ICONHAND;
  if (sameWord(type, "INFORMATION")) return MB_ICONASTERISK;
  return 0;
}

u32 buttonFlags(const QXString& buttons) {
  if (sameWord(buttons, "OKCancel")) return MB_OKCANCEL;
  if (sameWord(buttons, "YesNo")) return MB_YESNO;
  return MB_OK;
}

}  // namespace

bool QXParseAlertText(const QXString& text, QXAlertText& out) {
  std::vector<QXString> fields;
  size_t start = 0;
  // The bound includes the end, where an empty last field is skipped; start then becomes size + 1
  // and the loop stops.
  while (start <= text.size()) {
    size_t bar = text.find(u'|', start);
    if (bar == QXString::npos) bar = text.size();
    // Empty fields are skipped, so a missing field leaves fewer than four.
    if (bar > start) fields.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  // "ERROR||Text|OK" yields three fields and is refused; fields past the fourth are ignored.
  if (fields.size() < 4) return false;
  out.title = fields[1];
  out.message = fields[2];
  out.flags = MB_SETFOREGROUND | iconFlag(fields[0]) | buttonFlags(fields[3]);
  return true;
}

i32 QXRunDialog(u16) {
  // The executable holds no dialog templates.
  return -1;
}

u16 QXStringAlert(u16 id) {
  const i32 dialog = QXRunDialog(id);
  // A result of -1 narrows to 0xFFFF, which means no dialog ran.
  if (static_cast<u16>(dialog) != 0xFFFF) return static_cast<u16>(dialog);
  QXChar text[kAlertChars];
  if (LoadString(QXGetShellState().instance, id, text, kAlertChars) == 0) return QX_ALERT_NONE;
  QXAlertText alert;
  if (!QXParseAlertText(text, alert)) return QX_ALERT_NONE;
  switch (MessageBox(QXGetShellState().mainWindow, alert.message.c_str(), alert.title.c_str(), alert.flags)) {
    case IDOK:
    case IDYES:
      return 0;
    case IDCANCEL:
    case IDNO:
      return 1;
    default:
      return QX_ALERT_NONE;
  }
}

QXChar* QXNewStringCopy(u16 id) {
  // The extra place is for the terminator.
  auto* copy = new QXChar[kCopyChars + 1];
  LoadString(QXGetShellState().instance, id, copy, kCopyChars + 1);
  return copy;
}
