/*
 * Runs the playing screen around one tank. While the form is active, onUpdate passes the frame
 * time to the tank and its decorations, input goes to the tank first, and drawing goes from the
 * tank's picture and the caption up to the shop's tooltip. The form also opens the screens that
 * follow a level and stores their states behind the tank's in one record, whose field order is the
 * same for writing and reading. Leaving for the title closes the forms above the user form,
 * updates the profile and saves it.
 */
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_stories.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "base/qx_status.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_error.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_highscores.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_list.h"
#include "framework/qxf_resource.h"
#include "framework/qxf_ui_metrics.h"
#include "framework/qxf_utils.h"
#include "framework/qxf_utils_system.h"
#include "game/screens/app_application.h"
#include "game/world/app_fonts.h"
#include "game/screens/app_form_alert.h"
#include "game/screens/app_form_bonus.h"
#include "game/screens/app_form_egg.h"
#include "game/screens/app_form_pet_select.h"
#include "game/screens/app_form_sandbox.h"
#include "game/screens/app_form_shoulder.h"
#include "game/screens/app_form_stats.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_preferences.h"
#include "game/world/app_keygrid.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_hud.h"
#include "game/world/app_object_tank.h"
#include "platform/qx_system.h"
#include "platform/qx_window.h"
#include "app_layout_names.h"
#include "app_sound_names.h"
#include "app_text_names.h"
#include "app_menu_names.h"

namespace {

// The level-end screens in the order of their records: bonus, stats, pet choice, egg.
constexpr u16 OVERLAY_FORMS[GAME_OVERLAYS] = {APP_FORM_BONUS, APP_FORM_STATS, APP_FORM_PET_SELECT, APP_FORM_EGG};
// Runs parallel to OVERLAY_FORMS and m_overlays: one index means the same screen in all three. The
// flags are part of the saved record, so their values must stay as they are for existing records.
constexpr u16 OVERLAY_FLAGS[GAME_OVERLAYS] = {GAME_OVERLAY_BONUS, GAME_OVERLAY_STATS, GAME_OVERLAY_PET_CHOICE,
                                             GAME_OVERLAY_EGG};
// The order in which a restore pushes them: bonus, pet choice, stats, egg on top.
constexpr i32 PUSH_ORDER[GAME_OVERLAYS] = {0, 2, 1, 3};

// The story bits that one mode index can unlock. The order within a row is the order of unlocking,
// with the pets before the aliens.
struct StoryCandidates {
  u32 pets[6];
  u32 aliens[2];
};

// The row is m_modeIndex. Pet bits and alien bits are separate sets, so the 1 among the pets and
// the 1 among the aliens are different stories.
constexpr StoryCandidates STORIES[4] = {
    {{0x1, 0x2, 0x4, 0x8, 0x10, 0x100000}, {1, 2}},
    {{0x20, 0x40, 0x80, 0x100, 0x200, 0x200000}, {4, 8}},
    {{0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x400000}, {32, 16}},
    {{0x8000, 0x10000, 0x20000, 0x40000, 0x80000, 0x800000}, {64, 256}},
};
// The alien bit that no row above contains: it is given only after the others.
constexpr u32 BOSS_STORY = 0x80;

}  // namespace

CAppGameForm::CAppGameForm() { setName("frmgame"); }

// The form owns the tank made in loadFromResource; deleting null is harmless when loading never
// got that far.
CAppGameForm::~CAppGameForm() {
  delete m_tank;
}

CQXFObject* CAppGameForm::createInstance() { return new (std::nothrow) CAppGameForm(); }

CAppGameForm* AppFindGameForm(const CQXFApplication* application) {
  if (application == nullptr) return nullptr;
  return static_cast<CAppGameForm*>(static_cast<const CAppApplication*>(application)->findForm(APP_FORM_GAME));
}

void CAppGameForm::restartAmbientCountdown() {
  // Gives a multiple of 1000, in the units of the game clock's frame time that onUpdate subtracts:
  // a draw of 4 gives 5000.
  m_ambientCountdown = static_cast<i16>((QXRandom(10) + 1) * 1000);
}

