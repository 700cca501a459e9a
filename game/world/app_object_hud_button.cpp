/*
 * Handles one slot of the shop bar: its state, its drawing and the purchase made when it is
 * pressed. configure() gives it a kind, price and slot, setVisible() brings it in with a pop
 * animation, and updateIcon() puts the kind's own icon in place when that ends. press() sorts the
 * kind into a pet, a tank upgrade or a creature; each of these paths asks canPay() before it
 * changes the tank, and calls pay() only once something was gained. Money, upgrade levels and
 * creatures live in the tank, which is found through the ancestors and may be null.
 */
#include "game/world/app_object_hud_button.h"

#include "framework/qxf_application.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_utils.h"
#include "game/world/app_fonts.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_tank.h"
#include "game/world/app_world_screens.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_sound_names.h"
#include "app_anim_names.h"

namespace {

// The weapon's and the egg's icons, one a level or a piece, and the icon of what is not known yet.
constexpr u16 PRICE_FONT = APP_FONT_TINY;
// The key label's tab: the label's glyph (four columns by six rows, its ink clear of the top row and the
// left column) and a column and a row more.
constexpr i16 KEY_LABEL_TAB_WIDTH = 5;
constexpr i16 KEY_LABEL_TAB_HEIGHT = 7;
constexpr u16 DIGIT_FONT = APP_FONT_SMALL;

}  // namespace

// What the shop sells as a creature: its icon, how the tank makes one, and the hints of the purchase
// (fired once the money sufficed, whether a creature came or not) and of a price the money does not
// reach.
struct ShopCreature {
  HudButtonKind kind;
  i32 iconAnim;
  // Returns null when no creature came, in which case buyCreature() takes no money.
  CBase* (*spawn)(CTank& tank);
  i32 boughtHint;
  i32 unaffordableHint;
};

namespace {

constexpr ShopCreature SHOP_CREATURES[] = {
    {HUD_GUPPY, ANIM_SHOP_GUPPY, [](CTank& tank) { return tank.spawnGuppy(1, 1, -1, -1); },
     NO_HINT, HINT_GUPPY_UNAFFORDABLE},
    {HUD_CARNIVORE, ANIM_SHOP_CARNIVORE, [](CTank& tank) { return tank.spawnCarnivore(1); },
     HINT_CARNIVORE_BOUGHT, NO_HINT},
    {HUD_STARCATCHER, ANIM_SHOP_STARCATCHER, [](CTank& tank) { return tank.spawnStarcatcher(1); },
     HINT_STARCATCHER_BOUGHT, NO_HINT},
    {HUD_GUPPYCRUNCHER, ANIM_SHOP_GUPPYCRUNCHER, [](CTank& tank) { return tank.spawnGuppycruncher(1); },
     HINT_GUPPYCRUNCHER_BOUGHT, NO_HINT},
    {HUD_BEETLEMUNCHER, ANIM_SHOP_BEETLEMUNCHER, [](CTank& tank) { return tank.spawnBeetlemuncher(1); },
     HINT_BEETLEMUNCHER_BOUGHT, NO_HINT},
    {HUD_ULTRAVORE, ANIM_SHOP_ULTRAVORE, [](CTank& tank) { return tank.spawnUltravore(1); },
     HINT_ULTRAVORE_BOUGHT, NO_HINT},
    {HUD_BREEDER, ANIM_SHOP_BREEDER, [](CTank& tank) { return tank.spawnBreeder(1, 1); },
     NO_HINT, NO_HINT},
};

const ShopCreature* ShopCreatureOf(i32 kind) {
  for (const ShopCreature& creature : SHOP_CREATURES) {
    if (creature.kind == kind) return &creature;
  }
  return nullptr;
}

}  // namespace

CHudButton::CHudButton() {
  setType(HUD_BUTTON_TYPE_ID, this);
  reset();
}

CHudButton::CHudButton(CQXFObject* owner) : CQXFObject(owner) {
  setType(HUD_BUTTON_TYPE_ID, this);
  reset();
}

// Either pointer is null until the button hangs below an application and a tank, so reset()
// repeats the search each time.
void CHudButton::lookUp() {
  m_application = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION));
  m_tank = static_cast<CTank*>(findAncestor(QXF_TYPE_GAME));
}

void CHudButton::reset() {
  m_x = m_y = 0;
  m_iconOffsetX = m_iconOffsetY = 0;
  m_kind = HUD_EMPTY;
  m_visible = 0;
  m_pressed = 0;
  m_icon.reset();
  // Locked and invisible together make an empty slot that can't be hit, shown or inflated until
  // configure() unlocks it.
  m_locked = 1;
  m_price = 0;
  lookUp();
  m_basePrice = 0;
}

