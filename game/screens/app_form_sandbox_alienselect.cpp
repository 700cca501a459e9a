#include "base/qx_status.h"
#include "game/screens/app_form_sandbox.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_tank.h"
#include "app_layout_names.h"

namespace {

constexpr u32 kTypeSplitter = 4;
// The panel offers the first seven types, one an item.
constexpr u16 kOfferedKinds = 7;
constexpr u32 kAllSeven = (1u << kOfferedKinds) - 1;
// Offset entries (x, y) by type 1 << i.
constexpr u16 kOffsets[kOfferedKinds][2] = {
    {LAYOUT_SLOT_SWIMMER_X, LAYOUT_SLOT_SWIMMER_Y},    {LAYOUT_SLOT_HUNTER_X, LAYOUT_SLOT_HUNTER_Y},
    {LAYOUT_SLOT_GLUTTON_X, LAYOUT_SLOT_GLUTTON_Y},    {LAYOUT_SLOT_LAUNCHER_X, LAYOUT_SLOT_LAUNCHER_Y},
    {LAYOUT_SLOT_RAGER_X, LAYOUT_SLOT_RAGER_Y},        {LAYOUT_SLOT_THROWER_X, LAYOUT_SLOT_THROWER_Y},
    {LAYOUT_SLOT_BILATERUS_X, LAYOUT_SLOT_BILATERUS_Y}};

}  // namespace

void CAppSandboxAlienSelectForm::getAlienOffset(u32 type, u16* xEntry, u16* yEntry) {
  *xEntry = LAYOUT_SLOT_OTHER_X;
  *yEntry = LAYOUT_SLOT_OTHER_Y;
  for (u16 i = 0; i < kOfferedKinds; ++i) {
    if (type == (1u << i)) {
      *xEntry = kOffsets[i][0];
      *yEntry = kOffsets[i][1];
    }
  }
}

void CAppSandboxAlienSelectForm::itemOffset(u16 item, u16* xEntry, u16* yEntry) const {
  getAlienOffset(1u << item, xEntry, yEntry);
}

// A tank that mixes type 4 with other types (the sandbox keys can make one) is offered every type
// but 4, and the choice follows the same rule, so that what is shown can be taken.
u32 CAppSandboxAlienSelectForm::offeredTypes(const CTank& tank) {
  if (tank.alienCount() == 0) return kAllSeven;
  if (tank.alienCountOf(ALIEN_GLUTTON) == tank.alienCount()) return kTypeSplitter;
  return kAllSeven & ~kTypeSplitter;
}

void CAppSandboxAlienSelectForm::build(CTank& tank) {
  removeGadget(APP_GADGET_PANEL_PRESTO_COVER);
  const u32 offered = offeredTypes(tank);
  for (u16 i = 0; i < kOfferedKinds; ++i) {
    const u32 type = 1u << i;
    if (!(offered & type)) continue;
    removeGadget(static_cast<u16>(APP_GADGET_PANEL_COVER + i));
    startAnim(i, CAppUserForm::getAlienAnim(type));
  }
  removeButtonsFrom(APP_GADGET_PANEL_ITEM + kOfferedKinds, APP_GADGET_PANEL_LAST_ITEM);
}

i32 CAppSandboxAlienSelectForm::choose(CTank& tank, u16 item, bool* done) {
  const u32 type = 1u << item;
  if (offeredTypes(tank) & type) {
    tank.predictor().warn(type);
    tank.spawnAlien(type, -1, -1);
    *done = true;
  }
  return QX_NOT_HANDLED;
}
