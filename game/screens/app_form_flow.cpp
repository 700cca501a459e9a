#include "game/screens/app_form_flow.h"

#include <new>

#include "framework/qxf_form_handler.h"
#include "framework/qxf_gadget.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_ui_metrics.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_gamecomplete.h"
#include "game/screens/app_form_pet_select.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_anim_base.h"
#include "game/world/app_object_tank.h"
#include "app_layout_names.h"

namespace {

constexpr u16 kHiddenItems[] = {918, 17, 921, 923, 924, 925, 926, 935, 16};
constexpr u16 kStringTooManyPetsTitle = 2875;
constexpr u16 kStringTooManyPets = 2876;

struct PetOffset {
  u32 bit;
  u16 x;
  u16 y;
};

constexpr PetOffset kPetOffsets[PET_KINDS] = {
    {0x1, LAYOUT_SLOT_FLOOR_COLLECTOR_X, LAYOUT_SLOT_FLOOR_COLLECTOR_Y},
    {0x2, LAYOUT_SLOT_CHEST_HOLDER_X, LAYOUT_SLOT_CHEST_HOLDER_Y},
    {0x4, LAYOUT_SLOT_RAMMER_X, LAYOUT_SLOT_RAMMER_Y},
    {0x8, LAYOUT_SLOT_GUPPY_MOTHER_X, LAYOUT_SLOT_GUPPY_MOTHER_Y},
    {0x10, LAYOUT_SLOT_OTHER_X, LAYOUT_SLOT_OTHER_Y},
    {0x20, LAYOUT_SLOT_SWIM_COLLECTOR_X, LAYOUT_SLOT_SWIM_COLLECTOR_Y},
    {0x40, LAYOUT_SLOT_GOLD_MAKER_X, LAYOUT_SLOT_GOLD_MAKER_Y},
    {0x80, LAYOUT_SLOT_STRIKER_X, LAYOUT_SLOT_STRIKER_Y},
    {0x100, LAYOUT_SLOT_BOOSTER_X, LAYOUT_SLOT_BOOSTER_Y},
    {0x200, LAYOUT_SLOT_GUPPY_SHELTER_X, LAYOUT_SLOT_GUPPY_SHELTER_Y},
    {0x400, LAYOUT_SLOT_SLOW_COINS_X, LAYOUT_SLOT_SLOW_COINS_Y},
    {0x800, LAYOUT_SLOT_KILLER_COIN_MAKER_X, LAYOUT_SLOT_KILLER_COIN_MAKER_Y},
    {0x1000, LAYOUT_SLOT_LEADER_X, LAYOUT_SLOT_LEADER_Y},
    {0x2000, LAYOUT_SLOT_SEER_X, LAYOUT_SLOT_SEER_Y},
    {0x4000, LAYOUT_SLOT_FLINGER_X, LAYOUT_SLOT_FLINGER_Y},
    {0x8000, LAYOUT_SLOT_BOUNCER_X, LAYOUT_SLOT_BOUNCER_Y},
    {0x10000, LAYOUT_SLOT_OTHER_X, LAYOUT_SLOT_OTHER_Y},
    {0x20000, LAYOUT_SLOT_BRUTE_X, LAYOUT_SLOT_BRUTE_Y},
    {0x40000, LAYOUT_SLOT_REVIVER_X, LAYOUT_SLOT_REVIVER_Y},
    {0x80000, LAYOUT_SLOT_PRESTO_X, LAYOUT_SLOT_PRESTO_Y},
    {0x100000, LAYOUT_SLOT_PELLET_EATER_X, LAYOUT_SLOT_PELLET_EATER_Y},
    {0x200000, LAYOUT_SLOT_CHARM_X, LAYOUT_SLOT_CHARM_Y},
    {0x400000, LAYOUT_SLOT_GUNNER_X, LAYOUT_SLOT_GUNNER_Y},
    {0x800000, LAYOUT_SLOT_ARM_X, LAYOUT_SLOT_ARM_Y},
};

}  // namespace

void AppFlowClose(CQXFForm& form) {
  form.invalidate();
  form.closing = 1;
}

i32 AppFlowMenu(CQXFForm& form, CAppApplication& application, const MenuEvent& event) {
  if (event.code == QXF_MENU_SHOWN) {
    for (u16 item : kHiddenItems) form.setMenuItemFlags(item, APP_MENU_HIDDEN);
    return 0;
  }
  if (event.code == QXF_MENU_CHOSEN && event.itemId == APP_MENU_STORE_AND_QUIT) {
    application.saveGameAndQuitToTitle();
    return 1;
  }
  return 0;
}

void AppPetOffset(u32 petBit, i16* x, i16* y) {
  u16 xEntry = LAYOUT_SLOT_OTHER_X;
  u16 yEntry = LAYOUT_SLOT_OTHER_Y;
  for (const PetOffset& offset : kPetOffsets) {
    if (offset.bit != petBit) continue;
    xEntry = offset.x;
    yEntry = offset.y;
  }
  *x = LayoutTable[xEntry];
  *y = LayoutTable[yEntry];
}

void AppDrawPetSlot(CQXFForm& form, CAppApplication& application, u16 gadgetId, u32 petBit, CAnimFrames& animation) {
  CQXFGadget* gadget = form.getGadget(gadgetId);
  CQXFGraphics* graphics = form.graphics();
  if (gadget == nullptr || graphics == nullptr) return;
  QXRect rect{};
  gadget->getRect(&rect);
  rect.x = static_cast<i16>(rect.x + form.content.x);
  rect.y = static_cast<i16>(rect.y + form.content.y);
  if (!graphics->isRectDirtyR(rect)) return;
  i16 dx = 0;
  i16 dy = 0;
  AppPetOffset(petBit, &dx, &dy);
  graphics->setClipRect(rect);
  animation.draw(application, static_cast<i16>(rect.x + dx), static_cast<i16>(rect.y + dy));
  graphics->drawBlob(gadget->focused() ? APP_BLOB_PET_FRAME_FOCUSED : APP_BLOB_PET_FRAME, rect.x, rect.y, 0, 255);
  graphics->flush();
  graphics->clearClip();
}

void AppFlowOpenPetChoice(CAppApplication& application, CAppGameForm& game, CAppUserForm& user) {
  CQXFFormHandler* forms = application.formHandler();
  if (game.getTank() != nullptr) game.getTank()->advanceLevel();
  if (forms == nullptr || forms->pushForm(APP_FORM_PET_CHOICE, new (std::nothrow) CAppPetSelectForm(), 0) != 0) return;
  if (auto* choice = static_cast<CAppPetSelectForm*>(forms->findForm(APP_FORM_PET_CHOICE))) choice->showPage(0);
  const UserProfile& profile = user.profile();
  if (user.countUnlockedPets() == profile.petSlots + 1 && profile.completions == 0) {
    application.showAlert(kStringTooManyPetsTitle, kStringTooManyPets, APP_STRING_OK);
  }
}

void AppFlowCompleteGame(CAppApplication& application, CAppGameForm& game, CAppUserForm& user) {
  const u32 eaten = game.getEatenPets();
  const i32 surviving = game.countSurvivingPets();
  user.completeGame();
  game.quitToTitle(false);
  user.recordResult(GAME_MODE_ADVENTURE, TANK_FINAL, 0, surviving);
  if (CQXFFormHandler* forms = application.formHandler()) {
    forms->pushForm(APP_FORM_COMPLETE, new (std::nothrow) CAppGameCompleteForm(), static_cast<i32>(eaten));
  }
}