// Leaves the button unlocked but still invisible; setVisible() has to reveal it.
void CHudButton::configure(i32 kind, i32 price, i16 slot) {
  reset();
  m_locked = 0;
  m_kind = kind;
  m_slot = slot;
  if (m_application != nullptr) {
    // Slot entries run downwards in the layout table: slot 1 reads LAYOUT_HUD_SLOT1_X itself and
    // slot 7 the entry six before it. A slot outside 1 to 7 falls back to x 0.
    m_x = slot >= 1 && slot <= 7 ? m_application->toWorldX(LayoutTable[LAYOUT_HUD_SLOT1_X + 1 - slot]) : 0;
    m_y = m_application->toWorldY(LayoutTable[LAYOUT_HUD_SLOT_Y]);
  }
  setPrice(price);
  // Kept apart from the shown price, because setPrice() caps and changes only m_price; inflation
  // takes its step from this value and restorePrice() returns to it.
  m_basePrice = price;
}

void CHudButton::setPosition(i16 x, i16 y) {
  m_x = m_application->toWorldX(x);
  m_y = m_application->toWorldY(y);
}

// draw() prints the text and not the number, so a new price must pass through here to keep the two
// alike.
void CHudButton::setPrice(i32 price) {
  m_price = price > HUD_PRICE_CAP ? HUD_PRICE_CAP : price;
  QXFIntToStr(m_priceText, sizeof m_priceText / sizeof m_priceText[0], m_price);
  invalidate();
}

void CHudButton::inflatePrice() {
  if (m_visible == 0 || m_locked != 0) return;
  // One percent of the base price, not of the current one, so the rise is even: a base of 750 goes
  // to 757, 764, 771. The division drops the fraction, and a base below 100 would give 0, hence
  // the minimum of 1.
  const i32 step = m_basePrice / 100;
  setPrice(m_price + (step > 1 ? step : 1));
  invalidate();
}

void CHudButton::restorePrice() {
  // The egg keeps whatever price it has reached.
  if (m_visible == 0 || m_locked != 0 || m_kind == HUD_EGG) return;
  setPrice(m_basePrice);
  invalidate();
}

void CHudButton::setVisible(u8 visible) {
  // A lock blocks hiding as well as showing.
  if (m_locked != 0) return;
  m_visible = visible;
  if (visible != 0) {
    m_icon.setAnim(ANIM_POP);
    invalidate();
  }
}

void CHudButton::setPressed(u8 pressed) {
  m_pressed = pressed;
  invalidate();
}

bool CHudButton::hitTest(const PenEvent& pen) {
  if (m_locked != 0 || m_visible == 0 || m_application == nullptr) return false;
  CQXFGraphics* graphics = m_application->getGraphics();
  const i32 x = m_application->toScreenX(m_x);
  const i32 y = m_application->toScreenY(m_y);
  const bool hit = pen.x >= x && pen.x < x + graphics->blobWidth(BLOB_HUD_FRAME) && pen.y >= y &&
                   pen.y < y + graphics->blobHeight(BLOB_HUD_FRAME);
  // A hit also draws the button as pressed, and CHud::onPen() clears that on release. The far
  // edges are outside: a frame at x 10 and 40 wide is hit from 10 to 49.
  if (hit) setPressed(1);
  return hit;
}

void CHudButton::invalidate() {
  if (m_application == nullptr) return;
  CQXFGraphics* graphics = m_application->getGraphics();
  graphics->invalidateRect(m_application->toScreenX(m_x), m_application->toScreenY(m_y),
                           graphics->blobWidth(BLOB_HUD_FRAME), graphics->blobHeight(BLOB_HUD_FRAME));
}

