#include "game/world/app_object_hud_button.h"

#include "framework/qxf_application.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_utils.h"
#include "game/world/app_object_tank.h"
#include "game/world/app_world_screens.h"
#include "app_layout_names.h"
#include "app_sound_names.h"

namespace {

constexpr u16 BLOB_HUD_FRAME_PRESSED = 2206;
constexpr u16 BLOB_HUD_EMPTY = 2207;
constexpr u16 PRICE_FONT = 274;
constexpr u16 DIGIT_FONT = 200;
constexpr i32 ANIM_POP = 91;

}  // namespace

CHudButton::CHudButton() {
  setType(HUD_BUTTON_TYPE_ID, this);
  reset();
}

CHudButton::CHudButton(CQXFObject* owner) : CQXFObject(owner) {
  setType(HUD_BUTTON_TYPE_ID, this);
  reset();
}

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
  m_locked = 1;
  m_price = 0;
  lookUp();
  m_basePrice = 0;
}

void CHudButton::configure(i32 kind, i32 price, i16 slot) {
  reset();
  m_locked = 0;
  m_kind = kind;
  m_slot = slot;
  if (m_application != nullptr) {
    m_x = slot >= 1 && slot <= 7 ? m_application->toWorldX(LayoutTable[LAYOUT_HUD_SLOT1_X + 1 - slot]) : 0;
    m_y = m_application->toWorldY(LayoutTable[LAYOUT_HUD_SLOT_Y]);
  }
  setPrice(price);
  m_basePrice = price;
}

void CHudButton::setPosition(i16 x, i16 y) {
  m_x = m_application->toWorldX(x);
  m_y = m_application->toWorldY(y);
}

void CHudButton::setPrice(i32 price) {
  m_price = price > HUD_PRICE_CAP ? HUD_PRICE_CAP : price;
  QXFIntToStr(m_priceText, sizeof m_priceText / sizeof m_priceText[0], m_price);
  invalidate();
}

void CHudButton::inflatePrice() {
  if (m_visible == 0 || m_locked != 0) return;
  const i32 step = m_basePrice / 100;
  setPrice(m_price + (step > 1 ? step : 1));
  invalidate();
}

void CHudButton::restorePrice() {
  if (m_visible == 0 || m_locked != 0 || m_kind == HUD_EGG) return;
  setPrice(m_basePrice);
  invalidate();
}

