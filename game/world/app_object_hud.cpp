/*
 * Runs the tank's row of shop buttons and the one tooltip that can hang below them. setup() fills
 * the slots from the tables by tank, level and mode and decides which stay locked; the buttons
 * start hidden and are revealed later by kind or all at once. Pen and digit keys both end in the
 * button's press(), which does the buying. update() drives the countdowns and the icons. The
 * tooltip's box is not stored but worked out from its anchor and text each time, so the old box
 * must be invalidated before either changes.
 */
#include "game/world/app_object_hud.h"

#include <algorithm>

#include "framework/qxf_application.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_resource.h"
#include "framework/qxf_state_stream.h"
#include "game/world/app_fonts.h"
#include "game/world/app_keygrid.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_tank.h"
#include "game/world/app_world_screens.h"
#include "app_blob_names.h"
#include "app_layout_names.h"

namespace {

constexpr u16 TOOLTIP_FONT = APP_FONT_SMALL;
// Columns the tooltip's box keeps from the screen's edges; rows between the keypad cursor's frame and a
// tooltip moved under it.
constexpr i32 TOOLTIP_EDGE = 4;
constexpr i16 TOOLTIP_CURSOR_GAP = 2;

struct ShopSlot {
  i32 kind;
  i32 price;
};

// The shop's buttons by tank, left to right; the egg's button follows them.
constexpr i32 SHOP_COLUMNS = 6;

// The row is the tank index and the column the button index. HUD_EMPTY leaves a slot as setup()
// first made it, empty and locked; the final tank's row is configured but then locked as a whole.
constexpr ShopSlot SHOP[TANK_COUNT][SHOP_COLUMNS] = {
    {{HUD_GUPPY, 100}, {HUD_FOOD_QUALITY, 200}, {HUD_FOOD_COUNT, 300}, {HUD_CARNIVORE, 1000}, {HUD_WEAPON, 1000},
     {HUD_EMPTY, 0}},
    {{HUD_GUPPY, 100}, {HUD_FOOD_QUALITY, 200}, {HUD_FOOD_COUNT, 300}, {HUD_POTION, 250}, {HUD_STARCATCHER, 750},
     {HUD_WEAPON, 1000}},
    {{HUD_GUPPY, 100}, {HUD_FOOD_QUALITY, 200}, {HUD_FOOD_COUNT, 300}, {HUD_GUPPYCRUNCHER, 750},
     {HUD_BEETLEMUNCHER, 2000}, {HUD_WEAPON, 2000}},
    {{HUD_BREEDER, 200}, {HUD_FOOD_QUALITY, 200}, {HUD_FOOD_COUNT, 300}, {HUD_CARNIVORE, 1000}, {HUD_ULTRAVORE, 10000},
     {HUD_WEAPON, 5000}},
    {{HUD_BREEDER, 200}, {HUD_FOOD_QUALITY, 200}, {HUD_FOOD_COUNT, 300}, {HUD_CARNIVORE, 1000}, {HUD_ULTRAVORE, 10000},
     {HUD_WEAPON, 5000}},
};

// Egg-piece prices by tank: the adventure's levels, then time trial and challenge.
constexpr i32 EGG_TIME_TRIAL = TANK_LEVELS;
constexpr i32 EGG_CHALLENGE = TANK_LEVELS + 1;
// Indexes count from 0: tank 1 at adventure level 2 reads row 1, column 2, a price of 5000. The
// last row is all zero, so an egg button set up from it costs nothing.
constexpr i32 EGG_PRICE[TANK_COUNT][EGG_CHALLENGE + 1] = {
    {150, 500, 2000, 3000, 5000, 100, 5000},
    {750, 3000, 5000, 7500, 10000, 100, 5000},
    {1000, 5000, 7500, 10000, 15000, 100, 15000},
    {3000, 25000, 50000, 75000, 99999, 100, 25000},
    {0, 0, 0, 0, 0, 0, 0},
};

// Amounts of dt between two price rises, by tank index. Tanks past index 3 have no entry, and
// startInflationTimer() leaves the countdown alone for them.
constexpr i16 INFLATION_PERIOD[4] = {375, 375, 438, 500};

}  // namespace

CHud::CHud() {
  setType(HUD_TYPE_ID, this);
  reset();
}

CHud::CHud(CQXFObject* owner) : CQXFObject(owner) {
  setType(HUD_TYPE_ID, this);
  reset();
}

void CHud::reset() {
  m_application = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION));
  m_tank = static_cast<CTank*>(findAncestor(QXF_TYPE_GAME));
  for (CHudButton& button : m_buttons) {
    // The parent comes first, because the button's reset() looks up the application and the tank
    // through it.
    button.setParent(this);
    button.reset();
  }
  m_selection = -1;
  m_inflationCountdown = 0;
  m_tooltipButton = -1;
}

