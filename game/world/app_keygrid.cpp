/*
 * Turns keys into taps on a tank divided into 5 by 5 cells. handleKey() moves the cursor, taps the
 * centre of its cell or passes a digit to the shop bar, while repeatTap() repeats that tap by
 * itself when the aliens in the tank suit the automatic mode set. Both share m_lastTap, so an
 * Enter also delays the next automatic tap. layout() has to run before keys or drawing, since
 * until then the cells have no size.
 */
#include "game/world/app_keygrid.h"

#include <array>

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_events.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_ui.h"
#include "game/world/app_object_base.h"
#include "game/world/app_object_hud.h"
#include "game/world/app_object_tank.h"
#include "game/world/app_world_screens.h"
#include "platform/qx_system.h"
#include "app_blob_names.h"
#include "app_layout_names.h"

namespace {

// Label k is blob 300 + k, so the digits 1 to 7 use 301 to 307.
constexpr u16 KEYGRID_LABEL_BLOB = 300;
constexpr u16 KEYGRID_FIRST_DIGIT = '1';
constexpr u16 KEYGRID_LAST_DIGIT = '7';

CQXFForm* FindForm(const CQXFApplication* application, u16 formId) {
  CQXFFormHandler* forms = application && application->getInput() ? application->getInput()->formHandler() : nullptr;
  return forms ? forms->findForm(formId) : nullptr;
}

// Adding the cell count first keeps the sum from going negative on a step of -1: from 0 it gives
// (0 + 5 - 1) % 5 = 4, and from 4 a step of 1 gives 10 % 5 = 0.
u8 Wrap(u8 value, i32 step) { return static_cast<u8>((value + KEYGRID_CELLS + step) % KEYGRID_CELLS); }

bool KeyRepeating(const CQXFApplication* application) {
  return application && application->getInput() && application->getInput()->keyRepeating();
}

}  // namespace

CKeyGrid::CKeyGrid(CQXFObject* owner, CTank* tank) : CQXFObject(owner), m_tank(tank) {
  setType(KEYGRID_TYPE_ID, this);
  reset();
}

// Leaves the grid without a tank, so optionOn() is false: handleKey() passes every key on and
// draw() shows nothing.
CKeyGrid::CKeyGrid() {
  setType(KEYGRID_TYPE_ID, this);
  reset();
}

CKeyGrid::~CKeyGrid() = default;

// Keeps the tank but clears the cell size, so layout() must follow before the grid can be used.
// Both timers start at the present time, so the first repeat waits its full interval.
void CKeyGrid::reset() {
  m_column = 0;
  m_row = 0;
  m_cellWidth = 0;
  m_cellHeight = 0;
  m_application = AppFindApplication(*this);
  m_autoFire = 0;
  m_autoFeed = 0;
  m_lastTap = QXGetTicks();
  m_lastMove = m_lastTap;
}

// Begins with reset(), so a new layout also sends the cursor to the top left cell and turns
// automatic fire and feeding off. The divisions drop the remainder: up to 4 pixels at the right
// and bottom belong to no cell.
void CKeyGrid::layout() {
  reset();
  CQXFGraphics* graphics = m_application ? m_application->getGraphics() : nullptr;
  if (!graphics) return;
  m_cellWidth = static_cast<i16>(graphics->screenWidth() / KEYGRID_CELLS);
  m_cellHeight = static_cast<i16>((graphics->screenHeight() - AppLayoutValue(LAYOUT_STRIP_HEIGHT)) / KEYGRID_CELLS);
}

i16 CKeyGrid::cellX(u8 column) const { return static_cast<i16>(column * m_cellWidth); }

i16 CKeyGrid::cellY(u8 row) const { return static_cast<i16>(AppLayoutValue(LAYOUT_STRIP_HEIGHT) + row * m_cellHeight); }

bool CKeyGrid::optionOn() const { return m_tank && m_tank->keypadCursorOn(); }

