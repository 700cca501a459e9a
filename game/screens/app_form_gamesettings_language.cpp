/*
 * Lets the player pick a language, which takes effect as soon as it is ticked, and decides on OK
 * whether a restart is needed. The language in force when the form was loaded or last came back on
 * top is remembered, and OK compares the current one with it. The outcome is a plain close, an
 * immediate restart, or a question when a game is open.
 */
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
#include "app_form_names.h"
#include "app_gadget_names.h"

namespace {

// The order must match the language gadgets, since both directions go by index: the third entry,
// Spanish, belongs to APP_GADGET_FIRST_LANGUAGE + 2.
constexpr u16 kLanguages[] = {QX_LANGUAGE_GERMAN, QX_LANGUAGE_ENGLISH_US, QX_LANGUAGE_SPANISH, QX_LANGUAGE_FRENCH,
                                QX_LANGUAGE_ITALIAN};
constexpr u16 kLanguageCount = std::size(kLanguages);

}  // namespace

// Ticks one box and clears the rest; a language that is not in the table leaves them all clear.
void CAppLanguageSettingsForm::checkLanguage(u16 language) {
  for (u16 i = 0; i < kLanguageCount; ++i) {
    setGadgetValue(static_cast<u16>(APP_GADGET_FIRST_LANGUAGE + i), kLanguages[i] == language ? 1 : 0);
  }
}

i32 CAppLanguageSettingsForm::onEvent(const FormEvent& event) {
  // Taken again whenever the form comes back on top: after the restart question's "Later" the new
  // language is the one kept for the next start, and after its cancel the old one is back.
  if (event.type == QXF_FORM_LOADED || event.type == QXF_FORM_ACTIVATED) {
    m_openedLanguage = QXFGetLanguage();
    checkLanguage(m_openedLanguage);
  }
  return QX_HANDLED;
}

i32 CAppLanguageSettingsForm::onCommand(const ControlEvent& event) {
  if (event.gadgetId >= APP_GADGET_FIRST_LANGUAGE && event.gadgetId < APP_GADGET_FIRST_LANGUAGE + kLanguageCount) {
    const u16 language = kLanguages[event.gadgetId - APP_GADGET_FIRST_LANGUAGE];
    QXSetLanguage(language);
    checkLanguage(language);
    if (graphics()) graphics()->invalidateAll();
    return QX_HANDLED;
  }
  if (event.gadgetId != APP_COMMAND_LEFT_SOFT_KEY) return QX_NOT_HANDLED;
  CAppApplication* application = AppApplicationOf(*this);
  CQXFFormHandler* forms = application ? application->formHandler() : nullptr;
  if (!forms) return QXFReportAt(*this, "app_form_gamesettings", __LINE__, QX_ERR_MISSING_OBJECT);
  // Picking another language and then the first one again counts as no change, so the form just
  // closes.
  if (QXFGetLanguage() == m_openedLanguage) {
    close();
  } else if (!forms->findForm(APP_FORM_GAME)) {
    forms->closeFormsAbove(APP_FORM_USER, false);
    application->requestRestart();
  } else if (CAppAlertForm* alert = application->openAlert(APP_ALERT_LANGUAGE_RESTART)) {
    // The alert gets the earlier language, because the new one is already set and a cancel has to
    // bring the old one back.
    alert->parameter = m_openedLanguage;
  }
  return QX_HANDLED;
}