void CHud::startInflationTimer() {
  const auto* tank = static_cast<const CTank*>(findAncestor(QXF_TYPE_GAME));
  if (tank == nullptr) return;
  const i32 index = tank->tankIndex();
  if (index >= 0 && index < 4) m_inflationCountdown = INFLATION_PERIOD[index];
}

void CHud::setup(i32 tank, i32 level, u32 mode) {
  reset();
  startInflationTimer();
  m_showAllCountdown = 27000;
  // Each slot starts empty and locked. A later configure() unlocks it again, so the locks for a
  // tank or level have to be set after the tables are read.
  for (i32 i = 0; i < HUD_SLOTS; ++i) {
    m_buttons[i].setParent(this);
    m_buttons[i].configure(HUD_EMPTY, 0, static_cast<i16>(i + 1));
    m_buttons[i].setLocked(1);
  }
  if (tank >= 0 && tank <= TANK_FINAL) {
    const i32 adventureLevel = mode == GAME_MODE_ADVENTURE ? level : -1;
    for (i32 i = 0; i < SHOP_COLUMNS; ++i) {
      if (SHOP[tank][i].kind != HUD_EMPTY) m_buttons[i].configure(SHOP[tank][i].kind, SHOP[tank][i].price, static_cast<i16>(i + 1));
    }
    // A column of -1 means no egg button, as in a sandbox on any tank but the final one.
    i32 column = -1;
    if (mode == GAME_MODE_ADVENTURE) column = adventureLevel >= 0 && adventureLevel < TANK_LEVELS ? adventureLevel : -1;
    if (mode == GAME_MODE_TIME_TRIAL) column = EGG_TIME_TRIAL;
    if (mode == GAME_MODE_CHALLENGE) column = EGG_CHALLENGE;
    if (mode == GAME_MODE_SANDBOX && tank == TANK_FINAL) column = 0;
    if (column >= 0) m_buttons[SHOP_COLUMNS].configure(HUD_EGG, EGG_PRICE[tank][column], SHOP_COLUMNS + 1);
    if (tank == TANK_FINAL) {
      for (i32 i = 0; i < SHOP_COLUMNS; ++i) m_buttons[i].setLocked(1);
    }
    // Levels count from 0: the first tank's second level withholds the buttons at index 3 and 4,
    // the carnivore and the weapon. In the middle tanks the first level withholds the last two
    // columns instead, for tank 1 the starcatcher and the weapon.
    if (tank == 0 && adventureLevel == 1) {
      m_buttons[3].setLocked(1);
      m_buttons[4].setLocked(1);
    }
    if (tank >= 1 && tank < TANK_FINAL && adventureLevel == 0) {
      m_buttons[4].setLocked(1);
      m_buttons[5].setLocked(1);
    }
  }
  m_tooltipButton = -1;
}

void CHud::update(i16 dt) {
  CAppWorldScreens* screens = m_tank != nullptr ? m_tank->screens() : nullptr;
  if (screens != nullptr && screens->gameMode() == GAME_MODE_CHALLENGE) {
    m_inflationCountdown = static_cast<i16>(m_inflationCountdown - dt);
    if (m_inflationCountdown < 0) {
      startInflationTimer();
      inflatePrices();
    }
    if (m_showAllCountdown > 0) {
      m_showAllCountdown -= dt;
      if (m_showAllCountdown <= 0) showAllButtons();
    }
  }
  for (CHudButton& button : m_buttons) button.updateIcon();
  if (m_tooltipButton >= 0) {
    m_tooltipTimer = static_cast<i16>(m_tooltipTimer - dt);
    if (m_tooltipTimer <= 0) {
      // The box has to be invalidated while m_tooltipButton is still set, since tooltipArea()
      // gives nothing for -1.
      invalidateTooltip();
      m_tooltipTimer = 0;
      m_tooltipButton = -1;
    }
  }
}

void CHud::draw() {
  for (CHudButton& button : m_buttons) button.draw();
}

void CHud::removeTooltip() {
  invalidateTooltip();
  m_tooltipTimer = 0;
  m_tooltipButton = -1;
}