void CHudButton::setIcon() {
  m_icon.reset();
  m_icon.setLoopMode(3);
  if (m_tank == nullptr || m_application == nullptr) return;
  if (const ShopCreature* creature = ShopCreatureOf(m_kind)) {
    m_icon.setAnim(static_cast<i16>(creature->iconAnim));
    return;
  }
  auto still = [this](i32 blob) { m_icon.addFrame(static_cast<i16>(blob)); };
  switch (m_kind) {
    // The icon follows the tank's current level, so buyUpgrade() has to call setIcon() again after
    // a step.
    case HUD_FOOD_QUALITY: still(m_tank->foodQuality() == FOOD_QUALITY_1 ? BLOB_FOOD_BETTER : BLOB_FOOD_BEST); break;
    case HUD_WEAPON: still(BLOB_FIRST_WEAPON + m_tank->weapon()); break;
    case HUD_POTION: still(BLOB_POTION); break;
    case HUD_RANDOM_PET: still(BLOB_MYSTERY); break;
    case HUD_EGG: {
      CAppWorldScreens* screens = m_tank->screens();
      // In a time trial the egg button sells a random pet, so it shows the mystery icon in place
      // of an egg piece.
      const bool timeTrial = screens != nullptr && screens->gameMode() == GAME_MODE_TIME_TRIAL;
      still(timeTrial ? BLOB_MYSTERY : BLOB_FIRST_EGG + m_tank->eggPieces());
      break;
    }
    case HUD_FOOD_COUNT: {
      CQXFFontManager* fonts = m_application->getFonts();
      // A count of 0 gives the digit 1 and a count of 2 the digit 3. With no glyph for it the icon
      // stays empty; otherwise the glyph is centred across the frame, with an offset that the
      // other kinds leave at 0.
      const QXChar digit = static_cast<QXChar>(u'1' + m_tank->foodCount());
      const u16 glyph = fonts != nullptr ? fonts->glyphIndex(digit, DIGIT_FONT) : QX_NONE;
      if (glyph == QX_NONE) break;
      still(glyph);
      CQXFGraphics* graphics = m_application->getGraphics();
      m_iconOffsetX = m_application->toWorldX((graphics->blobWidth(BLOB_HUD_FRAME) - graphics->blobWidth(glyph)) / 2);
      m_iconOffsetY = m_application->toWorldY(LayoutTable[LAYOUT_HUD_ICON_DY]);
      break;
    }
    default:
      break;
  }
}

void CHudButton::updateIcon() {
  if (m_visible == 0 || m_locked != 0 || m_application == nullptr) return;
  if (m_icon.update(*m_application) == 0) return;
  if (m_icon.isFinished()) setIcon();
  m_icon.invalidate(*m_application, m_application->toScreenX(m_x), m_application->toScreenY(m_y));
}

void CHudButton::draw() {
  if (m_application == nullptr) return;
  CQXFGraphics* graphics = m_application->getGraphics();
  const i16 x = m_application->toScreenX(m_x);
  const i16 y = m_application->toScreenY(m_y);
  if (!graphics->isRectDirty(x, y, graphics->blobWidth(BLOB_HUD_FRAME), graphics->blobHeight(BLOB_HUD_FRAME))) return;
  // The keypad cursor's key label, drawn by the grid over the bar, stands on a dark tab at the frame's
  // left edge a pixel past the digit on every side; without the cursor there is no label, and no tab.
  const auto labelTab = [&](u16 colour) {
    if (m_tank != nullptr && m_tank->keypadCursorOn())
      graphics->fillRect(QXRect{x, LayoutTable[LAYOUT_KEY_LABEL_Y], KEY_LABEL_TAB_WIDTH, KEY_LABEL_TAB_HEIGHT}, 0, 255, colour);
  };
  // A hidden slot still draws an empty background, but no icon or price.
  if (m_visible == 0) {
    graphics->drawBlob(BLOB_HUD_EMPTY, x, y, 0, 255);
    labelTab(CQXFGraphics::makeColour(0x0a, 0x22, 0x48));
    return;
  }
  graphics->drawBlob(m_pressed != 0 ? BLOB_HUD_FRAME_PRESSED : BLOB_HUD_FRAME, x, y, 0, 255);
  labelTab(m_pressed != 0 ? CQXFGraphics::makeColour(0x06, 0x1a, 0x3a) : CQXFGraphics::makeColour(0x0c, 0x2a, 0x5a));
  m_icon.draw(*m_application, static_cast<i16>(x + m_application->toScreenX(m_iconOffsetX)),
              static_cast<i16>(y + m_application->toScreenY(m_iconOffsetY)));
  if (CQXFFontManager* fonts = m_application->getFonts()) {
    fonts->drawText(m_priceText, static_cast<i16>(x + LayoutTable[LAYOUT_HUD_PRICE_DX]),
                    static_cast<i16>(y + LayoutTable[LAYOUT_HUD_PRICE_DY]), LayoutTable[LAYOUT_HUD_PRICE_WIDTH], 1,
                    PRICE_FONT, 255);
  }
}

// More than a test: on a shortfall it also calls the tank's notEnoughMoney(), so it should run
// only for a real attempt to buy. Cash equal to the price is enough. The tank must not be null,
// which press() checks first.
bool CHudButton::canPay() {
  if (m_tank->cash().getValue() >= m_price) return true;
  m_tank->notEnoughMoney();
  return false;
}

