/*
 * Finds the in-game screen through the application's input and form handler, answering null when
 * either is missing or the form found is no CAppWorldScreens.
 */
#include "game/world/app_world_screens.h"

#include "framework/qxf_application.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_ui.h"

CAppWorldScreens* AppFindWorldScreens(const CQXFApplication* application) {
  CQXFFormHandler* forms = application && application->getInput() ? application->getInput()->formHandler() : nullptr;
  return forms ? dynamic_cast<CAppWorldScreens*>(forms->findForm(APP_FORM_GAME)) : nullptr;
}
