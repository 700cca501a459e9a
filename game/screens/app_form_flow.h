// What the level-flow screens (egg, bonus round, tally, pet choice, Zadezi choice) share: their menu,
// closing themselves, the frame time, the pet pictures' places, and the steps after a level that both
// the egg and the tally take.
#pragma once

#include "framework/qxf_form.h"
#include "game/world/app_pets.h"
#include "game/world/app_object_base.h"
#include "app_gadget_names.h"
#include "app_menu_names.h"

class CAppApplication;
class CAppGameForm;
class CAppUserForm;
class CAnimFrames;

// The frame time of a pet's animation in its slot.
constexpr i16 APP_PET_SLOT_FRAME_TIME = 12;

// Marks the form dirty and flags it for closing.
void AppFlowClose(CQXFForm& form);
// The menu of the level-flow screens: a shown menu hides the items that do not apply, item 902 puts
// the game aside and returns to the title. Answers 1 when it handled the event, 0 when the caller goes on.
i32 AppFlowMenu(CQXFForm& form, CAppApplication& application, const MenuEvent& event);
// Draws a pet slot where dirty: the pet's animation inside the gadget and the frame over it.
void AppDrawPetSlot(CQXFForm& form, CAppApplication& application, u16 gadgetId, u32 petBit, CAnimFrames& animation);

// Moves the adventure on to its next level and opens the pet choice on its first page, with the
// message that a pet must now stay behind when the player has one more pet than slots for the first time.
void AppFlowOpenPetChoice(CAppApplication& application, CAppGameForm& game, CAppUserForm& user);
// Ends the adventure on the final tank: the game is completed, the title opens with the closing
// sequence over it, and the final tank's result is recorded.
void AppFlowCompleteGame(CAppApplication& application, CAppGameForm& game, CAppUserForm& user);
