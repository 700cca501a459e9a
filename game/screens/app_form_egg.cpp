/*
 * Runs the reward as three phases: a closed egg that shakes until a countdown ends, an opening
 * animation, and the prize with its texts and sparkles. setPhase does a phase's entry work,
 * onUpdate moves timers and animation and triggers the next phase, and drawForeground paints the
 * resulting state. A pen release or the Done item calls advance, which skips to the prize or, once
 * there, closes the form and calls continueAfterReward to unlock the pet and move the game on.
 * AppEggOf picks the egg's look and blob sets from the profile.
 */
#include "game/screens/app_form_egg.h"

#include <new>

#include "base/qx_status.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_error.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_resource.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_flow.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_shoulder.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_fonts.h"
#include "game/world/app_input_text.h"
#include "game/world/app_object_base.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_decoration_sparkle.h"
#include "game/world/app_object_tank.h"
#include "platform/qx_system.h"
#include "app_layout_names.h"
#include "app_sound_names.h"
#include "app_text_names.h"
#include "app_menu_names.h"
#include "app_anim_names.h"

namespace {

constexpr i16 kOpenTime = 300;
// advance does nothing while the phase timer is at or above this. The timer starts at 300, so with
// steps of 10 it reads 270 after three updates and still blocks; 260 after the fourth lets the
// player skip.
constexpr i16 kGuardTime = 270;
// Below this reading of the phase timer the egg shakes sideways as well, and the pause between
// shakes drops from 15 to 7.
constexpr i16 kHardShakeTime = 150;
constexpr i16 kShakeTime = 15;
constexpr i16 kHardShakeStep = 7;
constexpr i16 kFrameTime = 10;
constexpr u16 kNoText = 0xFFFF;
constexpr i16 kMusicEgg = 5;
constexpr u16 kNameFont = APP_FONT_LARGE;
constexpr u16 kDescriptionFont = APP_FONT_MAIN;
constexpr u16 kSparkleBlobs = 8;
constexpr i32 kShapeChangerShells = 5000;

struct EggLook {
  u16 sparkleBlob;
  i32 animation;
};

// By egg (AppEggOf).
constexpr EggLook kEggLooks[APP_EGGS] = {{2015, ANIM_EGG},
                                         {2965, ANIM_EGG_STAGE_0},
                                         {2995, ANIM_EGG_STAGE_1},
                                         {3025, ANIM_EGG_STAGE_2},
                                         {3055, ANIM_EGG_STAGE_3}};

// Accepts just the first sparkle blob of an egg, which is the value setPhase stores, not the ones
// after it that sparkleBurst draws from.
bool KnownSparkleBlob(u16 blob) {
  for (const EggLook& look : kEggLooks) {
    if (blob == look.sparkleBlob) return true;
  }
  return false;
}

// A zero or negative range gives 0, so a sparkle as large as the prize box still gets a position,
// at the box's edge.
i32 Random(i32 n) { return n > 0 ? static_cast<i32>(QXRandom(static_cast<u32>(n))) : 0; }

}  // namespace

i32 AppEggOf(const CAppUserForm* user) {
  if (user == nullptr || user->profile().completions() == 0) return 0;
  const u8 stage = user->profile().shopStage();
  // Stage 2 gives egg 3, while stage 5 is past the last egg and falls back to egg 1. The result
  // indexes kEggLooks and APP_EGG_BLOB_SETS without another check, so it has to stay below
  // APP_EGGS.
  return 1 + (stage < APP_EGG_STAGES ? stage : 0);
}

CAppEggForm::CAppEggForm() = default;

// The form owns the manager made in loadFromResource; the pointer is still null if loading stopped
// earlier, and deleting null does nothing.
CAppEggForm::~CAppEggForm() { delete m_decorations; }

i32 CAppEggForm::loadFromResource(u16 formId, u32 parameter) {
  m_application = AppApplicationOf(*this);
  m_userForm = AppFindUserForm(*this);
  if (m_application == nullptr || m_userForm == nullptr) return QXFReportAt(*this, "app_form_egg", __LINE__, QX_ERR_MISSING_OBJECT);
  const i32 status = CQXFForm::loadFromResource(formId, parameter);
  if (status != QX_OK) return QXFReport(*this, status);
  m_decorations = new (std::nothrow) CDecorationManager(this);
  if (m_decorations == nullptr) return QXFReport(*this, QX_ERR_GENERAL);
  m_decorations->clear();
  m_nameId = kNoText;
  m_descriptionId = kNoText;
  // The sparkle blob and the animation are not set here: setPhase chooses them when the loaded
  // event arrives.
  m_phaseTimer = kOpenTime;
  m_shakeTimer = kShakeTime;
  m_phase = EGG_PHASE_CLOSED;
  m_shakeX = 0;
  m_shakeY = 0;
  return QX_OK;
}

