/*
 * Adds growth and births to the shared frame of a swimming fish. update leaves hunger, motion and
 * thinking to AppFishSwimmerStep, then counts m_breedTimer down and spawns a guppy when it drops
 * below zero. eat feeds the fish and collects growth, which moves m_stage from 1 to 2 and then to
 * 4. The stage selects both the animations and the breeding interval, so a change of stage also
 * has to reload the timer.
 */
#include "game/world/app_object_breeder.h"

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_state_stream.h"
#include "game/world/app_object_carnivore_life.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_hud_button.h"
#include "platform/qx_system.h"
#include "app_sound_names.h"
#include "app_anim_names.h"

namespace {

constexpr i16 MEDIUM_BREED_INTERVAL = 2250;
// A hunger of 1000 is level 3: it is above the 750 of level 4 but not above 1250.
constexpr FishThresholds HUNGER_THRESHOLD = {3500, 2500, 2000, 1250, 750, 0};

// The first animation (swim) of each stage; the others follow in state order.
i32 FirstAnim(i32 stage) {
  // An unlisted stage such as 3 gives -1, which makes setAnimState show nothing and serialise
  // reject the record.
  switch (stage) {
    case 1: return ANIM_BREEDER_SMALL_SWIM;
    case 2: return ANIM_BREEDER_MEDIUM_SWIM;
    case 4: return ANIM_BREEDER_LARGE_SWIM;
    default: return -1;
  }
}

}  // namespace

CBreeder::CBreeder(CQXFObject* owner) : CFish(owner) { setName("objbreed"); }

CBreeder::CBreeder() = default;

CQXFObject* CBreeder::createInstance() { return new (std::nothrow) CBreeder(); }

void CBreeder::reset() {
  CFish::reset();
  m_stage = 1;
  m_breedTimer = 0;
  m_growth = 0;
  m_growthThreshold = 0;
}

void CBreeder::init(i32 stage, u8 dropIn) {
  initFish(CREATURE_BREEDER, dropIn);
  m_layer = 1;
  m_alpha = 255;
  m_stage = stage;
  m_growthThreshold = static_cast<i8>(4 + QXRandom(3));
  m_speedClass = randomSpeedClass();
  m_hunger = static_cast<i16>(1000 + QXRandom(500));
  // The stage must be set by now, as the interval depends on it. Stage 1 gets -1, which does no
  // harm because update returns before it reads the timer.
  m_breedTimer = getBreedInterval();
  AppFishSettle(*this);
}

i16 CBreeder::getBreedInterval() {
  if (m_stage == 2) return MEDIUM_BREED_INTERVAL;
  if (m_stage == 4) return static_cast<i16>(1250 + QXRandom(500));
  return -1;
}

i16 CBreeder::getHungerThreshold(i32 level) { return AppFishThreshold(HUNGER_THRESHOLD, level); }

i32 CBreeder::getHungerState() { return AppFishHungerState(HUNGER_THRESHOLD, m_hunger); }

void CBreeder::update() {
  FishStep frame{};
  const i32 level = AppFishSwimmerStep(*this, frame, 0);
  // These cases pause the timer rather than reset it, so the countdown resumes where it stopped.
  if (m_stage == 1 || m_tank->alienCount() > 0 || level == 5) return;
  m_breedTimer = static_cast<i16>(m_breedTimer - frame.dt);
  // A timer of exactly 0 waits one more frame. The reload drops any overshoot.
  if (m_breedTimer >= 0) return;
  m_breedTimer = getBreedInterval();
  m_tank->spawnGuppy(1, 0, AppFishCentreX(*this), AppFishCentreY(*this));
  AppPlaySound(m_application, SOUND_BIRTH, AppPanFromPosition(m_application, m_x));
}

void CBreeder::setAnimState(i32 state) {
  const i16 frameTime = AppFishFrameTime(*this, state);
  m_state = static_cast<u32>(state);
  if (state < 1 || state > 6) return;
  if (state == FISH_STATE_DEAD && m_tank->alienCount() < 1) {
    AppPlaySound(m_application, SOUND_DEATH, AppPanFromPosition(m_application, m_x));
  }
  const i32 first = FirstAnim(m_stage);
  if (first < 0) return;
  // The animations of a stage must lie in state order, since state 1 shows the first and state 6
  // the fifth after it.
  AppFishShowAnim(*this, first + state - 1, frameTime);
}

CBase* CBreeder::findTarget(i32 x, i32 y) {
  if (wantsShelter() && m_tank->petCountOf(PET_LEADER) > 0) {
    return m_tank->findObject(OBJECT_CREATURE, CREATURE_PET, 0, PET_LEADER, 0, 0, 0, 0, -1, -1);
  }
  return m_tank->findObject(OBJECT_FOOD, 0, 0, 0, 0, FOOD_QUALITY_1 | FOOD_QUALITY_2 | FOOD_QUALITY_3, 0, 0,
                            AppFishScreenX(*this, x), AppFishScreenY(*this, y));
}

void CBreeder::eat(CBase* target) {
  // findTarget can answer the leader pet as a shelter, and that must not be eaten.
  if (target->getCategory() == OBJECT_CREATURE) return;
  const i16 growth = AppFishFeed(*this, *target, SOUND_EAT);
  target->setRemove(1);
  m_speedClass = randomSpeedClass();
  if (m_stage == 1 || m_stage == 2) {
    m_growth = static_cast<i8>(m_growth + growth);
    // Growth beyond the threshold is lost: with a threshold of 5, a growth of 4 plus 2 reaches the
    // next stage and starts again from 0.
    if (m_growth >= m_growthThreshold) {
      if (m_stage == 1) {
        m_stage = 2;
        m_tank->fireEvent(HINT_GUPPY_MEDIUM);
      } else {
        m_stage = 4;
        // The bar has no button of this kind, so nothing shows; kept as the shop's rule has it.
        m_tank->showHudButtonKind(HUD_RANDOM_PET);
      }
      m_breedTimer = getBreedInterval();
      m_growth = 0;
    }
  }
  // Comes after the stage change, so a fish that has just grown shows the eating animation of its
  // new stage.
  setAnimState(FISH_STATE_EAT);
}

void CBreeder::startle(i32) {}

i32 CBreeder::serialise(CQXFStateStream& stream) {
  if (AppStreamReads(stream)) CBreeder::reset();
  CFish::serialise(stream);
  AppFieldRecord record(stream, *this, "app_object_breeder");
  record.field(m_stage).field(m_growth).field(m_growthThreshold).field(m_reserved).field(m_breedTimer);
  if (record.reading() && (!AppFishRecordInRange(*this) || FirstAnim(m_stage) < 0)) {
    record.fail(__LINE__, QX_ERR_RECORD);
  }
  return record.status();
}

CBase* CTank::spawnBreeder(i32 stage, u8 dropIn) { return AppSpawnFish<CBreeder>(*this, stage, dropIn); }