i32 CAppGameForm::loadFromResource(u16 id, u32 param) {
  i32 status = CQXFForm::loadFromResource(id, param);
  if (status < 0) return QXFReportAt(*this, "app_form_game", 22, status);
  auto* application = AppApplicationOf(*this);
  if (application == nullptr) return -50;
  CQXFFormHandler* forms = application->formHandler();
  if (forms == nullptr) return QXFReportAt(*this, "app_form_game", 25, -50);
  // The user form must already be open, because the game mode and the tank's profile come from it.
  // Without it loading fails with -50.
  m_userForm = static_cast<CAppUserForm*>(forms->findForm(APP_FORM_USER));
  if (m_userForm == nullptr) return QXFReportAt(*this, "app_form_game", 26, -50);
  m_controls = application->getControls();
  m_gameMode = m_userForm->profile().getGameMode();

  m_tank = new (std::nothrow) CTank(this);
  if (m_tank == nullptr) return QXFReportAt(*this, "app_form_game", 32, -1);
  m_tank->attach();
  m_tank->setGameForm(this, &m_userForm->profile());
  // A new tank starts without decorations. Its key grid is laid out here, before the first key can
  // reach it.
  m_tank->decorations().clear();
  m_tank->keyGrid().layout();

  m_modeIndex = 0;
  m_eatenPets = 0;
  m_overlayFlags = 0;
  restartAmbientCountdown();
  return 0;
}

i32 CAppGameForm::onAppActivate(i32 flag) {
  const i32 answer = CQXFForm::onAppActivate(flag);
  // Only the active form pauses: when another form is on top, play already stands still, since
  // onUpdate steps the tank only while this form is active.
  if (flag == 0 && isActive()) {
    if (auto* application = AppApplicationOf(*this)) {
      application->autoPause(true);
    }
  }
  return answer;
}

i32 CAppGameForm::handleKey(u16 key, u16 data, u8 navigation) { return CQXFForm::handleKey(key, data, navigation); }

i32 CAppGameForm::onCommand(const ControlEvent&) { return 2; }

i32 CAppGameForm::onKey(const KeyEvent& event) {
  if (isActive() && m_tank != nullptr) {
    // The tank has the first say while the form is active. Its answer 2 means it did not use the
    // key, which then goes to the key grid.
    const i32 answer = m_tank->onKey(&event);
    if (answer != 2) return answer;
  }
  // The key grid is also given keys while another form is active; the answer stays 2 whatever it
  // does with them.
  if (m_tank != nullptr) m_tank->keyGrid().handleKey(&event);
  return 2;
}

i32 CAppGameForm::onPen(const PenEvent& event) {
  if (isActive() && m_tank != nullptr) m_tank->onPen(&event);
  return 2;
}

i32 CAppGameForm::onEvent(const FormEvent& event) {
  CQXFGraphics* graphics = this->graphics();
  switch (event.type) {
    case QXF_FORM_LOADED:
      if (graphics != nullptr) graphics->loadPlane(TANK_STRIP_PLANE);
      break;
    case QXF_FORM_CLOSING:
      if (graphics != nullptr) {
        // The planes numbered 0 to TANK_COUNT - 1 hold the tanks' pictures, one per tank index, as
        // coversBackground relies on. All are dropped, whichever tank was shown last.
        for (u16 plane = 0; plane < TANK_COUNT; ++plane) graphics->unloadPlane(plane);
        graphics->unloadPlane(TANK_STRIP_PLANE);
      }
      break;
    case QXF_FORM_ACTIVATED: {
      // Set while this form is active and put back to 0 on deactivation, so the two calls must
      // stay a pair.
      QXSetInputMode(2);
      auto* application = AppApplicationOf(*this);
      if (application != nullptr) {
        application->setIdleFrames(0);
        if (m_tank != nullptr && application->getAudio() != nullptr) {
          // Aliens in the tank take precedence; otherwise the track number is the tank index, so
          // tank index 2 plays track 2. Coming back from a covering screen picks the music anew.
          application->getAudio()->changeMusic(m_tank->alienCount() > 0 ? TANK_ALIEN_MUSIC : m_tank->tankIndex(), false);
        }
      }
      break;
    }
    case QXF_FORM_DEACTIVATED:
      QXSetInputMode(0);
      break;
    case QXF_FORM_BEFORE_SAVE:
    case QXF_FORM_AFTER_RESTORE:
      // The flags mean something only within serialise, which finds them again before writing and
      // reads them back when restoring.
      m_overlayFlags = 0;
      break;
    default:
      break;
  }
  return 1;
}

