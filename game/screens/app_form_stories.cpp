/*
 * Shows one creature story at a time from a fixed table, moving only between rows the player has
 * unlocked. selectGroup finds the span of table rows to page through, nextUnlocked and
 * prevUnlocked search it from m_current, and showEntry rebuilds the whole page for that row. A
 * caller has to load the form first and then call showFirst or showEntryAt, which choose the row.
 * Every page turn goes through showEntry, so the buttons, text, counter and animation change
 * together.
 */
#include "game/screens/app_form_stories.h"

#include <new>

#include "framework/qxf_error.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_list.h"
#include "framework/qxf_ui_metrics.h"
#include "framework/qxf_utils.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_help.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_decoration.h"
#include "base/qx_status.h"
#include "app_layout_names.h"
#include "app_text_names.h"
#include "app_menu_names.h"
#include "app_anim_names.h"
#include "app_gadget_names.h"

namespace {

// The border between pet and alien stories by text id, used by isEntryUnlocked. It holds only
// while each pet story's id is below TEXT_STORY_MASTER and no alien story's id is.
constexpr u16 kFirstAlienStory = TEXT_STORY_MASTER;
// The same border by table row, used by the two find methods. It has to move when a pet row is
// added or removed.
constexpr u16 kFirstAlienRow = 24;
constexpr i16 kFrameTime = 9;
constexpr u16 kHiddenItems[] = {MENU_GAME_SETTINGS, MENU_SPARE_B, MENU_HIGH_SCORES, MENU_SANDBOX};

// A pet's row: its name, its picture and its story, as the pet's own row has them.
constexpr StoryEntry PetStory(u32 pet) {
  const PetRow& row = AppPetRow(pet);
  return {0, 0, AppPetText(row, PET_TEXT_NAME), static_cast<u16>(row.swim), AppPetText(row, PET_TEXT_STORY), pet};
}

}  // namespace

// The order here is the order of the pages, and a row's position gives its page number. Pets fill
// rows 0 to 23 and aliens rows 24 to 32. The alien bits do not follow the row order (0x20 stands
// before 0x10), so a row has to be searched for and cannot be worked out from its bit.
const StoryEntry kAppStoryEntries[APP_STORY_ROWS] = {
    PetStory(PET_FLOOR_COLLECTOR), PetStory(PET_CHEST_HOLDER), PetStory(PET_RAMMER),
    PetStory(PET_GUPPY_MOTHER), PetStory(PET_FEEDER), PetStory(PET_SWIM_COLLECTOR),
    PetStory(PET_GOLD_MAKER), PetStory(PET_STRIKER), PetStory(PET_BOOSTER),
    PetStory(PET_GUPPY_SHELTER), PetStory(PET_SLOW_COINS), PetStory(PET_KILLER_COIN_MAKER),
    PetStory(PET_LEADER), PetStory(PET_SEER), PetStory(PET_FLINGER),
    PetStory(PET_BOUNCER), PetStory(PET_COIN_CHANGER), PetStory(PET_BRUTE),
    PetStory(PET_REVIVER), PetStory(PET_PRESTO), PetStory(PET_PELLET_EATER),
    PetStory(PET_CHARM), PetStory(PET_GUNNER), PetStory(PET_ARM),
    {0, 0, TEXT_ALIEN_GRUBBLER, ANIM_SWIMMER_SWIM, TEXT_STORY_GRUBBLER, 0x1},
    {0, 0, TEXT_ALIEN_STALKOR, ANIM_HUNTER_SWIM, TEXT_STORY_STALKOR, 0x2},
    {0, 0, TEXT_ALIEN_GULPUS, ANIM_GLUTTON_SWIM, TEXT_STORY_GULPUS, 0x4},
    {0, 0, TEXT_ALIEN_BLASTOID, ANIM_LAUNCHER_SWIM, TEXT_STORY_BLASTOID, 0x8},
    {0, 0, TEXT_ALIEN_HURLBEAST, ANIM_THROWER_SWIM, TEXT_STORY_HURLBEAST, 0x20},
    {0, 0, TEXT_ALIEN_FURIO, ANIM_RAGER_RAGING_SWIM, TEXT_STORY_FURIO, 0x10},
    {0, 0, TEXT_ALIEN_BILATERUS, ANIM_BONE_LEADING_SWIM, TEXT_STORY_BILATERUS, 0x40},
    {0, 0, TEXT_ALIEN_MINIKIN, ANIM_MINION_SWIM, TEXT_STORY_MINIKIN, 0x100},
    {0, 0, TEXT_WARNING, ANIM_FINAL_SWIM, TEXT_STORY_MASTER, 0x80},
};

CAppStoriesForm::CAppStoriesForm() : m_animation(this) {}

// The form owns its decoration manager, which loadFromResource creates.
CAppStoriesForm::~CAppStoriesForm() { delete m_decorations; }

