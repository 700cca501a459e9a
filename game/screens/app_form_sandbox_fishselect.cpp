/*
 * Fills the sandbox panel with eight creatures, all of them open whatever the tank holds. An item
 * index i becomes the bit 1 << i, and that bit selects the animation, the offsets and the entry of
 * CTank::SANDBOX_FISH that is spawned.
 */
#include "base/qx_status.h"
#include "game/screens/app_form_sandbox.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_tank.h"
#include "app_layout_names.h"

namespace {

// The panel offers eight creatures, one an item.
constexpr u16 kItems = SANDBOX_FISH_KINDS;
// Offset entries (x, y) by item 1 << i.
constexpr u16 kOffsets[kItems][2] = {{LAYOUT_SLOT_GUPPY_X, LAYOUT_SLOT_GUPPY_Y},
                                {LAYOUT_SLOT_OTHER_X, LAYOUT_SLOT_OTHER_Y},
                                {LAYOUT_SLOT_STARCATCHER_X, LAYOUT_SLOT_STARCATCHER_Y},
                                {LAYOUT_SLOT_GUPPYCRUNCHER_X, LAYOUT_SLOT_GUPPYCRUNCHER_Y},
                                {LAYOUT_SLOT_OTHER_X, LAYOUT_SLOT_OTHER_Y},
                                {LAYOUT_SLOT_BREEDER_X, LAYOUT_SLOT_BREEDER_Y},
                                {LAYOUT_SLOT_OTHER_X, LAYOUT_SLOT_OTHER_Y},
                                {LAYOUT_SLOT_OTHER_X, LAYOUT_SLOT_OTHER_Y}};

}  // namespace

void CAppSandboxFishSelectForm::getItemOffset(u32 item, u16* xEntry, u16* yEntry) {
  *xEntry = LAYOUT_SLOT_OTHER_X;
  *yEntry = LAYOUT_SLOT_OTHER_Y;
  // Only a single bit among the first eight finds a row: item 4 matches i = 2, while item 3
  // matches none and keeps the default entries set above.
  for (u16 i = 0; i < kItems; ++i) {
    if (item == (1u << i)) {
      *xEntry = kOffsets[i][0];
      *yEntry = kOffsets[i][1];
    }
  }
}

void CAppSandboxFishSelectForm::itemOffset(u16 item, u16* xEntry, u16* yEntry) const {
  getItemOffset(1u << item, xEntry, yEntry);
}

void CAppSandboxFishSelectForm::build(CTank&) {
  for (u16 i = 0; i < APP_PANEL_COVERS; ++i) removeGadget(static_cast<u16>(APP_GADGET_PANEL_COVER + i));
  for (u16 i = 0; i < kItems; ++i) startAnim(i, CAppUserForm::getFishAnim(1u << i));
  // Eight of the 24 buttons are used, so items 8 to 23 are removed.
  removeButtonsFrom(APP_GADGET_PANEL_ITEM + kItems, APP_GADGET_PANEL_LAST_ITEM);
}

// The creature a sandbox digit key adds, with the key's spawn arguments, and unlike the key without a
// sound.
i32 CAppSandboxFishSelectForm::choose(CTank& tank, u16 item, bool* done) {
  // An item without an entry in the table would spawn nothing, yet the panel would still close.
  for (const SandboxFish& fish : CTank::SANDBOX_FISH) {
    if (fish.item == 1u << item) fish.spawn(tank);
  }
  *done = true;
  return QX_HANDLED;
}