i32 CAppGameForm::onMenu(const MenuEvent& event) {
  if (event.code == QXF_MENU_SHOWN) {
    // A shown event is not used up here: it goes on to the application's onMenuCommand below.
    setMenuItemFlags(MENU_GAME_SETTINGS, QXF_ITEM_HIDDEN);
    setMenuItemFlags(MENU_SPARE_B, QXF_ITEM_HIDDEN);
  }
  auto* application = AppApplicationOf(*this);
  if (application == nullptr) return 2;
  if (event.code == QXF_MENU_CHOSEN && event.itemId == MENU_PAUSE) {
    CQXFFormHandler* forms = application->formHandler();
    // The test before the push keeps a second pause screen from being stacked on the first. The
    // test after it opens the menu only if the pause screen really came up.
    if (forms->topFormId() != APP_FORM_PAUSED) forms->pushForm(APP_FORM_PAUSED, AppNewScreen(*application, APP_FORM_PAUSED), 0);
    if (forms->topFormId() == APP_FORM_PAUSED) forms->topForm()->toggleMenu();
    return 1;
  }
  return application->onMenuCommand(event);
}

i32 CAppGameForm::onUpdate() {
  auto* application = AppApplicationOf(*this);
  if (application == nullptr) return -1;
  // A dialog closed or opened since the last frame changes what covers the hint and the shop's
  // tooltip, before this frame draws.
  if (m_tank != nullptr) {
    m_tank->events().noteCover();
    m_tank->hud().noteCover();
  }
  // While another form covers the game, neither the tank nor the ambient countdown moves.
  if (!isActive()) return 2;
  if (holding()) {
    // The wait after resuming leaves before the frame time is used, so the tank and the countdown
    // stand still.
    application->setIdleFrames(0);
    return 2;
  }
  // Once the wait has run out it is switched off for good, so the tick comparison in holding
  // cannot become true again until the next holdAfterResume.
  m_holding = 0;
  const i32 dt = static_cast<i32>(application->getClock()->gameFrameDelta());
  if (m_tank != nullptr) {
    m_tank->update(dt);
    m_tank->decorations().update();
  }

  // The burst comes in the first frame that takes the countdown below zero. The time beyond zero
  // is dropped, as the countdown starts afresh.
  m_ambientCountdown = static_cast<i16>(m_ambientCountdown - dt);
  if (m_ambientCountdown < 0) {
    // Tank index 1 has its own place for the bubbles; the other tanks share one. The sound is
    // panned to the same x.
    const bool secondTank = m_tank != nullptr && m_tank->tankIndex() == 1;
    const i16 x = LayoutTable[secondTank ? LAYOUT_AMBIENT_SECOND_TANK_X : LAYOUT_AMBIENT_X];
    const i16 y = LayoutTable[secondTank ? LAYOUT_AMBIENT_SECOND_TANK_Y : LAYOUT_AMBIENT_Y];
    AppPlaySound(application, SOUND_BUBBLE_BURST, AppPanFromPositionUnscaled(application, x));
    if (m_tank != nullptr)
      m_tank->decorations().addBubbleBurst(x, y, LayoutTable[LAYOUT_AMBIENT_WIDTH], LayoutTable[LAYOUT_AMBIENT_HEIGHT],
                                           500, 4);
    restartAmbientCountdown();
  }
  application->setIdleFrames(0);
  return 2;
}

