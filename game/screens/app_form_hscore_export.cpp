/*
 * Fills the form with the submission code and score of a table's first entry while it loads. If no
 * code can be made, the form marks itself for closing and an alert is opened in its place. Any
 * command closes it.
 */
#include "game/screens/app_form_hscore_export.h"

#include "framework/qxf_error.h"
#include "framework/qxf_highscores.h"
#include "game/screens/app_application.h"
#include "game/world/app_fonts.h"
#include "game/screens/app_form_alert.h"
#include "game/screens/app_form_shoulder.h"
#include "game/screens/app_form_user.h"
#include "base/qx_status.h"
#include "app_text_names.h"
#include "app_form_names.h"
#include "app_gadget_names.h"

namespace {


}  // namespace

i32 CAppHScoreExportForm::loadFromResource(u16 formId, u32 table) {
  CAppApplication* application = AppApplicationOf(*this);
  if (!application) return QXFReportAt(*this, "app_form_hscore_export", __LINE__, QX_ERR_MISSING_OBJECT);
  const i32 status = CQXFForm::loadFromResource(formId, table);
  if (status < 0) return QXFReportAt(*this, "app_form_hscore_export", __LINE__, status);
  // Tables from APP_FIRST_TIME_TABLE on hold times, the ones before it plain scores; this picks
  // the number format, the caption and the alert's wording.
  const bool times = table >= static_cast<u32>(APP_FIRST_TIME_TABLE);
  CQXFHighscores* highscores = application->highscores();
  QXString code;
  if (highscores && highscores->makeSubmissionCode(static_cast<i32>(table), code)) {
    setGadgetText(APP_GADGET_EXPORT_CODE, code.c_str());
    if (const QXHighscoreEntry* top = highscores->entry(static_cast<i32>(table), 0)) {
      QXChar value[16] = {};
      if (times) {
        setGadgetValue(APP_GADGET_EXPORT_VALUE_CAPTION, TEXT_TIME_CAPTION);
        AppFormatTime(value, sizeof value / sizeof value[0], static_cast<i32>(top->score));
      } else {
        AppFormatNumber(value, sizeof value / sizeof value[0], static_cast<i32>(top->score));
      }
      setGadgetText(APP_GADGET_EXPORT_VALUE, value);
    }
    return QX_OK;
  }
  // Having no code is not a loading error: the form asks to be closed and still returns QX_OK, and
  // the alert tells the player.
  invalidate();
  closing = 1;
  CAppAlertForm* alert = application->openAlert(APP_ALERT_NO_EXPORT);
  // The alert's own texts suit score tables, so only time tables replace them.
  if (alert && times) {
    alert->setTitleFromString(TEXT_NO_CODE_TIME_TITLE);
    alert->setGadgetValue(APP_GADGET_ALERT_TEXT, TEXT_NO_CODE_TIME);
  }
  return QX_OK;
}

i32 CAppHScoreExportForm::onCommand(const ControlEvent&) {
  invalidate();
  closing = 1;
  return QX_HANDLED;
}

i32 CAppHScoreExportForm::onBack() { return AppPressButton(*this, 1); }