i32 CAppEggForm::serialise(CQXFStateStream& stream) {
  const bool reading = AppStreamReads(stream);
  u16 phase = static_cast<u16>(m_phase);
  i16 reserved = 0;
  // The order and width of the fields are the record's format for reading and writing alike, so a
  // change here makes older records unreadable. The reserved field keeps its place and is written
  // as zero.
  AppFieldRecord record(stream, *this, "app_form_egg");
  record.field(phase).field(m_phaseTimer).field(m_shakeTimer).field(m_spacing).field(m_nameHeight);
  record.field(m_descriptionHeight).field(reserved).field(m_nameId).field(m_descriptionId);
  record.field(m_shakeX).field(m_shakeY).field(m_sparkleBlob);
  if (record.status() != 0 || !reading) return record.status();
  // A record that no running egg could have written is refused; the profile is not touched.
  if (phase > EGG_PHASE_PRIZE || m_phaseTimer < 0 || m_phaseTimer > kOpenTime || m_shakeTimer < 0 ||
      m_shakeTimer > kShakeTime || !KnownSparkleBlob(m_sparkleBlob)) {
    return record.fail(__LINE__, QX_ERR_RECORD).status();
  }
  m_phase = phase;
  m_reserved = 0;
  // The animation is not saved: the egg is set up again, and an opening one cracks on from its start.
  const u32 savedPhase = m_phase;
  const u16 savedBlob = m_sparkleBlob;
  // Entering the closed phase sets up the animation but also overwrites the phase and the sparkle
  // blob, hence the two copies put back below.
  setPhase(EGG_PHASE_CLOSED);
  m_phase = savedPhase;
  m_sparkleBlob = savedBlob;
  if (m_phase == EGG_PHASE_OPENING) m_animation.play();
  // A name id means the prize had already been revealed. setPhase is avoided because it would play
  // the prize sound again; the texts and picture are chosen afresh from the profile and the tank.
  if (m_nameId != kNoText) {
    m_phase = EGG_PHASE_PRIZE;
    showPrize(false);
    sparkleBurst();
  }
  invalidate();
  return 0;
}

i32 CAppEggForm::loadGraphics() {
  CQXFGraphics* graphics = this->graphics();
  if (graphics == nullptr) return QX_OK;
  i32 status = graphics->loadPlane(APP_EGG_PLANE);
  if (status < 0) return QXFReport(*this, status);
  for (u16 set : APP_EGG_BLOB_SETS[AppEggOf(m_userForm)]) {
    status = graphics->loadBlobSet(set);
    if (status < 0) return QXFReport(*this, status);
  }
  return QX_OK;
}

void CAppEggForm::unloadGraphics() {
  CQXFGraphics* graphics = this->graphics();
  if (graphics == nullptr) return;
  graphics->unloadPlane(APP_EGG_PLANE);
  // The sets of all eggs are unloaded, not just the pair loaded, so the result does not depend on
  // which egg the profile selects by now.
  for (const auto& sets : APP_EGG_BLOB_SETS) {
    for (u16 set : sets) graphics->unloadBlobSet(set);
  }
}

i32 CAppEggForm::onEvent(const FormEvent& event) {
  switch (event.type) {
    case QXF_FORM_LOADED:
      loadGraphics();
      setPhase(EGG_PHASE_CLOSED);
      break;
    case QXF_FORM_CLOSING:
      unloadGraphics();
      break;
    case QXF_FORM_ACTIVATED:
      if (m_application != nullptr && m_application->getAudio() != nullptr) {
        m_application->getAudio()->changeMusic(kMusicEgg, false);
      }
      break;
    default:
      break;
  }
  return QX_HANDLED;
}

void CAppEggForm::invalidateEggBox() {
  if (graphics() != nullptr) {
    graphics()->invalidateRect(LayoutTable[LAYOUT_PRIZE_BOX_X], LayoutTable[LAYOUT_PRIZE_BOX_Y],
                               LayoutTable[LAYOUT_PRIZE_BOX_WIDTH], LayoutTable[LAYOUT_PRIZE_BOX_HEIGHT]);
  }
}