i32 CAppGameForm::drawBackground() {
  CQXFGraphics* graphics = this->graphics();
  if (graphics == nullptr) return 1;
  graphics->flush();
  // caption reads the tank in the adventure, so nothing below may run without one.
  if (m_tank == nullptr) return 1;
  m_tank->drawBackground();

  // The caption's text is made only for a frame that redraws its place, as the font draws it only then.
  const i16 captionX = static_cast<i16>(LayoutTable[LAYOUT_CAPTION_X] + content.x);
  // The layout gives places within the content; adding content.x and content.y turns them into
  // screen places for both the dirty test and the text.
  const i16 captionY = static_cast<i16>(LayoutTable[LAYOUT_CAPTION_Y] + content.y);
  const i16 captionWidth = LayoutTable[LAYOUT_TANK_HALF_WIDTH];
  if (fonts() == nullptr ||
      !graphics->isRectDirty(captionX, captionY, captionWidth, fonts()->getLineHeight(APP_GAME_CAPTION_FONT)))
    return 1;
  // The corner is the caption's while this screen shows no left soft key; a screen over it that does
  // hides the caption whole.
  drawTextUnlessUnderSoftKey(caption(), captionX, captionY, captionWidth, 0, APP_GAME_CAPTION_FONT, 120);
  return 1;
}

const QXChar* CAppGameForm::caption() {
  u16 stringId = TEXT_CAPTION_ADVENTURE;
  if (m_gameMode == GAME_MODE_TIME_TRIAL) stringId = TEXT_TIME_TRIAL;
  if (m_gameMode == GAME_MODE_CHALLENGE) stringId = TEXT_CHALLENGE;
  if (m_gameMode == GAME_MODE_SANDBOX) stringId = TEXT_CAPTION_SANDBOX;
  const bool numbered = m_gameMode == GAME_MODE_ADVENTURE;
  // The key holds all that the text depends on. Tank and level count only in the adventure and are
  // 0 in the other modes, where a change of level then leaves the text as it is.
  const CaptionKey key{stringId, QXFGetLanguage(), numbered ? m_tank->tankIndex() : 0, numbered ? m_tank->level() : 0};
  if (m_captionMade && key == m_captionKey) return m_caption;
  // Leaves an empty, terminated text if the string cannot be loaded.
  std::fill(std::begin(m_caption), std::end(m_caption), QXChar{0});
  if (resources() != nullptr) resources()->loadString(stringId, m_caption, CAPTION_CHARS + 1);
  if (numbered) {
    QXChar number[QXF_INT_TEXT_SIZE];
    // The indexes start at 0 and the player's numbers at 1: tank index 4 and level index 2 are
    // shown as 5 and 3.
    QXFStrReplace(m_caption, CAPTION_CHARS + 1, u"#a", QXFIntToStr(number, QXF_INT_TEXT_SIZE, key.tank + 1));
    QXFStrReplace(m_caption, CAPTION_CHARS + 1, u"#b", QXFIntToStr(number, QXF_INT_TEXT_SIZE, key.level + 1));
  }
  // Without resources nothing was loaded: the next frame tries again.
  m_captionMade = resources() != nullptr;
  m_captionKey = key;
  return m_caption;
}

bool CAppGameForm::coversBackground() const {
  // The tank's picture, copied into every cell redrawn.
  return m_tank != nullptr && graphics() != nullptr &&
         graphics()->planeCovers(static_cast<u16>(m_tank->tankIndex()), backgroundRect());
}

i32 CAppGameForm::drawForeground() {
  // Drawn from back to front: the tank, the decorations, then the keypad cursor.
  if (m_tank != nullptr) {
    m_tank->draw();
    m_tank->decorations().draw();
    m_tank->keyGrid().draw(1);
  }
  // The shop's tooltip comes last: the first ones stand in the keypad cursor's start cell, whose
  // fill and brackets drawn over them washed out their text.
  if (m_tank != nullptr) m_tank->hud().drawTooltip();
  return 1;
}

i32 CAppGameForm::countSurvivingPets() const {
  i32 eaten = 0;
  // Only the bits below PET_FINAL_TANK_PETS count, so an eaten pet with a higher bit does not
  // lower the result. With m_eatenPets at 0x5, bits 0 and 2 are set and the answer is two less
  // than the full number.
  for (i32 bit = 0; bit < PET_FINAL_TANK_PETS; ++bit) {
    if ((m_eatenPets >> bit) & 1) ++eaten;
  }
  return PET_FINAL_TANK_PETS - eaten;
}