// Runs once for the form. showEntry calls the base class's version for each page instead, because
// this one would allocate another manager and lose the one before.
i32 CAppStoriesForm::loadFromResource(u16 formId, u32 parameter) {
  const i32 status = CQXFForm::loadFromResource(formId, parameter);
  if (status < 0) return QXFReportAt(*this, "app_form_stories", __LINE__, status);
  m_decorations = new (std::nothrow) CDecorationManager(this);
  if (!m_decorations) return QXFReportAt(*this, "app_form_stories", __LINE__, QX_ERR_GENERAL);
  m_decorations->clear();
  return QX_OK;
}

// Pets and aliens are searched separately, so a value used in both halves of the table cannot
// return the wrong kind of creature.
i32 CAppStoriesForm::findPetEntry(u32 bit) {
  for (u16 row = 0; row < kFirstAlienRow; ++row) {
    if (kAppStoryEntries[row].creatureBit == bit) return row;
  }
  return -1;
}

i32 CAppStoriesForm::findAlienEntry(u32 bit) {
  for (u16 row = kFirstAlienRow; row < APP_STORY_ROWS; ++row) {
    if (kAppStoryEntries[row].creatureBit == bit) return row;
  }
  return -1;
}

bool CAppStoriesForm::isEntryUnlocked(u16 row) const {
  const CAppUserForm* user = AppFindUserForm(*this);
  if (!user || row >= APP_STORY_ROWS) return false;
  const StoryEntry& entry = kAppStoryEntries[row];
  // The story id decides which of the profile's two unlock records the bit is looked up in.
  return entry.storyId < kFirstAlienStory ? user->profile().isPetStoryUnlocked(entry.creatureBit)
                                          : user->profile().isAlienStoryUnlocked(entry.creatureBit);
}

// Sets the first and last row of the group and counts its rows, locked ones included. Every row is
// now in group 0, subgroup 0, which gives first 0, last 32 and a count of 33. Rows of another
// group could lie inside the span, which is why the searches test the group again.
void CAppStoriesForm::selectGroup() {
  m_count = 0;
  m_first = m_last = m_current = APP_STORY_NONE;
  m_page = 1;
  for (u16 row = 0; row < APP_STORY_ROWS; ++row) {
    if (kAppStoryEntries[row].group != m_group || kAppStoryEntries[row].subgroup != m_subgroup) continue;
    m_last = row;
    if (m_first == APP_STORY_NONE) m_first = row;
    ++m_count;
  }
  m_current = m_first;
}

i32 CAppStoriesForm::nextUnlocked() const {
  // Without this, APP_STORY_NONE plus one would wrap to row 0 in 16 bits.
  if (m_current == APP_STORY_NONE) return -1;
  for (u16 row = static_cast<u16>(m_current + 1); row <= m_last; ++row) {
    if (kAppStoryEntries[row].group == m_group && kAppStoryEntries[row].subgroup == m_subgroup && isEntryUnlocked(row)) {
      return row;
    }
  }
  return -1;
}

i32 CAppStoriesForm::prevUnlocked() const {
  if (m_current == APP_STORY_NONE) return -1;
  // The counter is signed and wider than the row fields: with m_first at 0 it has to reach -1 to
  // end the loop, which a u16 never could.
  for (i32 row = m_current - 1; row >= m_first; --row) {
    const StoryEntry& entry = kAppStoryEntries[row];
    if (entry.group == m_group && entry.subgroup == m_subgroup && isEntryUnlocked(static_cast<u16>(row))) return row;
  }
  return -1;
}

void CAppStoriesForm::showFirst() {
  m_group = m_subgroup = 0;
  m_bubbleCountdown = 0;
  selectGroup();
  // The book opens at the first story the player has read, never at a locked one.
  if (m_current != APP_STORY_NONE && !isEntryUnlocked(m_current)) {
    const i32 row = nextUnlocked();
    if (row < 0) {
      invalidate();
      closing = 1;
      return;
    }
    m_current = static_cast<u16>(row);
    // The page is the place in the table, not a count of unlocked stories. If only rows 2 and 5
    // are open, the counter goes from 3/33 to 6/33.
    m_page = static_cast<u16>(row + 1);
  }
  showEntry();
}

// Shows the given row without asking whether it is unlocked; that is left to the caller. A row
// past the table shows nothing.
void CAppStoriesForm::showEntryAt(u16 row) {
  m_group = m_subgroup = 0;
  m_bubbleCountdown = 0;
  selectGroup();
  if (row >= APP_STORY_ROWS) return;
  m_current = row;
  m_page = static_cast<u16>(row + 1);
  showEntry();
}

