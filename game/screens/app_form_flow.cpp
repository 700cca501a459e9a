/*
 * Carries the steps that the screens after a level share. A finished level leads either to
 * AppFlowOpenPetChoice, which moves the tank on and opens the pet choice, or to
 * AppFlowCompleteGame, which ends the adventure and lays the closing sequence over the title. The
 * functions keep no state of their own: they work on the form, the tank and the user's profile
 * handed to them.
 */
#include "game/screens/app_form_flow.h"

#include <new>

#include "framework/qxf_form_handler.h"
#include "framework/qxf_gadget.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_list.h"
#include "framework/qxf_ui_metrics.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_gamecomplete.h"
#include "game/screens/app_form_pet_select.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_anim_base.h"
#include "game/world/app_object_tank.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_text_names.h"
#include "app_menu_names.h"

namespace {

constexpr u16 kHiddenItems[] = {MENU_GAME_SETTINGS, MENU_SPARE_B, MENU_PRESTO, MENU_PET_PANEL, MENU_FISH_PANEL, MENU_NOTHING,
                                MENU_ALIEN_PANEL, MENU_SANDBOX, MENU_SPARE_A};

}  // namespace

void AppFlowClose(CQXFForm& form) {
  form.invalidate();
  form.closing = 1;
}

i32 AppFlowMenu(CQXFForm& form, CAppApplication& application, const MenuEvent& event) {
  if (event.code == QXF_MENU_SHOWN) {
    for (u16 item : kHiddenItems) form.setMenuItemFlags(item, QXF_ITEM_HIDDEN);
    return 0;
  }
  if (event.code == QXF_MENU_CHOSEN && event.itemId == MENU_STORE_AND_QUIT) {
    application.saveGameAndQuitToTitle();
    return 1;
  }
  return 0;
}

void AppDrawPetSlot(CQXFForm& form, CAppApplication& application, u16 gadgetId, u32 petBit, CAnimFrames& animation) {
  CQXFGadget* gadget = form.getGadget(gadgetId);
  CQXFGraphics* graphics = form.graphics();
  if (gadget == nullptr || graphics == nullptr) return;
  QXRect rect{};
  gadget->getRect(&rect);
  // The gadget's rectangle is relative to the form's content; the dirty test, the clip and the
  // drawing below need it in screen places.
  rect.x = static_cast<i16>(rect.x + form.content.x);
  rect.y = static_cast<i16>(rect.y + form.content.y);
  if (!graphics->isRectDirtyR(rect)) return;
  i16 dx = 0;
  i16 dy = 0;
  // The offset moves the animation alone. The frame keeps to the gadget's corner, and the clip
  // cuts off what would stick out of the slot.
  CAppPetSelectForm::petOffset(petBit, &dx, &dy);
  graphics->setClipRect(rect);
  animation.draw(application, static_cast<i16>(rect.x + dx), static_cast<i16>(rect.y + dy));
  graphics->drawBlob(gadget->focused() ? BLOB_PICKER_FRAME_FOCUSED : BLOB_PICKER_FRAME, rect.x, rect.y, 0, 255);
  graphics->flush();
  graphics->clearClip();
}

void AppFlowOpenPetChoice(CAppApplication& application, CAppGameForm& game, CAppUserForm& user) {
  CQXFFormHandler* forms = application.formHandler();
  // The level moves on before the push, so it has advanced even when the choice cannot be opened.
  if (game.getTank() != nullptr) game.getTank()->advanceLevel();
  if (forms == nullptr || forms->pushForm(APP_FORM_PET_SELECT, new (std::nothrow) CAppPetSelectForm(), 0) != 0) return;
  if (auto* choice = static_cast<CAppPetSelectForm*>(forms->findForm(APP_FORM_PET_SELECT))) choice->showPage(0);
  const UserProfile& profile = user.profile();
  // With 3 slots the message comes at exactly 4 unlocked pets, and only while the profile has no
  // completed game.
  if (user.profile().countUnlockedPets() == profile.petSlots() + 1 && profile.completions() == 0) {
    application.showAlert(TEXT_MORE_PETS_TITLE, TEXT_MORE_PETS, TEXT_OK);
  }
}

void AppFlowCompleteGame(CAppApplication& application, CAppGameForm& game, CAppUserForm& user) {
  // Both are read before quitToTitle, which closes the forms above the user form.
  const u32 eaten = game.getEatenPets();
  const i32 surviving = game.countSurvivingPets();
  // Counted first, so that the profile save inside quitToTitle includes it and the closing
  // sequence can tell a first completion from a later one.
  user.profile().completeGame();
  game.quitToTitle(false);
  user.recordResult(GAME_MODE_ADVENTURE, TANK_FINAL, 0, surviving);
  if (CQXFFormHandler* forms = application.formHandler()) {
    forms->pushForm(APP_FORM_COMPLETE, new (std::nothrow) CAppGameCompleteForm(), static_cast<i32>(eaten));
  }
}