u16 CAppGameForm::findOpenOverlays() {
  u16 flags = 0;
  auto* application = AppApplicationOf(*this);
  for (i32 i = 0; i < GAME_OVERLAYS; ++i) {
    // Closed screens are stored as null, so no pointer from an earlier save stays behind in
    // m_overlays.
    m_overlays[i] = application != nullptr ? application->findForm(OVERLAY_FORMS[i]) : nullptr;
    if (m_overlays[i] != nullptr) flags = static_cast<u16>(flags | OVERLAY_FLAGS[i]);
  }
  return flags;
}

// The GameFormRecord: the open screens' flags, mode, tank, mode index, eaten pets, the screens' states.
i32 CAppGameForm::serialise(CQXFStateStream& stream) {
  const bool reading = AppStreamReads(stream);
  // The flags say what is open at this moment: a screen closed since the last save is not restored.
  if (!reading) m_overlayFlags = findOpenOverlays();
  // The same calls write and read, so their order is the layout of the record. Moving, adding or
  // dropping one makes existing records unreadable.
  i32 status = CQXFStateStream::serialiseInt16(stream, &m_overlayFlags, 1, 1);
  if (status != 0) return QXFReportAt(*this, "app_form_game", 576, status);
  if (reading) {
    if (m_tank == nullptr) return QXFReportAt(*this, "app_form_game", 576, -50);
    m_tank->setParent(this);
    // The countdown is not in the record, so a restored game draws a new one.
    restartAmbientCountdown();
  }
  if ((status = CQXFStateStream::serialiseInt32(stream, &m_gameMode, 1, 1)) != 0) {
    return QXFReportAt(*this, "app_form_game", 584, status);
  }
  if (m_tank == nullptr) return QXFReportAt(*this, "app_form_game", 587, -50);
  if ((status = m_tank->serialise(stream)) != 0) return QXFReportAt(*this, "app_form_game", 587, status);
  if ((status = CQXFStateStream::serialiseInt8(stream, &m_modeIndex, 1, 1)) != 0) {
    return QXFReportAt(*this, "app_form_game", 590, status);
  }
  if ((status = CQXFStateStream::serialiseInt32(stream, &m_eatenPets, 1, 1)) != 0) {
    return QXFReportAt(*this, "app_form_game", 591, status);
  }
  if (reading) {
    auto* application = AppApplicationOf(*this);
    CQXFFormHandler* forms = application != nullptr ? application->formHandler() : nullptr;
    // The screens' states follow at the end of the record, so the forms have to be made and pushed
    // before their states can be read into them.
    for (CQXFForm*& overlay : m_overlays) overlay = nullptr;
    // Stacking order and record order differ. Flags of 0x1100 push the pet choice first and the
    // stats over it, while the loop below reads the stats' state before that of the pet choice,
    // just as it was written.
    for (i32 i : PUSH_ORDER) {
      if ((m_overlayFlags & OVERLAY_FLAGS[i]) == 0) continue;
      // A handler exists only if the application does, so testing forms first also guards the use
      // of *application.
      if (forms == nullptr || forms->pushForm(OVERLAY_FORMS[i], AppNewScreen(*application, OVERLAY_FORMS[i]), 0) < 0) {
        return QXFReportAt(*this, "app_form_game", 619, -1);
      }
      m_overlays[i] = forms->findForm(OVERLAY_FORMS[i]);
    }
  }
  constexpr i32 OVERLAY_LINES[GAME_OVERLAYS] = {619, 624, 632, 636};
  for (i32 i = 0; i < GAME_OVERLAYS; ++i) {
    // Writing and reading skip the same screens, because the flags stand at the front of the
    // record.
    if ((m_overlayFlags & OVERLAY_FLAGS[i]) == 0 || m_overlays[i] == nullptr) continue;
    if ((status = m_overlays[i]->serialise(stream)) != 0) {
      return QXFReportAt(*this, "app_form_game", OVERLAY_LINES[i], status);
    }
  }
  if (reading) m_overlayFlags = 0;
  return 0;
}