i32 CKeyGrid::handleKey(const KeyEvent* event) {
  if (!optionOn()) return QX_NOT_HANDLED;
  // Marks the cell the cursor may leave; the call at the end marks the one it has reached. Without
  // this one the old cursor would stay on the screen.
  invalidateCursor();
  i32 answer = QX_HANDLED;
  CQXFForm* bonus = FindForm(m_application, APP_FORM_BONUS);
  switch (event->key) {
    case QXF_VK_LEFT: moveCursor(m_column, -1); break;
    case QXF_VK_UP: moveCursor(m_row, -1); break;
    case QXF_VK_RIGHT: moveCursor(m_column, 1); break;
    case QXF_VK_DOWN: moveCursor(m_row, 1); break;
    case QXF_VK_ENTER: {
      // The tap goes to the middle of the cell: column 2 with cells 48 wide gives 96 + 24 = 120.
      const i16 x = static_cast<i16>(cellX(m_column) + m_cellWidth / 2);
      const i16 y = static_cast<i16>(cellY(m_row) + m_cellHeight / 2);
      // Enter on the bonus round taps it with the cursor cell.
      if (bonus) {
        if (m_tank && m_tank->screens()) m_tank->screens()->tapBonusRound(x, y, m_cellWidth, m_cellHeight);
      } else if (CTank* gameTank = m_tank) {
        gameTank->onTap(x, y, 0, m_cellWidth, m_cellHeight, 0);
      }
      // Restarts the automatic tap's interval, so that repeatTap() does not tap again at once.
      m_lastTap = QXGetTicks();
      break;
    }
    default:
      // While the bonus round runs the level is over: its shop takes no more purchases.
      if (event->key >= KEYGRID_FIRST_DIGIT && event->key <= KEYGRID_LAST_DIGIT && !bonus && m_tank) {
        answer = m_tank->hud().onKey(*event);
      } else {
        answer = QX_NOT_HANDLED;
      }
      break;
  }
  invalidateCursor();
  return answer;
}

// A press steps once, wrapping at the edge. A held arrow repeats at the grid's own pace, one cell
// every KEYGRID_REPEAT_TIME, and stops at the edge, so that a player can let go on the cell wanted.
void CKeyGrid::moveCursor(u8& coordinate, i32 step) {
  const u32 now = QXGetTicks();
  if (!KeyRepeating(m_application)) {
    coordinate = Wrap(coordinate, step);
  } else {
    // Kept signed and wide, so that a step left from 0 is seen as -1 and not as 255.
    const i32 next = coordinate + step;
    // A step refused here leaves m_lastMove alone, so the wait is not prolonged. The unsigned
    // difference stays right when the tick count wraps round.
    if (now - m_lastMove <= KEYGRID_REPEAT_TIME || next < 0 || next >= KEYGRID_CELLS) return;
    coordinate = static_cast<u8>(next);
  }
  m_lastMove = now;
}

i32 CKeyGrid::repeatTap() {
  CTank* gameTank = m_tank;
  if (!gameTank) return QX_NOT_HANDLED;
  // Fire needs at least one alien and no glutton among them.
  const bool fire = m_autoFire && gameTank->alienCount() > 0 && gameTank->alienCountOf(ALIEN_GLUTTON) == 0;
  // Feeding needs every alien to be a glutton, which holds for an empty tank too (0 == 0). With
  // one glutton among two aliens neither mode taps.
  const bool feed = m_autoFeed && gameTank->alienCount() == gameTank->alienCountOf(ALIEN_GLUTTON);
  if (!fire && !feed) return QX_NOT_HANDLED;
  const u32 now = QXGetTicks();
  if (now - m_lastTap <= KEYGRID_REPEAT_TIME) return QX_NOT_HANDLED;
  gameTank->onTap(static_cast<i16>(cellX(m_column) + m_cellWidth / 2), static_cast<i16>(cellY(m_row) + m_cellHeight / 2),
                  0, m_cellWidth, m_cellHeight, 1);
  m_lastTap = now;
  return QX_HANDLED;
}

