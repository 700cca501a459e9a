// One slot of the shop bar: shows what it sells and its price, lights up under the stylus and, when
// pressed, spends the tank's money on its purchase.
#pragma once

#include "framework/qxf_events.h"
#include "game/world/app_object_anim_base.h"

class CQXFApplication;
class CTank;
struct ShopCreature;
struct TankUpgrade;

enum HudButtonKind : i32 {
  HUD_EMPTY = 0,
  HUD_GUPPY = 1,
  HUD_FOOD_QUALITY = 2,
  HUD_FOOD_COUNT = 3,
  HUD_CARNIVORE = 4,
  HUD_WEAPON = 5,
  HUD_EGG = 6,
  HUD_POTION = 7,
  HUD_STARCATCHER = 8,
  HUD_RANDOM_PET = 9,
  HUD_GUPPYCRUNCHER = 10,
  HUD_BEETLEMUNCHER = 11,
  HUD_ULTRAVORE = 12,
  HUD_BREEDER = 13,
};

constexpr i16 HUD_BUTTON_TYPE_ID = 4112;
constexpr i32 HUD_PRICE_CAP = 99999;

class CHudButton : public CQXFObject {
 public:
  CHudButton();
  explicit CHudButton(CQXFObject* owner);

  i32 serialise(CQXFStateStream& stream) override;

  void reset();
  void configure(i32 kind, i32 price, i16 slot);
  void setPosition(i16 x, i16 y);
  void setPrice(i32 price);
  void inflatePrice();
  void restorePrice();
  void setVisible(u8 visible);
  void setPressed(u8 pressed);
  void setLocked(u8 locked) { m_locked = locked; }
  bool hitTest(const PenEvent& pen);
  void invalidate();
  void setIcon();
  void updateIcon();
  void draw();
  void press();

  i32 getKind() const { return m_kind; }
  u8 isVisible() const { return m_visible; }
  u8 isLocked() const { return m_locked; }
  i32 getPrice() const { return m_price; }
  i16 getSlot() const { return m_slot; }
  i32 getX() const { return m_x; }
  i32 getY() const { return m_y; }
  const QXChar* getPriceText() const { return m_priceText; }
  CAnimFrames& icon() { return m_icon; }

 private:
  void lookUp();
  // Pays the price when the money suffices; otherwise the tank's notice and false.
  bool canPay();
  void pay();
  void hideAndLock();
  // A creature of the shop: paid only when the tank made one.
  void buyCreature(const ShopCreature& creature);
  // A level of the tank: paid when it is not at its last and the money suffices.
  void buyUpgrade(const TankUpgrade& upgrade);
  void buyRandomPet();

  CQXFApplication* m_application = nullptr;
  CTank* m_tank = nullptr;
  i32 m_x = 0;
  i32 m_y = 0;
  i32 m_iconOffsetX = 0;
  i32 m_iconOffsetY = 0;
  i32 m_kind = HUD_EMPTY;
  u8 m_visible = 0;
  CAnimFrames m_icon;
  u8 m_pressed = 0;
  u8 m_locked = 1;
  i16 m_slot = 0;
  i32 m_price = 0;
  QXChar m_priceText[6] = {};
  i32 m_basePrice = 0;
};