void CAppGameForm::quitToTitle(bool awardStories) {
  auto* application = AppApplicationOf(*this);
  CQXFFormHandler* forms = application != nullptr ? application->formHandler() : nullptr;
  CAppUserForm* user = forms != nullptr ? AppFindUserForm(*forms) : nullptr;
  if (user == nullptr) return;
  // The slot, the tank and the mode index are read before closeFormsAbove, as the steps after it
  // still need them.
  const u16 slot = static_cast<u16>(AppModeIndex(user->profile().getGameMode()));
  const bool finalTank = m_tank != nullptr && m_tank->tankIndex() == TANK_FINAL;
  const u8 modeIndex = m_modeIndex;
  forms->closeFormsAbove(APP_FORM_USER, false);
  if (finalTank) user->profile().countFinalTankExit();
  forms->pushForm(APP_FORM_TITLE, AppNewScreen(*application, APP_FORM_TITLE), 0);
  // The game is over, so its saved copy goes and cannot be resumed from the title.
  user->clearSavedGameSlot(slot);
  // The unlocks go into the profile before it is saved, so that quitting at once keeps them.
  if (awardStories) {
    m_modeIndex = modeIndex;
    awardStoryUnlocks();
  }
  application->saveCurrentProfile();
}

// Gives at most one new story per call and then opens the stories screen on it. Within the row of
// m_modeIndex the six pets come first, then the two aliens, and last the boss.
void CAppGameForm::awardStoryUnlocks() {
  auto* application = AppApplicationOf(*this);
  CQXFFormHandler* forms = application != nullptr ? application->formHandler() : nullptr;
  CAppUserForm* user = forms != nullptr ? AppFindUserForm(*forms) : nullptr;
  if (user == nullptr) return;
  // Done before the range check, so it also applies to a mode index that has no row of stories.
  // Index 2 asks for 3 challenge tanks.
  user->profile().raiseChallengeTanks(static_cast<i16>(m_modeIndex + 1));
  if (m_modeIndex >= std::ssize(STORIES)) return;
  const StoryCandidates& candidates = STORIES[m_modeIndex];
  u32 pet = 0;
  u32 alien = 0;
  // Takes the first pet still locked: in row 1, with 0x20 and 0x40 unlocked, the result is 0x80.
  for (u32 bit : candidates.pets) {
    if (!user->profile().isPetStoryUnlocked(bit)) {
      pet = bit;
      break;
    }
  }
  if (pet == 0) {
    // Reached only when the row's pets are all unlocked. The boss needs both of the row's aliens
    // and, by hasAllStoriesButBoss, the stories of the other rows too.
    if (!user->profile().isAlienStoryUnlocked(candidates.aliens[0])) {
      alien = candidates.aliens[0];
    } else if (!user->profile().isAlienStoryUnlocked(candidates.aliens[1])) {
      alien = candidates.aliens[1];
    } else if (user->profile().hasAllStoriesButBoss()) {
      alien = BOSS_STORY;
    }
  }
  if (pet != 0) {
    user->profile().unlockPetStory(pet);
  } else if (alien != 0) {
    user->profile().unlockAlienStory(alien);
  } else {
    return;
  }
  // The story is already in the profile at this point, so it is kept even if the screen cannot be
  // opened.
  auto* stories = new (std::nothrow) CAppStoriesForm();
  if (stories == nullptr || forms->pushForm(APP_FORM_STORIES, stories, 0) < 0) return;
  // A negative row means that the screen has no such entry; it then stays on the page it opened
  // with.
  const i32 row = pet != 0 ? CAppStoriesForm::findPetEntry(pet) : CAppStoriesForm::findAlienEntry(alien);
  if (row >= 0) stories->showEntryAt(static_cast<u16>(row));
}

