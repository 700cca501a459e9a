/*
 * Fills the about box with the game's name, version, build date and years, and builds the message
 * with the build details. When the form has loaded, onEvent reads the strings and puts them into
 * the gadgets; a button press later closes the box, after opening the message if that was the
 * button chosen. Both places show dates through AppFormatDate, which reorders the compiler's
 * English date for the current language.
 */
#include "game/screens/app_form_about.h"

#include "framework/qxf_resource.h"
#include "framework/qxf_utils.h"
#include "framework/qxf_utils_system.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_alert.h"
#include "game/screens/app_form_shoulder.h"
#include "game/screens/app_form_user.h"
#include "base/qx_status.h"
#include "platform/qx_resource.h"
#include "platform/qx_system.h"
#include "app_text_names.h"
#include "app_form_names.h"
#include "app_gadget_names.h"

namespace {

constexpr size_t kTextChars = 100;
constexpr size_t kBuildChars = 400;
constexpr size_t kYearChars = 10;
constexpr size_t kDateChars = 12;
constexpr size_t kNameChars = 51;
constexpr size_t kVersionChars = 21;

// The compiler's date and time in 16-bit text.
template <size_t N>
struct WideText {
  QXChar text[N] = {};
  // Copies the closing zero too, since N counts it. Going through u8 keeps a character above 127
  // from being sign-extended into a wrong 16-bit value.
  explicit WideText(const char (&source)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = static_cast<QXChar>(static_cast<u8>(source[i]));
  }
};

const WideText kDate(__DATE__);
const WideText kTime(__TIME__);

// The compiler's date in the current language's digits.
struct ShownDate {
  // Eleven characters and the closing zero fit, which is the length of the compiler's form; the
  // reordered forms need only ten.
  QXChar text[kDateChars] = {};
  explicit ShownDate(const QXChar* compilerDate) { AppFormatDate(compilerDate, QXGetLanguage(), text, kDateChars); }
};

// The buffer is emptied first, so without a resource manager the caller gets an empty text and not
// uninitialised memory.
void loadString(CQXFResourceManager* resources, u16 id, QXChar* buffer, size_t capacity) {
  buffer[0] = 0;
  if (resources) resources->loadString(id, buffer, static_cast<u16>(capacity));
}

}  // namespace

const QXChar* AppBuildDate() { return kDate.text; }

// The text is copied unchanged before anything is checked, so every early return below leaves that
// copy as the result. "Mar  5 2026" becomes "05.03.2026" in German, "05/03/2026" in French and
// "2026-03-05" in a language without a case.
void AppFormatDate(const QXChar* compilerDate, u16 language, QXChar* out, size_t capacity) {
  if (!out || capacity == 0) return;
  const QXString date = compilerDate ? compilerDate : u"";
  QXFStrCopy(out, capacity, date.c_str());
  static constexpr char16_t kMonths[] = u"JanFebMarAprMayJunJulAugSepOctNovDec";
  // "Mmm dd yyyy", the day's tens a blank below 10.
  if (date.size() != 11 || date[3] != u' ' || date[6] != u' ') return;
  // Counts from 0 for January; 12 means that no three-letter group matched.
  i32 month = 0;
  while (month < 12 && QXString(kMonths + 3 * month, 3) != date.substr(0, 3)) ++month;
  const auto digit = [](QXChar c) { return c >= u'0' && c <= u'9'; };
  if (month == 12 || !(date[4] == u' ' || digit(date[4])) || !digit(date[5])) return;
  for (size_t i = 7; i < 11; ++i) {
    if (!digit(date[i])) return;
  }
  // The compiler writes a blank for the tens of days 1 to 9; it becomes a zero so that the day has
  // two digits.
  const QXChar day[] = {date[4] == u' ' ? u'0' : date[4], date[5], 0};
  // The index is one less than the month's number: index 8 gives "09" and index 11 gives "12".
  const QXChar monthDigits[] = {static_cast<QXChar>(u'0' + (month + 1) / 10), static_cast<QXChar>(u'0' + (month + 1) % 10), 0};
  const QXString year = date.substr(7, 4);
  QXString shown;
  switch (language) {
    case QX_LANGUAGE_GERMAN: shown = QXString(day) + u"." + monthDigits + u"." + year; break;
    case QX_LANGUAGE_SPANISH:
    case QX_LANGUAGE_FRENCH:
    case QX_LANGUAGE_ITALIAN: shown = QXString(day) + u"/" + monthDigits + u"/" + year; break;
    default: shown = year + u"-" + monthDigits + u"-" + day; break;
  }
  QXFStrCopy(out, capacity, shown.c_str());
}
const QXChar* AppBuildTime() { return kTime.text; }

