#include "game/screens/app_form_about.h"

#include "framework/qxf_resource.h"
#include "framework/qxf_utils.h"
#include "framework/qxf_utils_system.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_alert.h"
#include "game/screens/app_form_shoulder.h"
#include "game/screens/app_form_user.h"
#include "base/qx_status.h"
#include "platform/qx_system.h"

namespace {

constexpr u16 kStringName = 1000;
constexpr u16 kStringVersion = 1001;
constexpr u16 kStringFirstYear = 1002;
constexpr u16 kStringSecondYear = 1003;
constexpr u16 kStringBuildTitle = 3280;
constexpr u16 kStringBuildText = 3281;
constexpr u16 kWidgetName = 1101;
constexpr u16 kWidgetVersion = 1102;
constexpr u16 kWidgetYears = 1105;
constexpr u16 kButtonBuildInfo = 1106;
constexpr u16 kAlertText = 20;
constexpr size_t kTextChars = 100;
constexpr size_t kBuildChars = 400;
constexpr size_t kYearChars = 10;
constexpr size_t kDateChars = 12;

// The compiler's date and time in 16-bit text.
template <size_t N>
struct WideText {
  QXChar text[N] = {};
  explicit WideText(const char (&source)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = static_cast<QXChar>(static_cast<u8>(source[i]));
  }
};

const WideText kDate(__DATE__);
const WideText kTime(__TIME__);

void loadString(CQXFResourceManager* resources, u16 id, QXChar* buffer, size_t capacity) {
  buffer[0] = 0;
  if (resources) resources->loadString(id, buffer, static_cast<u16>(capacity));
}

}  // namespace

const QXChar* AppBuildDate() { return kDate.text; }
const QXChar* AppBuildTime() { return kTime.text; }

i32 CAppAboutForm::onEvent(const FormEvent& event) {
  if (event.type != QXF_FORM_LOADED) return QX_HANDLED;
  CQXFResourceManager* strings = resources();
  QXChar text[kTextChars + 1];
  loadString(strings, kStringName, text, sizeof text / sizeof text[0]);
  setGadgetText(kWidgetName, text);
  loadString(strings, kStringVersion, text, sizeof text / sizeof text[0]);
  QXChar version[kTextChars + kDateChars + 2];
  QXFStrCopy(version, sizeof version / sizeof version[0], text);
  QXFStrCat(version, sizeof version / sizeof version[0], u" ");
  QXFStrCat(version, sizeof version / sizeof version[0], AppBuildDate());
  setGadgetText(kWidgetVersion, version);
  const struct {
    const QXChar* marker;
    u16 stringId;
  } years[] = {{u"#a", kStringSecondYear}, {u"#b", kStringFirstYear}};
  for (const auto& year : years) {
    QXChar start[kYearChars + 1];
    loadString(strings, year.stringId, start, sizeof start / sizeof start[0]);
    QXChar range[2 * kYearChars + 2];
    QXFFormatYearRange(range, sizeof range / sizeof range[0], start);
    replaceGadgetText(kWidgetYears, year.marker, range);
  }
  return QX_HANDLED;
}

i32 CAppAboutForm::onCommand(const ControlEvent& event) {
  if (event.gadgetId != 1 && event.gadgetId != kButtonBuildInfo) return QX_NOT_HANDLED;
  if (event.gadgetId == kButtonBuildInfo) showBuildInfo();
  invalidate();
  closing = 1;
  return QX_HANDLED;
}

void CAppAboutForm::showBuildInfo() {
  CAppApplication* application = AppApplicationOf(*this);
  if (!application) return;
  CQXFResourceManager* strings = resources();
  QXChar text[kBuildChars];
  loadString(strings, kStringBuildText, text, kTextChars + 1);
  QXChar name[51 + 21];
  loadString(strings, kStringName, name, 51);
  QXChar version[21];
  loadString(strings, kStringVersion, version, sizeof version / sizeof version[0]);
  QXFStrCat(name, sizeof name / sizeof name[0], version);
  QXChar platformDate[kDateChars + 8] = {};
  QXChar platformTime[kDateChars + 8] = {};
  QXGetBuildDate(platformDate, platformTime);
  const QXChar* replacements[][2] = {{u"#a", name},
                                     {u"#b", AppBuildDate()},
                                     {u"#c", AppBuildTime()},
                                     {u"#d", platformDate},
                                     {u"#e", platformTime}};
  for (const auto& replacement : replacements) {
    QXFStrReplace(text, kBuildChars, replacement[0], replacement[1]);
  }
  CAppAlertForm* alert = application->openAlert(APP_ALERT_MESSAGE);
  if (!alert) return;
  alert->setTitleFromString(kStringBuildTitle);
  alert->setGadgetText(kAlertText, text);
}

i32 CAppAboutForm::onBack() { return AppPressButton(*this, 1); }