void CKeyGrid::draw(u8 withLabels) {
  CQXFGraphics* graphics = m_application ? m_application->getGraphics() : nullptr;
  if (!graphics || !optionOn()) return;
  const u16 white = CQXFGraphics::makeColour(255, 255, 255);
  const i16 top = AppLayoutValue(LAYOUT_STRIP_HEIGHT);
  // Blended over the whole tank: drawn into the cells redrawn only, which are found once for all the
  // lines. The parts come from the top down and share no pixel; a column's pieces in parts straight
  // below one another go as one fill. Every fill blends the same colour, so their order is free.
  graphics->grid().redrawnParts(QXRect{0, top, graphics->screenWidth(), graphics->screenHeight()}, m_parts);
  // One unfinished fill for each vertical line; a height of 0 means there is none.
  std::array<QXRect, KEYGRID_CELLS + 1> columns{};
  for (const QXRect& part : m_parts) {
    // Five cells have six lines. On a screen 240 wide the last vertical one is at x = 240, just
    // past the last pixel.
    for (i16 i = 0; i <= KEYGRID_CELLS; ++i) {
      const i16 x = static_cast<i16>(i * m_cellWidth);
      const i16 y = static_cast<i16>(top + i * m_cellHeight);
      if (y >= part.y && y < part.y + part.height)
        graphics->fillRect(QXRect{part.x, y, part.width, 1}, 0, KEYGRID_ALPHA, white);
      if (x < part.x || x >= part.x + part.width) continue;
      QXRect& run = columns[static_cast<size_t>(i)];
      // A part that starts where the run ends lengthens it: a run at y 20 of height 10 takes in a
      // part at y 30. This relies on the parts coming from the top down.
      if (run.height != 0 && run.y + run.height == part.y) {
        run.height = static_cast<i16>(run.height + part.height);
        continue;
      }
      // A gap lies between the run and this part, so the run is drawn before a new one replaces
      // it.
      if (run.height != 0) graphics->fillRect(run, 0, KEYGRID_ALPHA, white);
      run = QXRect{x, part.y, 1, part.height};
    }
  }
  // Draws the last run of each line, which no later part has pushed out.
  for (const QXRect& run : columns) {
    if (run.height != 0) graphics->fillRect(run, 0, KEYGRID_ALPHA, white);
  }
  graphics->fillRedrawn(QXRect{cellX(m_column), cellY(m_row), m_cellWidth, m_cellHeight}, 0, KEYGRID_ALPHA, white);
  graphics->drawBlob(BLOB_KEYGRID_CURSOR, cellX(m_column), cellY(m_row), 0, 255);
  if (!withLabels) return;
  // The labels' x entries are read downwards from LAYOUT_HUD_SLOT1_X: label 1 uses that entry and
  // label 7 the one six below it, so these entries must stay next to one another in the table.
  for (i16 k = 1; k <= 7; ++k)
    graphics->drawBlob(static_cast<u16>(KEYGRID_LABEL_BLOB + k),
                       AppLayoutValue(static_cast<size_t>(LAYOUT_HUD_SLOT1_X + 1 - k)),
                       AppLayoutValue(LAYOUT_KEY_LABEL_Y), 0, 255);
}

void CKeyGrid::invalidateShown() {
  CQXFGraphics* graphics = m_application ? m_application->getGraphics() : nullptr;
  if (!graphics) return;
  const i16 top = AppLayoutValue(LAYOUT_STRIP_HEIGHT);
  graphics->invalidateRect(0, top, graphics->screenWidth(), static_cast<i16>(graphics->screenHeight() - top));
  // The cursor picture is marked by its own size, which need not be that of the cell.
  graphics->invalidateRect(cellX(m_column), cellY(m_row), graphics->blobWidth(BLOB_KEYGRID_CURSOR),
                           graphics->blobHeight(BLOB_KEYGRID_CURSOR));
  for (i16 k = 1; k <= 7; ++k) {
    const u16 label = static_cast<u16>(KEYGRID_LABEL_BLOB + k);
    const i16 x = AppLayoutValue(static_cast<size_t>(LAYOUT_HUD_SLOT1_X + 1 - k));
    graphics->invalidateRect(x, AppLayoutValue(LAYOUT_KEY_LABEL_Y), graphics->blobWidth(label), graphics->blobHeight(label));
  }
  // Each label stands on a tab that its shop button draws.
  if (!m_tank) return;
  for (i32 i = 0; i < HUD_SLOTS; ++i) m_tank->hud().button(i).invalidate();
}

void CKeyGrid::invalidateCursor() {
  CQXFGraphics* graphics = m_application ? m_application->getGraphics() : nullptr;
  if (graphics) graphics->invalidateRect(cellX(m_column), cellY(m_row), m_cellWidth, m_cellHeight);
}