i32 CAppAboutForm::onEvent(const FormEvent& event) {
  if (event.type != QXF_FORM_LOADED) return QX_HANDLED;
  CQXFResourceManager* strings = resources();
  QXChar text[kTextChars + 1];
  loadString(strings, TEXT_GAME_NAME, text, sizeof text / sizeof text[0]);
  setGadgetText(APP_GADGET_ABOUT_NAME, text);
  loadString(strings, TEXT_VERSION, text, sizeof text / sizeof text[0]);
  // Room for a version text of 100 characters, the blank, a date of 11 characters and the closing
  // zero.
  QXChar version[kTextChars + kDateChars + 2];
  QXFStrCopy(version, sizeof version / sizeof version[0], text);
  QXFStrCat(version, sizeof version / sizeof version[0], u" ");
  QXFStrCat(version, sizeof version / sizeof version[0], ShownDate(AppBuildDate()).text);
  setGadgetText(APP_GADGET_ABOUT_VERSION, version);
  const struct {
    const QXChar* marker;
    u16 stringId;
  } years[] = {{u"#a", TEXT_SECOND_YEAR}, {u"#b", TEXT_FIRST_YEAR}};
  // Both markers stand in the text of the same gadget, so each pass replaces its own marker and
  // leaves the rest of the text for the other.
  for (const auto& year : years) {
    QXChar start[kYearChars + 1];
    loadString(strings, year.stringId, start, sizeof start / sizeof start[0]);
    QXChar range[2 * kYearChars + 2];
    QXFFormatYearRange(range, sizeof range / sizeof range[0], start);
    replaceGadgetText(APP_GADGET_ABOUT_YEARS, year.marker, range);
  }
  return QX_HANDLED;
}

i32 CAppAboutForm::onCommand(const ControlEvent& event) {
  // Both buttons close the box; a command from another gadget is left unanswered and changes
  // nothing.
  if (event.gadgetId != APP_GADGET_ABOUT_CLOSE && event.gadgetId != APP_GADGET_ABOUT_BUILD_INFO) return QX_NOT_HANDLED;
  if (event.gadgetId == APP_GADGET_ABOUT_BUILD_INFO) showBuildInfo();
  invalidate();
  closing = 1;
  return QX_HANDLED;
}

// Fills the markers "#a" to "#e" of one template with name and version, game date and time, then
// platform date and time. Without an application there is nothing to open the message on, so
// nothing happens.
void CAppAboutForm::showBuildInfo() {
  CAppApplication* application = AppApplicationOf(*this);
  if (!application) return;
  CQXFResourceManager* strings = resources();
  QXChar text[kBuildChars];
  // Loads at most 100 characters although the buffer holds 400: the rest is room for the texts
  // that replace the markers.
  loadString(strings, TEXT_BUILD_DETAILS, text, kTextChars + 1);
  // Holds the name and the version together: up to 50 and 20 characters and one closing zero.
  QXChar name[kNameChars + kVersionChars];
  loadString(strings, TEXT_GAME_NAME, name, kNameChars);
  QXChar version[kVersionChars];
  loadString(strings, TEXT_VERSION, version, sizeof version / sizeof version[0]);
  QXFStrCat(name, sizeof name / sizeof name[0], version);
  QXChar platformDate[kDateChars + 8] = {};
  QXChar platformTime[kDateChars + 8] = {};
  QXGetBuildDate(platformDate, platformTime);
  // The platform's date passes through the same conversion as the game's, so both appear in the
  // same order of day, month and year.
  const ShownDate gameDate(AppBuildDate()), shownPlatformDate(platformDate);
  const QXChar* replacements[][2] = {{u"#a", name},
                                     {u"#b", gameDate.text},
                                     {u"#c", AppBuildTime()},
                                     {u"#d", shownPlatformDate.text},
                                     {u"#e", platformTime}};
  for (const auto& replacement : replacements) {
    QXFStrReplace(text, kBuildChars, replacement[0], replacement[1]);
  }
  CAppAlertForm* alert = application->openAlert(APP_ALERT_MESSAGE);
  // The text is lost if the alert could not be opened; the about box still closes afterwards.
  if (!alert) return;
  alert->setTitleFromString(TEXT_BUILD_TITLE);
  alert->setGadgetText(APP_GADGET_ALERT_TEXT, text);
}

i32 CAppAboutForm::onBack() { return AppPressButton(*this, 1); }