// Builds the page for m_current, which must be set beforehand together with m_page. The reload has
// to come first, because it would undo the removals, focus and texts set below it.
void CAppStoriesForm::showEntry() {
  if (m_current == APP_STORY_NONE) return;
  // Loaded again so that the buttons an earlier page removed come back.
  CQXFForm::loadFromResource(formId, parameter);
  m_bubbleCountdown = 0;
  const bool hasNext = nextUnlocked() >= 0;
  if (prevUnlocked() < 0) removeGadget(APP_GADGET_STORY_PREVIOUS);
  if (!hasNext) removeGadget(APP_GADGET_STORY_NEXT);
  // Focus goes to Next while there is a later story, otherwise to Close, so it never lands on a
  // removed button.
  if (gadgetHandler) gadgetHandler->setFocus(hasNext ? APP_GADGET_STORY_NEXT : APP_GADGET_STORY_CLOSE);
  const StoryEntry& entry = kAppStoryEntries[m_current];
  m_animation.setAnim(entry.animation);
  m_animation.setFrameTime(kFrameTime);
  setGadgetValue(APP_GADGET_STORY_TEXT, entry.storyId);
  setGadgetValue(APP_GADGET_STORY_NAME, entry.nameId);
  // Wide enough for any two u16 values: 65535/65535 takes 11 characters and the terminator.
  QXChar counter[16];
  QXFSprintf(counter, sizeof counter / sizeof counter[0], u"%d/%d", m_page, m_count);
  setGadgetText(APP_GADGET_STORY_PAGE_COUNTER, counter);
  CAppApplication* application = AppApplicationOf(*this);
  if (!application) return;
  QXRect box{};
  getGadgetRect(APP_GADGET_STORY_ANIMATION, &box);
  // Has to follow setAnim, as the size depends on the animation. It is centred across the whole
  // screen but down only within its gadget: a box at y 40, 60 high, puts a picture 30 high at 55.
  m_x = static_cast<i16>((LayoutTable[LAYOUT_SCREEN_WIDTH] - m_animation.getWidth(*application)) / 2);
  m_y = static_cast<i16>(box.y + (box.height - m_animation.getHeight(*application)) / 2);
  if (graphics()) graphics()->invalidateAll();
  application->setIdleFrames(0);
}

void CAppStoriesForm::showNext() {
  const i32 row = nextUnlocked();
  // Leaves the page as it is when no later story is unlocked.
  if (row < 0) return;
  m_current = static_cast<u16>(row);
  m_page = static_cast<u16>(row + 1);
  showEntry();
}

void CAppStoriesForm::showPrev() {
  const i32 row = prevUnlocked();
  if (row < 0) return;
  m_current = static_cast<u16>(row);
  m_page = static_cast<u16>(row + 1);
  showEntry();
}

i32 CAppStoriesForm::onCommand(const ControlEvent& event) {
  switch (event.gadgetId) {
    case APP_GADGET_STORY_CLOSE:
      invalidate();
      closing = 1;
      return QX_HANDLED;
    case APP_GADGET_STORY_PREVIOUS:
      showPrev();
      return QX_HANDLED;
    case APP_GADGET_STORY_NEXT:
      showNext();
      return QX_HANDLED;
    default:
      return QX_NOT_HANDLED;
  }
}

i32 CAppStoriesForm::onKey(const KeyEvent&) { return QX_NOT_HANDLED; }

i32 CAppStoriesForm::onMenu(const MenuEvent& event) {
  if (event.code == QXF_MENU_SHOWN) {
    // Hidden again each time the menu is shown; the event then goes on to the application like any
    // other.
    for (u16 item : kHiddenItems) setMenuItemFlags(item, QXF_ITEM_HIDDEN);
  }
  CAppApplication* application = AppApplicationOf(*this);
  return application ? application->onMenuCommand(event) : QX_ERR_GENERAL;
}

i32 CAppStoriesForm::onUpdate() {
  CAppApplication* application = AppApplicationOf(*this);
  if (!application || !m_decorations) return QX_HANDLED;
  const i32 dt = static_cast<i32>(application->getClock()->gameFrameDelta());
  m_animation.update(*application);
  // Marks the same spot that drawForeground draws at; the two must use the same position or old
  // frames would stay on screen.
  m_animation.invalidate(*application, m_x, m_y);
  m_decorations->update();
  AppRiseBubbles(*m_decorations, m_bubbleCountdown, dt, nullptr);
  return QX_HANDLED;
}

i32 CAppStoriesForm::drawBackground() {
  AppDrawBlueBackground(*this, m_decorations);
  return QX_HANDLED;
}

i32 CAppStoriesForm::drawForeground() {
  if (CAppApplication* application = AppApplicationOf(*this)) m_animation.draw(*application, m_x, m_y);
  return QX_HANDLED;
}

// Acts through the Close button, so the steps for closing are written only in onCommand.
i32 CAppStoriesForm::onBack() { return AppPressButton(*this, APP_GADGET_STORY_CLOSE); }
