/*
 * Turns stylus and key events into play. A pen event goes to the shop bar or, inside the tank, to
 * onTap or onDrag, which first offer the spot to the objects through offerTap. onTap then shoots
 * if aliens call for it, or else drops food if no object took the tap. Held pens and the keypad
 * grid's automatic modes depend on the top food and weapon levels, and m_penRepeat carries the
 * pen's part between events. Keys count only in the sandbox, where they add fish, pets and aliens.
 */
#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_events.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "game/world/app_keygrid.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_decoration_sparkle.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_hud.h"
#include "game/world/app_object_tank.h"
#include "game/world/app_world_screens.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_sound_names.h"
#include "app_text_names.h"
#include "app_anim_names.h"

namespace {


i32 ShotAnimation(i16 weapon) {
  return weapon == TANK_TOP_WEAPON ? ANIM_SHOT_TOP : weapon >= 5 ? ANIM_SHOT_STRONG : ANIM_SHOT;
}

}  // namespace

bool CTank::insideTank(i16 x, i16 y) const {
  return x >= AppLayoutValue(LAYOUT_SWIM_LEFT) && x < AppLayoutValue(LAYOUT_SWIM_RIGHT) &&
         y >= AppLayoutValue(LAYOUT_TAP_TOP) && y < AppLayoutValue(LAYOUT_SWIM_FLOOR);
}

bool CTank::offerTap(const TapRect& rect, i32 repeat) {
  const u32 generation = m_listGeneration;
  for (i32 pass = 0; pass < BASE_LAYER_COUNT; ++pass) {
    for (PointerListNode* node = m_objects.first; node && node != m_objects.end; node = node->next) {
      if (node->as<CBase>()->handleTap(pass, rect, repeat) == QX_HANDLED) return true;
      // The handler may have emptied the list, which leaves node dangling, so this test must come
      // before the step to node->next. Answering true also ends the search through the other
      // layers.
      if (generation != m_listGeneration) return true;
    }
  }
  return false;
}

i32 CTank::onPen(const PenEvent* event) {
  // Comes before the test for an empty tank, so that lifting the pen ends the repeat in any case.
  if (event->action == QX_PEN_UP) {
    m_penRepeatTimer = TANK_PEN_REPEAT_TIME;
    m_penRepeat = 0;
  }
  if ((m_tankIndex == TANK_FINAL ? m_petCount : m_fishCount) <= 0) return QX_NOT_HANDLED;
  if (event->y >= AppLayoutValue(LAYOUT_TANK_TOP)) {
    m_lastPenX = event->x;
    m_lastPenY = event->y;
    if (event->action == QX_PEN_DOWN) {
      // Read before the tap, which may kill the last alien: what the pen came down on decides
      // whether holding it repeats. The flag is set after onTap because onTap clears it for
      // weapons below the top.
      const i16 aliensBefore = m_alienCount;
      onTap(event->x, event->y, 0, 0, 0, 1);
      if ((m_foodCount == TANK_TOP_FOOD_COUNT && (aliensBefore == 0 || alienCountOf(ALIEN_GLUTTON) > 0)) ||
          (m_weapon == TANK_TOP_WEAPON && aliensBefore > 0))
        m_penRepeat = 1;
      m_penRepeatTimer = TANK_PEN_REPEAT_TIME;
    } else if (event->action == QX_PEN_MOVE) {
      onDrag(event->x, event->y, 0);
    }
  } else {
    m_hud->onPen(*event);
  }
  return QX_HANDLED;
}

i32 CTank::onTap(i16 x, i16 y, u8 repeat, i16 width, i16 height, u8 fromPen) {
  TapRect rect{x, y, AppLayoutValue(LAYOUT_TAP_WIDTH), AppLayoutValue(LAYOUT_TAP_HEIGHT)};
  // A given size is centred on the point, so x 100 with width 40 starts at 80; without one the
  // rectangle starts at the point itself.
  if (width > 0) rect = {static_cast<i16>(x - width / 2), static_cast<i16>(y - height / 2), width, height};
  // Taken before offerTap, so a tap that kills the last alien still counts as a shot and drops no
  // pellet.
  const bool aliensPresent = m_alienCount > 0;
  const i32 mode = gameMode();
  if (!insideTank(x, y)) return QX_NOT_HANDLED;
  const bool taken = offerTap(rect, repeat);
  CKeyGrid* grid = keypadCursorOn() ? m_keyGrid.get() : nullptr;
  const i32 worldX = m_application ? m_application->toWorldX(x) : x;
  const i32 worldY = m_application ? m_application->toWorldY(y) : y;

  // A glutton makes the tap feed instead of shoot, even with other aliens about, except on the
  // final tank outside the sandbox.
  if (aliensPresent && !(alienCountOf(ALIEN_GLUTTON) > 0 && (m_tankIndex != TANK_FINAL || mode == GAME_MODE_SANDBOX))) {
    CQXFGraphics* graphics = m_application ? m_application->getGraphics() : nullptr;
    const i16 halfWidth = graphics ? static_cast<i16>(graphics->blobWidth(BLOB_TANK_SHOT) / 2) : 0;
    const i16 halfHeight = graphics ? static_cast<i16>(graphics->blobHeight(BLOB_TANK_SHOT) / 2) : 0;
    const i32 shotX = m_application ? m_application->toWorldX(x - halfWidth) : x - halfWidth;
    const i32 shotY = m_application ? m_application->toWorldY(y - halfHeight) : y - halfHeight;
    if (CDecorationManager* decorations = AppGameDecorations(this)) {
      if (auto* sparkle = new (std::nothrow) CDecorationSparkle()) {
        sparkle->setAnim(ShotAnimation(m_weapon), 10, shotX, shotY, 0);
        decorations->add(sparkle);
      }
    }
    AppPlaySound(m_application, SOUND_SHOT, AppPanFromPosition(m_application, shotX));
    if (m_weapon < TANK_TOP_WEAPON) {
      m_penRepeat = 0;
    } else if (!fromPen && grid) {
      grid->setAutoFeed(0);
      grid->setAutoFire(grid->autoFire() ? 0 : 1);
    }
    return QX_HANDLED;
  }

  if (taken || (m_tankIndex == TANK_FINAL && mode != GAME_MODE_SANDBOX)) return QX_HANDLED;
  const i32 price = alienCountOf(ALIEN_GLUTTON) > 0 ? 0 : m_foodPrice;
  if (m_foodCount >= TANK_TOP_FOOD_COUNT && !fromPen && grid) {
    grid->setAutoFire(0);
    grid->setAutoFeed(grid->autoFeed() ? 0 : 1);
  }
  // A waiting potion goes before ordinary food and costs nothing; it is kept if the drop fails. A
  // pellet likewise is paid for only once it has been made.
  if (m_potion) {
    if (dropFood(FOOD_POTION, worldX, worldY)) m_potion = 0;
  } else if (m_cash.getValue() >= price) {
    if (dropFood(m_foodQuality, worldX, worldY)) {
      // The pellet's price leaves the counter without the empty purse's hint.
      m_cash.pay(price);
      AppPlaySound(m_application, SOUND_FOOD_DROP, AppPanFromPositionUnscaled(m_application, x));
    }
  } else {
    m_cash.flash();
    // Only an exactly empty purse on the very first level is refilled; with 3 left and a price of
    // 5 the counter just flashes.
    if (m_cash.getValue() == 0 && m_tankIndex == 0 && m_level == 0) {
      if (m_screens) m_screens->showAlert(TEXT_NO_MONEY_TITLE, TEXT_NO_MONEY);
      m_cash.setValue(100);
    }
  }
  return QX_HANDLED;
}

