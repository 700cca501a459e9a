// Stand-ins for the user operations until the user dialogs land with their own definitions (delete
// this file then): start-up keeps the user form alone on the stack and nothing is ever pending.
#include <new>

#include "framework/qxf_form_handler.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_user.h"
#include "base/qx_status.h"

void CAppApplication::requestUserSwitch(i16, u16) {}
void CAppApplication::requestUserRename(const QXChar*, i16) {}
void CAppApplication::requestUserCreate(const QXChar*, i16, u16) {}
void CAppApplication::setUserMessage(u32) {}
i32 CAppApplication::runUserSwitch() { return QX_OK; }
i32 CAppApplication::runUserRename() { return QX_OK; }
i32 CAppApplication::runUserCreate() { return QX_OK; }
i32 CAppApplication::showUserMessage() { return QX_OK; }
// The user form saves its profile once its body lands.
i32 CAppApplication::saveCurrentProfile() { return QX_OK; }

i32 CAppApplication::restoreUsersAndForms(bool) {
  CQXFFormHandler* forms = formHandler();
  return forms ? forms->pushForm(APP_FORM_USER, new (std::nothrow) CAppUserForm(), 0) : QX_ERR_MISSING_OBJECT;
}