void CHudButton::pay() {
  m_tank->pay(m_price);
  AppPlaySound(m_application, SOUND_PAY, AppPanFromPosition(m_application, m_x));
}

void CHudButton::hideAndLock() {
  m_visible = 0;
  m_locked = 1;
  invalidate();
}

void CHudButton::buyCreature(const ShopCreature& creature) {
  if (!canPay()) {
    if (creature.unaffordableHint != NO_HINT) m_tank->fireEvent(creature.unaffordableHint);
    return;
  }
  if (creature.spawn(*m_tank) != nullptr) {
    pay();
    AppPlaySound(m_application, SOUND_SPLASH, QXF_PAN_CENTRE);
  }
  if (creature.boughtHint != NO_HINT) m_tank->fireEvent(creature.boughtHint);
}

void CHudButton::buyRandomPet() {
  if (!canPay()) return;
  // Paid only when a pet came: with every pet of the player's already in the tank nothing is sold.
  const i16 before = m_tank->petCount();
  const bool more = m_tank->addRandomPet();
  if (m_tank->petCount() != before) {
    pay();
    // Doubled after paying, so that the sale is charged at the old price: a pet sold at 100 makes
    // the next cost 200 and the one after that 400.
    setPrice(m_price * 2);
  }
  if (!more) hideAndLock();
}

void CHudButton::buyUpgrade(const TankUpgrade& upgrade) {
  // The full check comes first, so that pressing a complete upgrade does not set off the response
  // to a lack of money.
  if (m_tank->upgradeFull(m_kind) || !canPay()) return;
  // The level rises before the money goes, so that the hint of an emptied purse sees the last egg piece.
  const bool last = m_tank->buyUpgrade(m_kind);
  pay();
  if (!last) {
    setIcon();
    if (upgrade.afterStep != nullptr) (m_tank->*upgrade.afterStep)();
  } else if (upgrade.hidesAtLast) {
    hideAndLock();
  }
  const i32 hint = last ? upgrade.lastHint : upgrade.stepHint;
  if (hint != NO_HINT) m_tank->fireEvent(hint);
  if (last && upgrade.atLast != nullptr) (m_tank->*upgrade.atLast)();
}

void CHudButton::press() {
  if (m_tank == nullptr || m_application == nullptr) return;
  CAppWorldScreens* screens = m_tank->screens();
  const u32 mode = screens != nullptr ? screens->gameMode() : 0;
  // The egg button has three roles. Its sandbox and time trial meanings are tested before
  // upgradeOf(), which could otherwise take the press as the purchase of an egg piece.
  if (m_kind == HUD_EGG && mode == GAME_MODE_SANDBOX) {
    screens->saveGameAndQuitToTitle();
  } else if (m_kind == HUD_RANDOM_PET || (m_kind == HUD_EGG && mode == GAME_MODE_TIME_TRIAL)) {
    buyRandomPet();
  } else if (const TankUpgrade* upgrade = CTank::upgradeOf(m_kind)) {
    buyUpgrade(*upgrade);
  } else if (const ShopCreature* creature = ShopCreatureOf(m_kind)) {
    buyCreature(*creature);
  }
  invalidate();
}

i32 CHudButton::serialise(CQXFStateStream& stream) {
  const bool reading = AppStreamReads(stream);
  if (reading) {
    reset();
    m_icon.setParent(this);
  }
  AppFieldRecord record(stream, *this, "app_object_hud_buttonserialise");
  // The icon's record sits between two parts of the button's own fields, so reading and writing
  // depend on this exact order; moving a field would misread states already saved.
  if (record.field(m_kind).field(m_visible).status() != 0) return record.status();
  const i32 iconStatus = m_icon.serialise(stream);
  if (iconStatus != 0) return iconStatus;
  const i32 status = record.field(m_pressed)
                         .field(m_locked)
                         .field(m_price)
                         .field(m_basePrice)
                         .field(m_slot)
                         .field(m_iconOffsetX)
                         .field(m_iconOffsetY)
                         .status();
  if (status != 0) return status;
  // Position and price text are not stored but derived again, the position from the slot and the
  // text through setPrice().
  if (reading && m_application != nullptr) {
    m_x = m_slot >= 1 && m_slot <= 7 ? m_application->toWorldX(LayoutTable[LAYOUT_HUD_SLOT1_X + 1 - m_slot]) : 0;
    m_y = m_application->toWorldY(LayoutTable[LAYOUT_HUD_SLOT_Y]);
    setPrice(m_price);
  }
  return 0;
}
