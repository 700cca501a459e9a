#include <iterator>

#include "framework/qxf_error.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_utils_system.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_alert.h"
#include "game/screens/app_form_gamesettings.h"
#include "game/screens/app_form_user.h"
#include "base/qx_status.h"
#include "platform/qx_resource.h"
#include "platform/qx_system.h"

namespace {

constexpr u16 kFirstButton = 1081;
constexpr u16 kLanguages[] = {QX_LANGUAGE_GERMAN, QX_LANGUAGE_ENGLISH_US, QX_LANGUAGE_SPANISH, QX_LANGUAGE_FRENCH,
                                QX_LANGUAGE_ITALIAN};
constexpr u16 kLanguageCount = std::size(kLanguages);

}  // namespace

void CAppLanguageSettingsForm::checkLanguage(u16 language) {
  for (u16 i = 0; i < kLanguageCount; ++i) {
    setGadgetValue(static_cast<u16>(kFirstButton + i), kLanguages[i] == language ? 1 : 0);
  }
}

i32 CAppLanguageSettingsForm::onEvent(const FormEvent& event) {
  // The language the form opened with is taken once: after an alert above it has closed, a choice
  // made before still counts as a change.
  if (event.type == QXF_FORM_LOADED) m_openedLanguage = QXFGetLanguage();
  if (event.type == QXF_FORM_LOADED || event.type == QXF_FORM_ACTIVATED) checkLanguage(QXFGetLanguage());
  return QX_HANDLED;
}

i32 CAppLanguageSettingsForm::onCommand(const ControlEvent& event) {
  if (event.gadgetId >= kFirstButton && event.gadgetId < kFirstButton + kLanguageCount) {
    const u16 language = kLanguages[event.gadgetId - kFirstButton];
    QXSetLanguage(language);
    checkLanguage(language);
    if (graphics()) graphics()->invalidateAll();
    return QX_HANDLED;
  }
  if (event.gadgetId != APP_COMMAND_LEFT_SOFT_KEY) return QX_NOT_HANDLED;
  CAppApplication* application = AppApplicationOf(*this);
  CQXFFormHandler* forms = application ? application->formHandler() : nullptr;
  if (!forms) return QXFReportAt(*this, "app_form_gamesettings", __LINE__, QX_ERR_MISSING_OBJECT);
  if (QXFGetLanguage() == m_openedLanguage) {
    close();
  } else if (!forms->findForm(APP_FORM_GAME)) {
    forms->closeFormsAbove(APP_FORM_USER, false);
    application->requestRestart();
  } else if (CAppAlertForm* alert = application->openAlert(APP_ALERT_LANGUAGE_RESTART)) {
    alert->parameter = m_openedLanguage;
  }
  return QX_HANDLED;
}