// Entering a phase has side effects such as sounds, a new animation or sparkles, so call this once
// per change; serialise writes m_phase directly where it must avoid them.
void CAppEggForm::setPhase(u32 phase) {
  m_phase = phase;
  switch (phase) {
    case EGG_PHASE_CLOSED: {
      const EggLook& look = kEggLooks[AppEggOf(m_userForm)];
      m_sparkleBlob = look.sparkleBlob;
      m_animation.setAnim(look.animation);
      m_animation.setFrameTime(kFrameTime);
      m_animation.stop();
      m_animation.setFrameIndex(0);
      break;
    }
    case EGG_PHASE_OPENING:
      invalidateEggBox();
      m_shakeX = 0;
      m_shakeY = 0;
      AppPlaySound(m_application, SOUND_CRACK, QXF_PAN_CENTRE);
      m_animation.play();
      break;
    case EGG_PHASE_PRIZE:
      setupPrize();
      sparkleBurst();
      break;
    default:
      break;
  }
}

void CAppEggForm::setupPrize() { showPrize(true); }

// Picks the pet's texts and animation first, then lets the stories award and after it the boss
// warning replace them, so the last case that applies wins. Without a game form, tank or user it
// returns early and leaves the ids as they were.
void CAppEggForm::showPrize(bool withSound) {
  CAppGameForm* game = AppFindGameForm(m_application);
  if (game == nullptr || game->getTank() == nullptr || m_userForm == nullptr) return;
  const CTank& tank = *game->getTank();
  const UserProfile& profile = m_userForm->profile();
  // Shop stages count from 1 and the lookup from 0, so stage 3 reads shop pet 2. Stage 0 takes the
  // pet of the tank's current level, which is why the prize must be set up before advanceLevel.
  const u32 pet = profile.shopStage() != 0 ? m_userForm->profile().getShopPetBit(profile.shopStage() - 1)
                                         : m_userForm->profile().getLevelPetBit(tank.tankIndex(), tank.level());
  i16 animation = 0;
  u16 texts[APP_PET_INFO_TEXTS] = {};
  CAppUserForm::getPetInfo(pet, &animation, texts);
  // The pet's name is its second text, as the stories name it; the first is its description.
  m_nameId = texts[1];
  m_descriptionId = AppInputText(texts[0], profile.keypadCursor());
  if (m_userForm->profile().hasAllStoriesButBoss()) {
    m_nameId = TEXT_STORIES_BUT_ONE_TITLE;
    m_descriptionId = TEXT_STORIES_BUT_ONE;
    animation = ANIM_AWARD_STORIES;
  }
  if (graphics() != nullptr) graphics()->invalidateAll();
  u32 sound = SOUND_STARTLE;
  if (game->getGameMode() == GAME_MODE_ADVENTURE && tank.tankIndex() == 3 && tank.level() == 4 && profile.completions() == 0) {
    m_nameId = TEXT_WARNING;
    m_descriptionId = TEXT_BOSS_WAITS;
    animation = ANIM_FINAL_SWIM;
    sound = SOUND_BOSS_ARRIVES;
  }
  if (withSound) AppPlaySound(m_application, sound, QXF_PAN_CENTRE);

  const i16 width = LayoutTable[LAYOUT_EGG_TEXT_WIDTH];
  QXRect size{};
  i32 longest = 0;
  // m_text is a scratch buffer shared by both texts here and in drawForeground. Emptying it first
  // means a load that writes nothing leaves an empty text, not the previous one.
  m_text[0] = 0;
  resources()->loadString(m_nameId, m_text, APP_EGG_TEXT_SIZE + 1);
  fonts()->measureWrapped(m_text, kNameFont, width, &size, &longest);
  m_nameHeight = size.height;
  m_text[0] = 0;
  resources()->loadString(m_descriptionId, m_text, APP_EGG_TEXT_SIZE + 1);
  size = {};
  fonts()->measureWrapped(m_text, kDescriptionFont, width, &size, &longest);
  m_descriptionHeight = size.height;
  m_reserved = 0;
  // One quarter of the free height goes above the name, one between the texts and two below. With
  // a height of 100, a name of 20 and a description of 40 the spacing is 10: the name starts at 10
  // and the description at 40.
  m_spacing = static_cast<i16>((LayoutTable[LAYOUT_EGG_TEXT_HEIGHT] - m_nameHeight - m_descriptionHeight) / 4);
  m_animation.setAnim(animation);
  m_animation.setFrameTime(kFrameTime);
  m_animation.play();
}