void CHudButton::setVisible(u8 visible) {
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
  auto still = [this](i32 blob) { m_icon.addFrame(static_cast<i16>(blob)); };
  switch (m_kind) {
    case HUD_GUPPY: m_icon.setAnim(92); break;
    case HUD_CARNIVORE: m_icon.setAnim(93); break;
    case HUD_STARCATCHER: m_icon.setAnim(94); break;
    case HUD_GUPPYCRUNCHER: m_icon.setAnim(95); break;
    case HUD_BEETLEMUNCHER: m_icon.setAnim(96); break;
    case HUD_ULTRAVORE: m_icon.setAnim(97); break;
    case HUD_BREEDER: m_icon.setAnim(98); break;
    case HUD_FOOD_QUALITY: still(m_tank->foodQuality == 1 ? 2211 : 2212); break;
    case HUD_WEAPON: still(2235 + m_tank->weapon); break;
    case HUD_POTION: still(2213); break;
    case HUD_RANDOM_PET: still(2248); break;
    case HUD_EGG: {
      CAppWorldScreens* screens = AppFindWorldScreens(m_application);
      const bool timeTrial = screens != nullptr && screens->gameMode() == GAME_MODE_TIME_TRIAL;
      still(timeTrial ? 2248 : 2245 + m_tank->eggPieces);
      break;
    }
    case HUD_FOOD_COUNT: {
      CQXFFontManager* fonts = m_application->getFonts();
      const QXChar digit = static_cast<QXChar>(u'1' + m_tank->foodCount);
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
  if (m_visible == 0) {
    graphics->drawBlob(BLOB_HUD_EMPTY, x, y, 0, 255);
    return;
  }
  graphics->drawBlob(m_pressed != 0 ? BLOB_HUD_FRAME_PRESSED : BLOB_HUD_FRAME, x, y, 0, 255);
  m_icon.draw(*m_application, static_cast<i16>(x + m_application->toScreenX(m_iconOffsetX)),
              static_cast<i16>(y + m_application->toScreenY(m_iconOffsetY)));
  if (CQXFFontManager* fonts = m_application->getFonts()) {
    fonts->drawText(m_priceText, static_cast<i16>(x + LayoutTable[LAYOUT_HUD_PRICE_DX]),
                    static_cast<i16>(y + LayoutTable[LAYOUT_HUD_PRICE_DY]), LayoutTable[LAYOUT_HUD_PRICE_WIDTH], 1,
                    PRICE_FONT, 255);
  }
}

bool CHudButton::canPay() {
  if (m_tank->cash().getValue() >= m_price) return true;
  m_tank->notEnoughMoney();
  return false;
}

void CHudButton::pay() {
  m_tank->setCash(m_tank->cash().getValue() - m_price);
  AppPlaySound(m_application, SOUND_PAY, AppPanFromPosition(m_application, m_x));
}

void CHudButton::hideAndLock() {
  m_visible = 0;
  m_locked = 1;
  invalidate();
}

void CHudButton::buyCreature(bool made) {
  if (!made) return;
  pay();
  m_application->getAudio()->playSound(SOUND_SPLASH, 8, 0, 64, 30);
}

void CHudButton::buyRandomPet() {
  if (!canPay()) return;
  // Paid only when a pet came: with every pet of the player's already in the tank nothing is sold.
  const i16 before = m_tank->petCount;
  const bool more = m_tank->addRandomPet();
  if (m_tank->petCount != before) {
    pay();
    setPrice(m_price * 2);
  }
  if (!more) hideAndLock();
}

void CHudButton::press() {
  if (m_tank == nullptr || m_application == nullptr) return;
  CAppWorldScreens* screens = AppFindWorldScreens(m_application);
  const u32 mode = screens != nullptr ? screens->gameMode() : 0;
  switch (m_kind) {
    case HUD_GUPPY:
      if (canPay()) {
        buyCreature(m_tank->spawnGuppy(1, 1, -1, -1) != nullptr);
      } else {
        m_tank->fireEvent(9);
      }
      break;
    case HUD_CARNIVORE:
      if (canPay()) {
        buyCreature(m_tank->spawnCarnivore(1) != nullptr);
        m_tank->fireEvent(20);
      }
      break;
    case HUD_STARCATCHER:
      if (canPay()) {
        buyCreature(m_tank->spawnStarcatcher(1) != nullptr);
        m_tank->fireEvent(21);
      }
      break;
    case HUD_GUPPYCRUNCHER:
      if (canPay()) {
        buyCreature(m_tank->spawnGuppycruncher(1) != nullptr);
        m_tank->fireEvent(22);
      }
      break;
    case HUD_BEETLEMUNCHER:
      if (canPay()) {
        buyCreature(m_tank->spawnBeetlemuncher(1) != nullptr);
        m_tank->fireEvent(23);
      }
      break;
    case HUD_ULTRAVORE:
      if (canPay()) {
        buyCreature(m_tank->spawnUltravore(1) != nullptr);
        m_tank->fireEvent(24);
      }
      break;
    case HUD_BREEDER:
      if (canPay()) buyCreature(m_tank->spawnBreeder(1, 1) != nullptr);
      break;
    case HUD_FOOD_QUALITY:
      if (m_tank->foodQuality < 4 && canPay()) {
        pay();
        if (m_tank->foodQuality == 1) {
          m_tank->foodQuality = 2;
          setIcon();
        } else {
          m_tank->foodQuality = 4;
          hideAndLock();
        }
        m_tank->fireEvent(25);
      }
      break;
    case HUD_FOOD_COUNT:
      if (m_tank->foodCount < 9 && canPay()) {
        pay();
        m_tank->foodCount = static_cast<i16>(m_tank->foodCount + 1);
        if (m_tank->foodCount >= 9) {
          hideAndLock();
          m_tank->fireEvent(10);
        } else {
          setIcon();
        }
      }
      break;
    case HUD_WEAPON:
      if (m_tank->weapon < 10 && canPay()) {
        pay();
        m_tank->weapon = static_cast<i16>(m_tank->weapon + 1);
        if (m_tank->weapon >= 10) {
          m_tank->fireEvent(7);
          hideAndLock();
        } else {
          setIcon();
        }
      }
      break;
    case HUD_RANDOM_PET:
      buyRandomPet();
      break;
    case HUD_EGG:
      if (mode == GAME_MODE_SANDBOX) {
        screens->saveGameAndQuitToTitle();
      } else if (mode == GAME_MODE_TIME_TRIAL) {
        buyRandomPet();
      } else if (canPay()) {
        m_tank->eggPieces = static_cast<i16>(m_tank->eggPieces + 1);
        pay();
        if (m_tank->eggPieces < 3) {
          m_tank->restoreHudPrices();
          m_tank->fireEvent(8);
          setIcon();
        } else {
          hideAndLock();
          m_tank->endLevel();
        }
      }
      break;
    case HUD_POTION:
      if (m_tank->potion == 0 && canPay()) {
        m_tank->potion = 1;
        pay();
        m_tank->fireEvent(11);
      }
      break;
    default:
      break;
  }
  invalidate();
}

i32 CHudButton::serialise(CQXFStateStream& stream) {
  const bool reading = AppStreamReads(stream);
  if (reading) {
    reset();
    m_icon.setParent(this);
  }
  AppFieldRecord record(stream, *this, "app_object_hudbutton_serialise");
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
  if (reading && m_application != nullptr) {
    m_x = m_slot >= 1 && m_slot <= 7 ? m_application->toWorldX(LayoutTable[LAYOUT_HUD_SLOT1_X + 1 - m_slot]) : 0;
    m_y = m_application->toWorldY(LayoutTable[LAYOUT_HUD_SLOT_Y]);
    setPrice(m_price);
  }
  return 0;
}
