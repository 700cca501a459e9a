/*
 * Shows the player's settings, applies a change of the keypad cursor at once and holds back a
 * change of screen rotation until the form closes. Once the form is loaded, its boxes are filled
 * from the user form's profile and the current screen orientation. Ticking the cursor box writes
 * the profile and refreshes the key grids of the forms that are open, while either soft key closes
 * the form and then turns the screen. The back handlers press a soft key, so leaving that way runs
 * the same code.
 */
#include "game/screens/app_form_gamesettings.h"

#include "framework/qxf_error.h"
#include "framework/qxf_graphics.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_bonus.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_input_text.h"
#include "game/world/app_keygrid.h"
#include "game/world/app_object_tank.h"
#include "base/qx_status.h"
#include "platform/qx_fullscreen.h"
#include "platform/qx_shell.h"
#include "app_form_names.h"
#include "app_gadget_names.h"

namespace {

constexpr u32 kPlainOrientation = 4;
constexpr u32 kRotatedOrientation = 2;

// Without graphics the type is 0, so the answer is false. Loading and closing both ask this, so
// the rotation box is read only where it was not removed.
bool CanRotate(const CQXFForm& form) {
  const u16 type = form.graphics() ? form.graphics()->getScreenType() : 0;
  return type == 'E' || type == 'K';
}

}  // namespace

// The application is checked before the base class loads anything, because onCommand uses it later
// without a check.
i32 CAppGameSettingsForm::loadFromResource(u16 formId, u32 parameter) {
  if (!AppApplicationOf(*this)) return QXFReportAt(*this, "app_form_gamesettings", __LINE__, QX_ERR_MISSING_OBJECT);
  const i32 status = CAppShoulderForm::loadFromResource(formId, parameter);
  if (status < 0) return QXFReportAt(*this, "app_form_gamesettings", __LINE__, status);
  return QX_OK;
}

i32 CAppGameSettingsForm::onEvent(const FormEvent& event) {
  if (event.type != QXF_FORM_LOADED) return QX_NOT_HANDLED;
  CAppUserForm* user = AppFindUserForm(*this);
  if (!user) return QXFReportAt(*this, "app_form_gamesettings", __LINE__, QX_ERR_MISSING_OBJECT);
  setGadgetValue(APP_GADGET_KEYPAD_CURSOR, user->profile().keypadCursor());
  if (CanRotate(*this)) {
    // Every orientation but 4 shows as ticked.
    setGadgetValue(APP_GADGET_ROTATED, QXGetScreenOrientation() != kPlainOrientation);
  } else {
    removeGadget(APP_GADGET_ROTATED);
  }
  return QX_HANDLED;
}

i32 CAppGameSettingsForm::onCommand(const ControlEvent& event) {
  if (event.gadgetId == APP_COMMAND_LEFT_SOFT_KEY || event.gadgetId == APP_COMMAND_RIGHT_SOFT_KEY) {
    // The rotation box is still read after close(), so this relies on the form outliving the call.
    close();
    if (CanRotate(*this)) {
      const u32 wanted = getGadgetValue(APP_GADGET_ROTATED) != 0 ? kRotatedOrientation : kPlainOrientation;
      QXGetShellState().wantedOrientation = wanted;
      // Kept in the platform's saved block as well, so the next start turns the screen the same way.
      QXSetOrientationSetting(wanted);
      // With the screen at 4, a ticked box gives 2 and the screen turns; an unticked one gives 4
      // and nothing happens.
      if (wanted != QXGetScreenOrientation()) QXSetScreenOrientation(wanted, true);
    }
    return QX_HANDLED;
  }
  if (event.gadgetId != APP_GADGET_KEYPAD_CURSOR) return QX_NOT_HANDLED;
  CAppUserForm* user = AppFindUserForm(*this);
  if (!user) return QXFReportAt(*this, "app_form_gamesettings", __LINE__, QX_ERR_MISSING_OBJECT);
  // Without a stylus the cursor is the only way to play: the box stays ticked.
  if (!AppHasStylus()) setGadgetValue(APP_GADGET_KEYPAD_CURSOR, 1);
  // Read after the forced tick above: without a stylus, unticking ends up as true again, equals a
  // profile that is already true, and returns below.
  const bool keypadCursor = getGadgetValue(APP_GADGET_KEYPAD_CURSOR) != 0;
  if (keypadCursor == user->profile().keypadCursor()) return QX_HANDLED;
  user->profile().setKeypadCursor(keypadCursor);
  // The game below shows the grid, or stops showing it, at once.
  const CAppApplication* application = AppApplicationOf(*this);
  auto* game = static_cast<CAppGameForm*>(application->findForm(APP_FORM_GAME));
  if (game != nullptr && game->getTank() != nullptr) game->getTank()->keyGrid().invalidateShown();
  auto* bonus = static_cast<CAppBonusForm*>(application->findForm(APP_FORM_BONUS));
  if (bonus != nullptr && bonus->getKeyGrid() != nullptr) bonus->getKeyGrid()->invalidateShown();
  return QX_HANDLED;
}

i32 CAppGameSettingsForm::onBack() { return AppPressButton(*this, APP_COMMAND_RIGHT_SOFT_KEY); }

// The left soft key is the one the language form answers, so Back cannot skip its check for a
// changed language.
i32 CAppLanguageSettingsForm::onBack() { return AppPressButton(*this, APP_COMMAND_LEFT_SOFT_KEY); }