void CAppEggForm::sparkleBurst() {
  if (AppFindGameForm(m_application) == nullptr || m_decorations == nullptr || graphics() == nullptr) return;
  const i32 count = 10 + Random(10);
  const i16 blobWidth = graphics()->blobWidth(m_sparkleBlob);
  const i16 blobHeight = graphics()->blobHeight(m_sparkleBlob);
  for (i32 i = 0; i < count; ++i) {
    auto* sparkle = new (std::nothrow) CDecorationSparkle(m_decorations);
    if (sparkle == nullptr) return;
    sparkle->attach();
    const u16 blob = static_cast<u16>(m_sparkleBlob + Random(kSparkleBlobs));
    // Subtracting the blob's size from the range keeps the whole sparkle inside the box at its
    // start.
    const i32 x = LayoutTable[LAYOUT_PRIZE_BOX_X] + Random(LayoutTable[LAYOUT_PRIZE_BOX_WIDTH] - blobWidth);
    const i32 y = LayoutTable[LAYOUT_PRIZE_BOX_Y] + Random(LayoutTable[LAYOUT_PRIZE_BOX_HEIGHT] - blobHeight);
    sparkle->setFrame(static_cast<i16>(blob), 0, m_application->toWorldX(x), m_application->toWorldY(y));
    // Each axis gets a speed of at least 6400 before its sign is drawn, so no sparkle hangs still
    // or moves along one axis alone.
    i32 vx = 6400 + Random(6400);
    i32 vy = 6400 + Random(6400);
    if (Random(2) == 0) vx = -vx;
    if (Random(2) == 0) vy = -vy;
    sparkle->setMotion(vx, vy, vx, vy, 0, 0, 0, 0);
    m_decorations->add(sparkle);
  }
}

i32 CAppEggForm::onUpdate() {
  // An inactive form does not count down, so the egg waits while another form is in front.
  if (m_application == nullptr || !isActive()) return QX_NOT_HANDLED;
  const i32 dt = AppFlowFrameDelta(*m_application);
  switch (m_phase) {
    case EGG_PHASE_CLOSED: {
      m_phaseTimer = static_cast<i16>(m_phaseTimer - dt);
      if (m_phaseTimer <= 0) {
        m_phaseTimer = 0;
        setPhase(EGG_PHASE_OPENING);
      }
      m_shakeTimer = static_cast<i16>(m_shakeTimer - dt);
      if (m_shakeTimer <= 0) {
        m_shakeTimer = kShakeTime;
        const i32 a = LayoutTable[LAYOUT_EGG_SHAKE_Y];
        // Taking a random part of twice the reach from the reach moves the egg to either side:
        // with a reach of 4, draws of 1 and 7 give 3 and -3. The offset is kept in world units and
        // turned back into screen units when drawn.
        m_shakeY = m_application->toWorldY(a - Random(2 * a));
        if (m_phaseTimer < kHardShakeTime) {
          m_shakeTimer = kHardShakeStep;
          const i32 b = LayoutTable[LAYOUT_EGG_SHAKE_X];
          m_shakeX = m_application->toWorldX(b - Random(2 * b));
        }
        invalidateEggBox();
      }
      break;
    }
    case EGG_PHASE_OPENING:
      if (m_animation.update(*m_application) != 0) invalidateEggBox();
      if (m_animation.isFinished()) {
        setPhase(EGG_PHASE_PRIZE);
        // The change from egg to prize adds text outside the egg's box, so redrawing that box
        // alone would not be enough.
        if (graphics() != nullptr) graphics()->invalidateAll();
      }
      break;
    case EGG_PHASE_PRIZE:
      if (m_animation.update(*m_application) != 0) invalidateEggBox();
      if (m_decorations != nullptr) m_decorations->update();
      break;
    default:
      break;
  }
  return QX_NOT_HANDLED;
}

i32 CAppEggForm::drawBackground() {
  if (graphics() == nullptr) return QX_HANDLED;
  graphics()->flush();
  graphics()->fillBackground(APP_EGG_PLANE);
  return QX_HANDLED;
}