// Buying happens on release, and only if the pen is still over the button it went down on; sliding
// off cancels. hitTest() also marks the button it hits as pressed, so the release clears that mark
// in both cases.
i32 CHud::onPen(const PenEvent& pen) {
  if (pen.action == QX_PEN_DOWN) {
    for (i16 i = 0; i < HUD_SLOTS; ++i) {
      if (!m_buttons[i].hitTest(pen)) continue;
      if (m_selection >= 0 && m_selection != i) m_buttons[m_selection].invalidate();
      m_selection = i;
      return 1;
    }
    return 2;
  }
  if (pen.action == QX_PEN_UP) {
    if (m_selection >= 0) {
      CHudButton& selected = m_buttons[m_selection];
      if (selected.hitTest(pen)) {
        selected.press();
        if (m_tooltipButton >= 0) removeTooltip();
      }
      selected.setPressed(0);
    }
    m_selection = -1;
    return 1;
  }
  return 2;
}

i32 CHud::onKey(const KeyEvent& key) {
  if (key.key < u'1' || key.key > u'7') return 2;
  CHudButton& button = m_buttons[key.key - u'1'];
  // press() does not check visibility itself, so a hidden button must be turned away here, as
  // hitTest() does for the pen. Key '3' maps to index 2.
  if (button.isVisible() == 0) return 2;
  button.press();
  return 1;
}

void CHud::showTooltip(i32 kind, u16 stringId) {
  i16 index = -1;
  for (i16 i = 0; i < HUD_SLOTS && index < 0; ++i) {
    if (m_buttons[i].getKind() == kind) index = i;
  }
  if (index < 0 || m_application == nullptr) return;
  // Invalidated twice: here for the box of the previous tooltip, and at the end for the new one,
  // once its position and text are final.
  invalidateTooltip();
  m_tooltipButton = index;
  m_tooltipTimer = 2000;
  // Emptied first, so that a load which writes nothing cannot leave the previous text on show.
  m_tooltipText[0] = 0;
  m_application->getResources()->loadString(stringId, m_tooltipText, HUD_TOOLTIP_CHARS + 1);
  CQXFGraphics* graphics = m_application->getGraphics();
  const CHudButton& button = m_buttons[index];
  // Centres the pointer mark below the button: a frame 40 wide and a mark 10 wide give an offset
  // of 15 pixels, which is then turned into world units.
  m_tooltipX = button.getX() +
               m_application->toWorldX((graphics->blobWidth(BLOB_HUD_FRAME) - graphics->blobWidth(BLOB_HINT_MARK)) / 2);
  m_tooltipY = button.getY() + m_application->toWorldY(graphics->blobHeight(BLOB_HUD_FRAME));
  // The keypad cursor's frame, drawn under the tooltip, would have its brackets crossed by it: the
  // tooltip hangs under the cursor's cell instead, still below its button.
  TooltipArea area{};
  CKeyGrid* grid = m_tank != nullptr && m_tank->keypadCursorOn() ? &m_tank->keyGrid() : nullptr;
  if (grid != nullptr && tooltipArea(area)) {
    const i16 cx = grid->cellX(grid->getColumn()), cy = grid->cellY(grid->getRow());
    const i16 cw = std::max(grid->getCellWidth(), graphics->blobWidth(BLOB_KEYGRID_CURSOR));
    const i16 ch = std::max(grid->getCellHeight(), graphics->blobHeight(BLOB_KEYGRID_CURSOR));
    // The tooltip moves only if the two rectangles overlap on both axes. With cy 20, ch 18 and the
    // gap of 2, it goes to screen row 40.
    if (area.x < cx + cw && cx < area.x + area.w && area.y < cy + ch && cy < area.y + area.h)
      m_tooltipY = m_application->toWorldY(static_cast<i16>(cy + ch + TOOLTIP_CURSOR_GAP));
  }
  invalidateTooltip();
}

bool CHud::tooltipArea(TooltipArea& area) {
  if (m_tooltipButton < 0 || m_application == nullptr || m_application->getFonts() == nullptr) return false;
  CQXFGraphics* graphics = m_application->getGraphics();
  const i16 sx = m_application->toScreenX(m_tooltipX);
  const i16 sy = m_application->toScreenY(m_tooltipY);
  const i16 bw = graphics->blobWidth(BLOB_HINT_MARK);
  const i16 bh = graphics->blobHeight(BLOB_HINT_MARK);
  const i16 w = LayoutTable[LAYOUT_TOOLTIP_WIDTH];
  QXRect size{};
  i32 longest = 0;
  m_application->getFonts()->measureWrapped(m_tooltipText, TOOLTIP_FONT, LayoutTable[LAYOUT_TOOLTIP_TEXT_WIDTH], &size,
                                            &longest);
  // Near an edge of the screen the box keeps a few columns off it, so that its widest line does too.
  i32 left = sx - (w - bw) / 2;
  if (left - w / 2 < 0) left = TOOLTIP_EDGE;
  // A screen 320 wide and a box 100 wide allow a left edge of at most 216, which keeps 4 columns
  // free on the right.
  left = std::min(left, graphics->screenWidth() - TOOLTIP_EDGE - w);
  area = {static_cast<i16>(left), sy, w, static_cast<i16>(size.height + bh)};
  return true;
}

