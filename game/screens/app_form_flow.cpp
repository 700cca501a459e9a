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

namespace {

constexpr u16 kHiddenItems[] = {918, 17, 921, 923, 924, 925, 926, 935, 16};
constexpr u16 kStringTooManyPetsTitle = 2875;
constexpr u16 kStringTooManyPets = 2876;

struct PetOffset {
  u32 bit;
  u16 x;
  u16 y;
};

constexpr PetOffset kPetOffsets[APP_PET_COUNT] = {
    {0x1, 87, 86},       {0x2, 107, 106},     {0x4, 111, 110},      {0x8, 101, 100},     {0x10, 125, 124},
    {0x20, 117, 116},    {0x40, 85, 84},      {0x80, 95, 94},       {0x100, 109, 108},   {0x200, 83, 82},
    {0x400, 93, 92},     {0x800, 91, 90},     {0x1000, 113, 112},   {0x2000, 121, 120},  {0x4000, 97, 96},
    {0x8000, 105, 104},  {0x10000, 125, 124}, {0x20000, 115, 114},  {0x40000, 123, 122}, {0x80000, 99, 98},
    {0x100000, 119, 118}, {0x200000, 103, 102}, {0x400000, 89, 88}, {0x800000, 81, 80},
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
  u16 xEntry = 125;
  u16 yEntry = 124;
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
  if (user.profile().countUnlockedPets() == profile.petSlots + 1 && profile.completions == 0) {
    application.showAlert(kStringTooManyPetsTitle, kStringTooManyPets, APP_STRING_OK);
  }
}

void AppFlowCompleteGame(CAppApplication& application, CAppGameForm& game, CAppUserForm& user) {
  const u32 eaten = game.getEatenPets();
  const i32 surviving = game.countSurvivingPets();
  user.profile().completeGame();
  game.quitToTitle(false);
  user.recordResult(TANK_MODE_ADVENTURE, TANK_FINAL, 0, surviving);
  if (CQXFFormHandler* forms = application.formHandler()) {
    forms->pushForm(APP_FORM_COMPLETE, new (std::nothrow) CAppGameCompleteForm(), static_cast<i32>(eaten));
  }
}