i32 CAppEggForm::drawForeground() {
  if (m_application == nullptr || graphics() == nullptr) return QX_HANDLED;
  const i16 boxX = LayoutTable[LAYOUT_PRIZE_BOX_X], boxY = LayoutTable[LAYOUT_PRIZE_BOX_Y];
  const i16 frameWidth = m_animation.getWidth(*m_application);
  const i16 frameHeight = m_animation.getHeight(*m_application);
  // Half of the width left over centres the frame: a frame of 60 in a box of 100 starts 20 in.
  // Sizes are read at each draw because the egg and the prize use different animations.
  const i16 x = static_cast<i16>(m_application->toScreenX(m_shakeX) + boxX +
                                 (LayoutTable[LAYOUT_PRIZE_BOX_WIDTH] - frameWidth) / 2);
  const i16 y = static_cast<i16>(m_application->toScreenY(m_shakeY) + boxY +
                                 (LayoutTable[LAYOUT_PRIZE_BOX_HEIGHT] - frameHeight) / 2);
  m_animation.draw(*m_application, x, y);
  const i16 textX = LayoutTable[LAYOUT_EGG_TEXT_X], textY = LayoutTable[LAYOUT_EGG_TEXT_Y];
  const i16 textWidth = LayoutTable[LAYOUT_EGG_TEXT_WIDTH], textHeight = LayoutTable[LAYOUT_EGG_TEXT_HEIGHT];
  // The texts do not move, so they are drawn again just when their area has been invalidated,
  // unlike the animation and the sparkles.
  if (m_phase == EGG_PHASE_PRIZE && graphics()->isRectDirty(textX, textY, textWidth, textHeight)) {
    m_text[0] = 0;
    resources()->loadString(m_nameId, m_text, APP_EGG_TEXT_SIZE + 1);
    fonts()->drawWrapped(m_text, textX, static_cast<i16>(textY + m_spacing), textWidth, textHeight, 1, kNameFont, 255);
    m_text[0] = 0;
    resources()->loadString(m_descriptionId, m_text, APP_EGG_TEXT_SIZE + 1);
    fonts()->drawWrapped(m_text, textX, static_cast<i16>(textY + m_nameHeight + 2 * m_spacing), textWidth, textHeight, 1,
                         kDescriptionFont, 255);
  }
  if (m_decorations != nullptr) m_decorations->draw();
  return QX_HANDLED;
}

void CAppEggForm::advance() {
  if (m_phaseTimer >= kGuardTime) return;
  // The timer runs in the closed phase alone, so after a skip it stays below the guard and the
  // next call can close the form.
  if (m_phase != EGG_PHASE_PRIZE) {
    setPhase(EGG_PHASE_PRIZE);
    return;
  }
  AppFlowClose(*this);
  // Still uses this form's members, so the form has to outlive the AppFlowClose call above.
  continueAfterReward();
}

void CAppEggForm::continueAfterReward() {
  CAppGameForm* game = AppFindGameForm(m_application);
  if (game == nullptr || game->getTank() == nullptr || m_userForm == nullptr) return;
  CTank& tank = *game->getTank();
  CAppUserForm& user = *m_userForm;
  if (game->getGameMode() != GAME_MODE_ADVENTURE) {
    game->quitToTitle(game->getGameMode() == GAME_MODE_CHALLENGE);
    return;
  }
  // Copies of the finished level's position; advanceLevel below changes the tank's own, and init
  // has to read the new values.
  const i8 t = tank.tankIndex();
  const i8 l = tank.level();
  if (const u32 pet = user.profile().getLevelPetBit(t, l); pet != 0) {
    user.profile().unlockPet(pet);
    if (pet == PET_PRESTO) user.profile().setShells(user.profile().shells() + kShapeChangerShells);
  }
  // The game moves straight on while the unlocked pets fit the slots: 3 pets with 3 slots pass, a
  // fourth does not. The last level before the final tank passes whatever the count.
  if (user.profile().countUnlockedPets() <= user.profile().petSlots() || (t == TANK_FINAL - 1 && l == TANK_LEVELS - 1)) {
    tank.advanceLevel();
    tank.saveProgress();
    tank.init(tank.tankIndex(), tank.level());
    return;
  }
  if (t == TANK_FINAL) {
    AppFlowCompleteGame(*m_application, *game, user);
    return;
  }
  if (user.profile().completions() == 0 && l == 4) return;
  AppFlowOpenPetChoice(*m_application, *game, user);
}

i32 CAppEggForm::onMenu(const MenuEvent& event) {
  if (m_application == nullptr) return QX_ERR_GENERAL;
  if (AppFlowMenu(*this, *m_application, event) != 0) return QX_HANDLED;
  // Done also goes on to the application's handler, whose answer is the one returned.
  if (event.code == QXF_MENU_CHOSEN && event.itemId == MENU_DONE) advance();
  return m_application->onMenuCommand(event);
}

i32 CAppEggForm::onPen(const PenEvent& event) {
  // Acting on the release, not the press, means one tap makes one step.
  if (event.action == QX_PEN_UP) advance();
  return QX_NOT_HANDLED;
}

i32 CAppEggForm::onCommand(const ControlEvent&) { return QX_NOT_HANDLED; }

i32 CAppEggForm::onKey(const KeyEvent& event) { return AppEnterAsLeftSoftKey(*this, event); }

i32 CAppEggForm::onBack() { return AppChooseMenuItem(*this, MENU_STORE_AND_QUIT); }
