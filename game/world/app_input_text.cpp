#include "game/world/app_input_text.h"

#include "platform/qx_system.h"
#include "app_text_names.h"

namespace {

struct InputTexts {
  u16 stylus;
  u16 keys;
  u16 both;
};

// One row a text: the hints, the tooltips, the first alien's alert, the pets' descriptions and the
// help pages that tell how to tap. A help page names both ways on any device with a stylus.
constexpr InputTexts kTexts[] = {
    {TEXT_HINT_FOOD_COUNT, TEXT_HINT_FOOD_COUNT_KEYS, TEXT_HINT_FOOD_COUNT_BOTH},
    {TEXT_HINT_POTION, TEXT_HINT_POTION_KEYS, TEXT_HINT_POTION_BOTH},
    {TEXT_HINT_COIN, TEXT_HINT_COIN_KEYS, TEXT_HINT_COIN_BOTH},
    {TEXT_HINT_GUPPY_FAMISHED, TEXT_HINT_GUPPY_FAMISHED_KEYS, TEXT_HINT_GUPPY_FAMISHED_BOTH},
    {TEXT_HINT_GUPPY_HUNGRY, TEXT_HINT_GUPPY_HUNGRY_KEYS, TEXT_HINT_GUPPY_HUNGRY_BOTH},
    {TEXT_HINT_GUPPY_STARVING, TEXT_HINT_GUPPY_STARVING_KEYS, TEXT_HINT_GUPPY_STARVING_BOTH},
    {TEXT_TOOLTIP_GUPPY, TEXT_TOOLTIP_GUPPY_KEYS, TEXT_TOOLTIP_GUPPY_BOTH},
    {TEXT_TOOLTIP_EGG, TEXT_TOOLTIP_EGG_KEYS, TEXT_TOOLTIP_EGG_BOTH},
    {TEXT_TOOLTIP_FOOD, TEXT_TOOLTIP_FOOD_KEYS, TEXT_TOOLTIP_FOOD_BOTH},
    {TEXT_ALIENS, TEXT_ALIENS_KEYS, TEXT_ALIENS_BOTH},
    {TEXT_HINT_WELCOME_TAP, TEXT_HINT_WELCOME_KEYS, TEXT_HINT_WELCOME},
    {TEXT_WARNING_SWIMMER_TAP, TEXT_WARNING_SWIMMER_KEYS, TEXT_WARNING_SWIMMER},
    {TEXT_FIRST_PET_DESCRIPTION, TEXT_COIN_CHANGER_DESCRIPTION_KEYS, TEXT_COIN_CHANGER_DESCRIPTION_BOTH},
    {TEXT_CHEST_HOLDER_DESCRIPTION, TEXT_CHEST_HOLDER_DESCRIPTION_KEYS, TEXT_CHEST_HOLDER_DESCRIPTION_BOTH},
    {TEXT_ARM_DESCRIPTION, TEXT_ARM_DESCRIPTION_KEYS, TEXT_ARM_DESCRIPTION_BOTH},
    {TEXT_FIRST_HELP_PAGE, TEXT_HELP_FEEDING_KEYS, TEXT_FIRST_HELP_PAGE},
    {TEXT_HELP_COINS, TEXT_HELP_COINS_KEYS, TEXT_HELP_COINS},
    {TEXT_HELP_ALIENS, TEXT_HELP_ALIENS_KEYS, TEXT_HELP_ALIENS},
    // The last help page: how to switch the keypad cursor on where it is off, off where it is on, and
    // how to use it on a device without a stylus, where it is always on.
    {TEXT_HELP_MENU, TEXT_HELP_MENU_KEYS, TEXT_HELP_MENU_BOTH},
};

}  // namespace

bool AppHasStylus() { return QXDeviceFamily(QXGetDeviceType()) != QX_FAMILY_SMARTPHONE; }

u16 AppInputText(u16 textId, bool keypadCursor) {
  for (const InputTexts& texts : kTexts) {
    if (textId != texts.stylus && textId != texts.keys && textId != texts.both) continue;
    if (!AppHasStylus()) return texts.keys;
    return keypadCursor ? texts.both : texts.stylus;
  }
  return textId;
}
