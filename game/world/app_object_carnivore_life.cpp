/*
 * Holds the frame and start steps that several kinds of fish share, as free functions over CFish.
 * A frame begins with a snapshot of speed, state and hunger level, against which the later steps
 * detect changes. They write the wanted state into a variable of the caller, and
 * AppFishSwimmerStep calls setAnimState only if it differs from what the fish already shows. High
 * hunger values mean a well-fed fish, and the value falls towards starvation.
 */
#include "game/world/app_object_carnivore_life.h"

#include <new>

#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_decoration_sparkle.h"
#include "platform/qx_system.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_anim_names.h"

namespace {

constexpr i16 WALKER_LEAST_HUNGER = 2250;

i16 FrameDelta(CFish& fish) { return static_cast<i16>(fish.application()->getClock()->gameFrameDelta()); }

}  // namespace

i16 AppFishThreshold(const FishThresholds& thresholds, i32 level) {
  return level >= 0 && level < FISH_HUNGER_LEVELS ? thresholds[level] : 0;
}

i32 AppFishHungerState(const FishThresholds& thresholds, i16 hunger) {
  for (i32 level = FISH_HUNGER_LEVELS - 1; level >= 0; --level) {
    if (hunger <= thresholds[level]) return level;
  }
  return FISH_HUNGER_LEVELS - 1;
}

FishStep AppFishBeginStep(CFish& fish) {
  // The level is taken before the hunger is lowered, which lets AppFishHungerStep notice the frame
  // in which a level is crossed.
  const FishStep step = {fish.getVx(), fish.getState(), fish.getHungerState(), FrameDelta(fish)};
  if (fish.tank()->alienCount() < 1 && !fish.isStarving()) fish.setHunger(static_cast<i16>(fish.getHunger() - step.dt));
  return step;
}

i32 AppFishHungerStep(CFish& fish, const FishStep& step, u32& state, bool fadeAnywhere, i32 starvingEvent) {
  const i32 level = fish.getHungerState();
  if (level == 4 && step.level != 4) {
    state = FISH_STATE_HUNGRY_SWIM;
    // The wait is only ever shortened: with a seek interval of 20, a timer of 90 becomes 20 and
    // one of 5 stays.
    if (fish.getBehaviourTimer() > fish.getSeekInterval()) fish.setBehaviourTimer(fish.getSeekInterval());
  }
  if (level == 5) {
    if (step.level != 5) {
      fish.die(true);
      // Takes over the state that dying left, so the caller does not show another one over it.
      state = fish.getState();
    }
    if (starvingEvent != 0) fish.tank()->fireEvent(starvingEvent);
    if (fadeAnywhere || fish.screenY() + fish.getHeight() >= LayoutTable[LAYOUT_FADE_LINE]) {
      // Alpha falls by the frame time: from 255 with frames of 5 the fish is marked for removal
      // after 51 of them.
      i16 alpha = static_cast<i16>(fish.getAlpha() - step.dt);
      if (alpha <= 0) {
        alpha = 0;
        fish.setRemove(1);
      }
      fish.setAlpha(alpha);
      fish.body().setAlpha(alpha);
      fish.invalidate(-1, -1);
    }
  }
  return level;
}

void AppFishSwimState(CFish& fish, const FishStep& step, i32 level, bool turns, u32& state) {
  const bool hungry = level >= 4;
  if (fish.body().isFinished()) state = hungry ? FISH_STATE_HUNGRY_SWIM : FISH_STATE_SWIM;
  // Checked after the finished animation, so a turn replaces the return to swimming. A speed of 0
  // counts as either side.
  if (turns && ((step.vx <= 0 && fish.getVx() > 0) || (step.vx >= 0 && fish.getVx() < 0))) {
    state = hungry ? FISH_STATE_HUNGRY_TURN : FISH_STATE_TURN;
  }
}

i32 AppFishSwimmerStep(CFish& fish, FishStep& step, i32 starvingEvent) {
  step = AppFishBeginStep(fish);
  u32 state = fish.getState();
  const i32 level = AppFishHungerStep(fish, step, state, false, starvingEvent);
  // Read after the hunger step, which may have killed the fish, so that only a change made while
  // thinking is picked up below.
  const u32 shown = fish.getState();
  // The qualified call runs the base motion only; a virtual call would enter the kind's own
  // update, which can lead back here.
  fish.CFish::update();
  fish.think();
  // What eating showed while thinking stands.
  if (fish.getState() != shown) state = fish.getState();
  AppFishSwimState(fish, step, level, true, state);
  // Dying and eating have shown their states already (a breeder's second death sound with it).
  if (state != fish.getState()) fish.setAnimState(static_cast<i32>(state));
  return level;
}

i16 AppFishFrameTime(CFish& fish, i32 state) {
  if (state == FISH_STATE_TURN) return 6;
  if (state == FISH_STATE_HUNGRY_TURN) return 1;
  if (state == FISH_STATE_DEAD) return 18;
  return FISH_FRAME_TIME[fish.getSpeedClass()];
}

