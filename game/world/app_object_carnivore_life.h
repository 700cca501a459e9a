// The frame steps the fish kinds beyond the guppy share: hunger that falls while the tank is at peace,
// the hunt that starts when hunger turns to 4, the death and fade of a starving fish, the swim and turn
// states, the coin timer, and being fed by what is eaten.
#pragma once

#include <new>

#include "game/world/app_object_fish.h"
#include "game/world/app_object_tank.h"

constexpr i32 FISH_HUNGER_LEVELS = 6;
using FishThresholds = i16[FISH_HUNGER_LEVELS];

// What a frame of a fish starts from.
struct FishStep {
  i32 vx;
  u32 state;
  i32 level;
  i16 dt;
};

i16 AppFishThreshold(const FishThresholds& thresholds, i32 level);
// The first level from 5 down whose threshold the hunger does not exceed; 5 when there is none.
i32 AppFishHungerState(const FishThresholds& thresholds, i16 hunger);

// Remembers the fish's motion, state and hunger state, then lowers its hunger unless aliens are in the
// tank or it is starving already.
FishStep AppFishBeginStep(CFish& fish);
// The hunger state after the step: turning 4 starts the hunt at once (state 4), turning 5 kills with
// sound; a dead fish then fades, at once or once its bottom edge reaches the floor line, and fires the
// kind's starving event (0 for none) in each such frame.
i32 AppFishHungerStep(CFish& fish, const FishStep& step, u32& state, bool fadeAnywhere, i32 starvingEvent);
// A finished animation returns to swimming; a reversal of the horizontal speed turns (swimmers only).
void AppFishSwimState(CFish& fish, const FishStep& step, i32 level, bool turns, u32& state);
// Steps 1 to 7 of a free swimmer's frame (hunger, motion, thinking, swim and turn states); answers the
// hunger state.
i32 AppFishSwimmerStep(CFish& fish, FishStep& step, i32 starvingEvent);
// Frame time of a state by the speed class, with the turns' and the death's own.
i16 AppFishFrameTime(CFish& fish, i32 state);
// Adds the frame time to the coin timer outside attacks and starvation; true when a coin is due.
bool AppFishCoinDue(CFish& fish, i16& timer, i16 interval, i16 dt, i32 level);
// Hunger rises by the target's eat value, capped at the threshold of its cap level; the target goes.
// Answers the target's growth value.
i16 AppFishFeed(CFish& fish, CBase& target, u32 sound);
// The chomp where the eaten target was.
void AppFishChomp(CFish& fish, CBase& target);
// Where a coin leaves the fish: its centre, or its top centre.
i32 AppFishCentreX(CFish& fish);
i32 AppFishCentreY(CFish& fish);
// The animation of a state on the body: frame time, mirrored when moving right, played, redrawn.
void AppFishShowAnim(CFish& fish, i32 animation, i16 frameTime);
// The search point of findTarget, in screen pixels.
i16 AppFishScreenX(CFish& fish, i32 x);
i16 AppFishScreenY(CFish& fish, i32 y);
// True when a record's fish fields hold a state and speed class the fish can show.
bool AppFishRecordInRange(CFish& fish);

// The start every kind but the breeder shares: layer 1, fully drawn, a random speed class and the
// kind's least starting hunger plus up to 499.
void AppFishInitKind(CFish& fish, u32 kind, u8 dropIn, i16 hunger);
// The swimming state shown, a first move and a place (the top, when dropping in).
void AppFishSettle(CFish& fish);
// The floor walkers: walking left or right at the speed of their class, and a drop-in that keeps its
// fast fall until the floor.
void AppFishInitWalker(CFish& fish, u32 kind, u8 dropIn);

// A new fish of the tank, initialised with the arguments and adopted; null when it cannot be made.
template <typename T, typename... Args>
CBase* AppSpawnFish(CTank& tank, Args... args) {
  auto* fish = new (std::nothrow) T(&tank);
  if (fish == nullptr) return nullptr;
  fish->init(args...);
  return tank.adopt(fish);
}