void CTank::onDrag(i16 x, i16 y, u8 repeat) {
  if (!insideTank(x, y)) return;
  offerTap(TapRect{x, y, AppLayoutValue(LAYOUT_TAP_WIDTH), AppLayoutValue(LAYOUT_TAP_HEIGHT)}, repeat);
}

i32 CTank::onKey(const KeyEvent* event) {
  return gameMode() == GAME_MODE_SANDBOX ? onSandboxKey(event) : QX_NOT_HANDLED;
}

// Row i carries item 1 << i, so the rows follow the panel's bits and not the digits: key 3 comes
// last, with 128.
const std::array<SandboxFish, SANDBOX_FISH_KINDS> CTank::SANDBOX_FISH = {{
    {'1', 1, [](CTank& tank) { return tank.spawnGuppy(1, 1, -1, -1); }},
    {'2', 2, [](CTank& tank) { return tank.spawnCarnivore(1); }},
    {'4', 4, [](CTank& tank) { return tank.spawnStarcatcher(1); }},
    {'5', 8, [](CTank& tank) { return tank.spawnGuppycruncher(1); }},
    {'6', 16, [](CTank& tank) { return tank.spawnBeetlemuncher(0); }},
    {'7', 32, [](CTank& tank) { return tank.spawnBreeder(1, 1); }},
    {'8', 64, [](CTank& tank) { return tank.spawnUltravore(1); }},
    {'3', 128, [](CTank& tank) { return tank.spawnGuppy(8, 1, -1, -1); }},
}};

i32 CTank::onSandboxKey(const KeyEvent* event) {
  static constexpr u32 ALIEN_KEYS[] = {1, 2, 4, 8, 32, 16, 64};
  // Keys outside this range become 0, which matches no fish row and no letter below, since both
  // loops stop at the terminating 0.
  const char key = event->key >= '+' && event->key <= 'z' ? static_cast<char>(event->key) : 0;
  for (const SandboxFish& fish : SANDBOX_FISH) {
    if (fish.key != key) continue;
    fish.spawn(*this);
    AppPlaySound(m_application, SOUND_SPLASH, QXF_PAN_CENTRE);
    return QX_HANDLED;
  }
  switch (key) {
    case '+': nextBackground(); return QX_NOT_HANDLED;
    case '-': prevBackground(); return QX_NOT_HANDLED;
    case 'Q':
      if (m_screens) m_screens->openSandboxPetPanel();
      return QX_HANDLED;
    default: {
      // The pet keys, in the pets' bit order.
      const char* petKeys = "qwertyuiopasdfghjkl;ASFD";
      for (i32 i = 0; petKeys[i]; ++i) {
        if (petKeys[i] != key) continue;
        // The position in the string is the pet's bit: q gives 1, e at index 2 gives 4, and
        // capital D at index 23 gives 1 << 23. Reordering the letters would change the pets.
        spawnPet(1u << i, -1, -1, 0);
        return QX_HANDLED;
      }
      const char* alienKeys = "zxcvbnm";
      for (i32 i = 0; alienKeys[i]; ++i) {
        if (alienKeys[i] != key) continue;
        const u32 type = ALIEN_KEYS[i];
        // With a glutton in the tank only type 4 may be added.
        if (type != 4 && alienCountOf(ALIEN_GLUTTON) > 0) return QX_NOT_HANDLED;
        m_predictor.warn(type);
        spawnAlien(type, -1, -1);
        return QX_HANDLED;
      }
      return QX_NOT_HANDLED;
    }
  }
}