void CHud::invalidateTooltip() {
  TooltipArea area{};
  if (tooltipArea(area)) m_application->getGraphics()->invalidateRect(area.x, area.y, area.w, area.h);
}

bool CHud::noteCover() {
  TooltipArea area{};
  if (!tooltipArea(area)) return false;
  // A dialog over what the tooltip draws would leave a few letters of each line beside it: the tooltip
  // is left out whole while one lies over its pointer or its lines, as the hint is. The lines are
  // those of the box's width, centred, their glyphs a row taller than their spacing.
  CQXFGraphics* graphics = m_application->getGraphics();
  const i16 sx = m_application->toScreenX(m_tooltipX);
  const i16 sy = m_application->toScreenY(m_tooltipY);
  const i16 bw = graphics->blobWidth(BLOB_HINT_MARK);
  const i16 bh = graphics->blobHeight(BLOB_HINT_MARK);
  QXRect lines{};
  m_application->getFonts()->measureWrapped(m_tooltipText, TOOLTIP_FONT, area.w, &lines, nullptr);
  const QXRect text{static_cast<i16>(area.x + (area.w - lines.width) / 2), static_cast<i16>(sy + bh), lines.width,
                    static_cast<i16>(lines.height + 1)};
  const u8 covered = AppDialogOver(*this, QXRect{sx, sy, bw, bh}) || AppDialogOver(*this, text) ? 1 : 0;
  // Only a change redraws; invalidating on each call would keep the box dirty for as long as the
  // tooltip lasts.
  if (covered != m_tooltipCovered) {
    m_tooltipCovered = covered;
    invalidateTooltip();
  }
  return covered != 0;
}

void CHud::drawTooltip() {
  TooltipArea area{};
  if (!tooltipArea(area) || noteCover()) return;
  CQXFGraphics* graphics = m_application->getGraphics();
  if (!graphics->isRectDirty(area.x, area.y, area.w, area.h)) return;
  const i16 sx = m_application->toScreenX(m_tooltipX);
  const i16 sy = m_application->toScreenY(m_tooltipY);
  const i16 bh = graphics->blobHeight(BLOB_HINT_MARK);
  graphics->drawBlob(BLOB_HINT_MARK, sx, sy, 0, 255);
  m_application->getFonts()->drawWrapped(m_tooltipText, area.x, static_cast<i16>(sy + bh), area.w,
                                         static_cast<i16>(area.h - bh), 1, TOOLTIP_FONT, 255);
}

void CHud::showButtonKind(i32 kind) {
  for (CHudButton& button : m_buttons) {
    // Buttons already shown are skipped, since setVisible() would restart their pop animation.
    if (button.getKind() == kind && button.isVisible() == 0) button.setVisible(1);
  }
}

// Hidden buttons keep their price. The base price is left alone, so a later restorePrices() can
// undo the change, except on the egg.
void CHud::setButtonPrice(i32 kind, i32 price) {
  for (CHudButton& button : m_buttons) {
    if (button.getKind() == kind && button.isVisible() != 0) button.setPrice(price);
  }
}

void CHud::showAllButtons() {
  for (CHudButton& button : m_buttons) {
    if (button.isVisible() == 0 && button.isLocked() == 0) button.setVisible(1);
  }
}

void CHud::inflatePrices() {
  for (CHudButton& button : m_buttons) button.inflatePrice();
}

void CHud::restorePrices() {
  for (CHudButton& button : m_buttons) button.restorePrice();
}

// Neither the tooltip nor the button positions are stored: reset() closes the tooltip before
// reading, and the positions come from the layout. Its slot entries run downwards, so index 2 uses
// the entry two before slot 1's.
i32 CHud::serialise(CQXFStateStream& stream) {
  const bool reading = AppStreamReads(stream);
  if (reading) reset();
  const i32 status = AppFieldRecord(stream, *this, "app_object_hud")
                         .field(m_selection)
                         .field(m_inflationCountdown)
                         .field(m_showAllCountdown)
                         .status();
  if (status != 0) return status;
  for (i32 i = 0; i < HUD_SLOTS; ++i) {
    if (reading) m_buttons[i].setParent(this);
    const i32 buttonStatus = m_buttons[i].serialise(stream);
    if (buttonStatus != 0) return buttonStatus;
    if (reading && m_application != nullptr)
      m_buttons[i].setPosition(LayoutTable[LAYOUT_HUD_SLOT1_X - i], LayoutTable[LAYOUT_HUD_SLOT_Y]);
  }
  return 0;
}