bool AppFishCoinDue(CFish& fish, i16& timer, i16 interval, i16 dt, i32 level) {
  if (fish.tank()->alienCount() > 0 || level == 5) return false;
  // The timer is held, not cleared, during attacks and starvation. With an interval of 375 a coin
  // is due at 376, and the excess is dropped.
  timer = static_cast<i16>(timer + dt);
  if (timer <= interval) return false;
  timer = 0;
  return true;
}

i16 AppFishFeed(CFish& fish, CBase& target, u32 sound) {
  i16 value = 0;
  i32 capLevel = 0;
  i16 growth = 0;
  target.getEatValue(value, capLevel, growth);
  CQXFApplication* application = fish.application();
  AppPlaySound(application, sound, AppPanFromPosition(application, fish.getX()));
  // Summed in 32 bits so that it cannot overflow before the cap: 3000 plus 1000 with a cap of 3250
  // gives 3250.
  const i32 fed = fish.getHunger() + value;
  const i16 cap = fish.getHungerThreshold(capLevel);
  fish.setHunger(static_cast<i16>(fed > cap ? cap : fed));
  fish.noteHungerSign();
  // The target is only redrawn here; the caller must still mark it for removal.
  target.invalidate(-1, -1);
  return growth;
}

void AppFishChomp(CFish& fish, CBase& target) {
  CQXFApplication* application = fish.application();
  CDecorationManager* decorations = AppGameDecorations(fish.tank());
  if (decorations == nullptr) return;
  auto* chomp = new (std::nothrow) CDecorationSparkle(decorations);
  if (chomp == nullptr) return;
  CQXFGraphics* graphics = application->getGraphics();
  // Centres the chomp on the target: a width of 60 against 40 gives 10 pixels, and a smaller
  // target gives a negative offset.
  const i16 dx = static_cast<i16>((target.getWidth() - graphics->blobWidth(BLOB_CHOMP)) / 2);
  const i16 dy = static_cast<i16>((target.getHeight() - graphics->blobHeight(BLOB_CHOMP)) / 2);
  chomp->attach();
  chomp->setAnim(ANIM_CHOMP, 10, target.getX() + application->toWorldX(dx), target.getY() + application->toWorldY(dy),
                 0);
  decorations->add(chomp);
}

i32 AppFishCentreX(CFish& fish) { return fish.getX() + fish.application()->toWorldX(fish.getWidth() / 2); }

i32 AppFishCentreY(CFish& fish) { return fish.getY() + fish.application()->toWorldY(fish.getHeight() / 2); }

void AppFishShowAnim(CFish& fish, i32 animation, i16 frameTime) {
  CAnimFrames& body = fish.body();
  body.setAnim(animation);
  body.setFrameTime(frameTime);
  // The mirror is fixed from the speed at this moment, so a fish that reverses needs a new call to
  // face the other way.
  body.setMirror(fish.getVx() > 0 ? 1 : 0);
  body.play();
  body.invalidate(*fish.application(), fish.screenX(), fish.screenY());
}

i16 AppFishScreenX(CFish& fish, i32 x) { return fish.application()->toScreenX(x); }

i16 AppFishScreenY(CFish& fish, i32 y) { return fish.application()->toScreenY(y); }

bool AppFishRecordInRange(CFish& fish) {
  // The speed class indexes FISH_FRAME_TIME and FISH_SPEED, so a bad one from a record would read
  // outside them.
  return fish.getState() >= FISH_STATE_SWIM && fish.getState() <= FISH_STATE_DEAD && fish.getSpeedClass() >= 0 &&
         fish.getSpeedClass() < FISH_SPEED_CLASSES;
}

void AppFishInitKind(CFish& fish, u32 kind, u8 dropIn, i16 hunger) {
  fish.initFish(kind, dropIn);
  fish.setLayer(1);
  fish.setAlpha(255);
  fish.setSpeedClass(CFish::randomSpeedClass());
  fish.setHunger(static_cast<i16>(hunger + QXRandom(500)));
}

void AppFishSettle(CFish& fish) {
  // Speed class and, for the breeder, stage must be set before this, because the state's animation
  // is looked up from them.
  fish.setAnimState(FISH_STATE_SWIM);
  fish.pickRandomMove();
  fish.placeRandomly();
}

void AppFishInitWalker(CFish& fish, u32 kind, u8 dropIn) {
  AppFishInitKind(fish, kind, dropIn, WALKER_LEAST_HUNGER);
  const i32 speed = FISH_SPEED[fish.getSpeedClass()];
  fish.setVelocity(QXRandom(2) == 0 ? speed : -speed, fish.getVy());
  AppFishSettle(fish);
  // Uses the vertical speed as it stands after settling, so a speed set while placing the fish is
  // kept as the target.
  if (dropIn != 0) fish.setTargetVelocity(fish.getTargetVx(), fish.getVy());
}