// Makes the form but does not push it: the caller hands the result to pushForm, as quitToTitle and
// serialise do.
CQXFForm* AppNewScreen(CAppApplication& application, u16 formId) {
  // The title and the pause screen are restorable forms, made by their registered factories.
  const char* tag = formId == APP_FORM_TITLE ? "frmtitle" : formId == APP_FORM_PAUSED ? "frmpau" : nullptr;
  if (tag != nullptr) return static_cast<CQXFForm*>(application.getTagRegistry().createFromTag(tag));
  switch (formId) {
    case APP_FORM_EGG:
      return new (std::nothrow) CAppEggForm();
    case APP_FORM_BONUS:
      return new (std::nothrow) CAppBonusForm();
    case APP_FORM_STATS:
      return new (std::nothrow) CAppStatsForm();
    case APP_FORM_PET_SELECT:
      return new (std::nothrow) CAppPetSelectForm();
    default:
      // No screen the game opens this way: the push refuses the missing form.
      return nullptr;
  }
}

void CAppGameForm::holdAfterResume() {
  m_resumedTick = QXGetTicks();
  m_holding = 1;
}

// The difference is unsigned and so holds across a wrap of the tick counter. Resumed at tick 5000,
// the game waits up to 5099 and plays from 5100.
bool CAppGameForm::holding() const { return m_holding != 0 && QXGetTicks() - m_resumedTick < APP_RESUME_HOLD_TICKS; }

i32 CAppGameForm::onBack() { return AppChooseMenuItem(*this, MENU_PAUSE); }

void CAppGameForm::recordResult(u32 mode, i32 tank, i32 level, i32 value) {
  if (m_userForm != nullptr) m_userForm->recordResult(mode, tank, level, value);
}

void CAppGameForm::insertHighscore(i32 table, u32 score) {
  CAppApplication* application = AppApplicationOf(*this);
  CQXFHighscores* highscores = application != nullptr ? application->highscores() : nullptr;
  if (highscores == nullptr) return;
  // The name stays empty when there are no preferences, and the score is entered all the same.
  QXChar name[APP_NAME_SIZE] = {};
  if (CAppPreferences* preferences = application->preferences()) {
    preferences->getUserName(preferences->getCurrentUser(), name);
  }
  highscores->insertScore(table, score, name, 0);
}

i32 CAppGameForm::openLevelEndScreen(u16 formId) {
  CAppApplication* application = AppApplicationOf(*this);
  if (application == nullptr) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  const i32 status = application->formHandler()->pushForm(formId, AppNewScreen(*application, formId), 0);
  // Only a negative status is an error and is reported; other values go back to the caller
  // unchanged.
  return status < 0 ? QXFReport(*m_tank, status) : status;
}

i32 CAppGameForm::bonusRoundTotal() const { return AppBonusRoundTotal(AppApplicationOf(*this)); }

i32 CAppGameForm::tapBonusRound(i16 x, i16 y, i16 width, i16 height) {
  return AppBonusRoundTap(AppApplicationOf(*this), x, y, width, height);
}

void CAppGameForm::showAlert(u16 titleId, u16 textId) {
  if (CAppApplication* application = AppApplicationOf(*this)) application->showAlert(titleId, textId, TEXT_OK);
}

void CAppGameForm::showGameOver(bool finalTank) {
  CAppApplication* application = AppApplicationOf(*this);
  CQXFFormHandler* forms = application != nullptr ? application->formHandler() : nullptr;
  if (forms == nullptr) return;
  // The text is replaced only in the final tank, and only if the push succeeded. pushForm answers
  // with a status, so the opened alert has to be looked up by its id.
  if (forms->pushForm(APP_ALERT_GAME_OVER, new (std::nothrow) CAppAlertForm(), 0) == 0 && finalTank) {
    if (CQXFForm* opened = forms->findForm(APP_ALERT_GAME_OVER)) opened->setGadgetValue(APP_GADGET_ALERT_TEXT, TEXT_NO_PETS_LEFT);
  }
}

void CAppGameForm::saveGameAndQuitToTitle() {
  if (CAppApplication* application = AppApplicationOf(*this)) application->saveGameAndQuitToTitle();
}

void CAppGameForm::openSandboxPetPanel() {
  CAppApplication* application = AppApplicationOf(*this);
  if (CQXFFormHandler* forms = application != nullptr ? application->formHandler() : nullptr)
    forms->pushForm(APP_FORM_SANDBOX_PANEL, new (std::nothrow) CAppSandboxPetSelectForm(), 0);
}
