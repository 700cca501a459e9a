// The tank's alien waves: the timer, the choice of the next wave, the warning, the spawning of waves and
// single aliens with their counters, music and sounds, and what follows the last alien's death.
#include <algorithm>
#include <new>

#include "framework/qxf_application.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_keygrid.h"
#include "game/world/app_object_alien_bilaterus.h"
#include "game/world/app_object_alien_seeker.h"
#include "game/world/app_object_alien_shooter.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_missile.h"
#include "game/world/app_object_tank.h"
#include "platform/qx_system.h"
#include "app_sound_names.h"

namespace {

// Has to stay above TANK_WAVE_WARNING, because only a timer that falls through 690 makes
// chooseAliens run again; from 1587 that takes about 9 seconds.
constexpr i16 CANCELLED_WAVE_TIME = 1587;
constexpr u32 PETS_ALERTED = AppPetsWith(PET_FLAG_ALERTED);
// Flags in the order waves spawn and the predictor is warned.
constexpr u32 WAVE_ORDER[] = {1, 2, 4, 8, 32, 16, 64, 128};

// Challenge mode brings several waves at once: one more for every so many waves, by tank.
i32 ChallengeDivisor(i8 tankIndex) {
  static constexpr i32 DIVISORS[TANK_COUNT] = {4, 5, 5, 6, 4};
  return DIVISORS[std::clamp<i32>(tankIndex, 0, TANK_COUNT - 1)];
}

u32 ArrivalSound(u32 type) {
  switch (type) {
    case ALIEN_GLUTTON: return SOUND_ALIEN_WARPS_IN;
    case ALIEN_LAUNCHER: return SOUND_SHOOTER_WARPS_IN;
    case ALIEN_BILATERUS: return SOUND_CRACK;
    case ALIEN_FINAL: return SOUND_BOSS_ARRIVES;
    case ALIEN_MINION: return SOUND_ALIEN_GROWL;
    default: return SOUND_ALIEN_APPEARS;
  }
}

bool Coin() { return QXRandom(2) == 0; }

}  // namespace

// Steps the countdown, choosing and announcing the next wave on the way and bringing it at the
// end. The timer stands still while an alien other than the final enemy is in the tank, so the
// 7500 of TANK_WAVE_TIME, 75 seconds, do not run during a fight. A timer found at 0 or below stays
// off until something sets it.
void CTank::updateAlienTimer(i32 dt) {
  if (m_alienTimer <= 0 || m_alienCount != alienCountOf(ALIEN_FINAL)) return;
  const i16 before = m_alienTimer;
  m_alienTimer = static_cast<i16>(m_alienTimer - dt);
  // Testing the values before and after the step makes this happen once per countdown: a step of
  // 20 from 695 to 675 passes 690, the next one from 675 does not.
  if (before >= TANK_WAVE_WARNING && m_alienTimer < TANK_WAVE_WARNING) {
    chooseAliens();
    if (m_waveFlags != 0 && (m_tankIndex != TANK_FINAL || m_waveFlags == ALIEN_FINAL)) {
      AppPlaySound(m_application, SOUND_ALIEN_WARNING, QXF_PAN_CENTRE);
      switch (m_waveFlags) {
        case 1:
        case 2: events().fire(HINT_WARNING_SWIMMER); events().fire(HINT_WARNING_TUTORIAL); break;
        case 4: events().fire(HINT_WARNING_GLUTTON); events().fire(HINT_WARNING_TUTORIAL); break;
        case 8: events().fire(HINT_WARNING_LAUNCHER); events().fire(HINT_WARNING_TUTORIAL); break;
        case 16: events().fire(HINT_WARNING_RAGER); break;
        case 32: events().fire(HINT_WARNING_THROWER); break;
        case 64: events().fire(HINT_WARNING_BILATERUS); break;
        case 128: events().fire(HINT_WARNING_FINAL); break;
        default: events().fire(HINT_WARNING_MIXED); break;
      }
    }
  }
  if (m_alienTimer > 0) return;
  // This pet calls off about half the waves; a cancelled wave does not raise m_waveCount.
  if (petCountOf(PET_CHARM) >= 1 && m_tankIndex != TANK_FINAL && QXRandom(2) == 0) {
    m_alienTimer = CANCELLED_WAVE_TIME;
    events().fire(HINT_WAVE_CANCELLED);
    notifyPets(PET_CHARM);
    AppPlaySound(m_application, SOUND_DANGER_PASSES, QXF_PAN_CENTRE);
    i32 x = 0;
    i32 y = 0;
    m_predictor.pop(x, y);
    return;
  }
  i32 repeat = 1;
  if (gameMode() == GAME_MODE_CHALLENGE) {
    // With tank 0's divisor of 4, a count of 7 gives 1 wave and 8 gives 2. The number is fixed
    // before the loop, since spawnAlienWave raises m_waveCount as it goes.
    repeat = std::clamp<i32>(static_cast<i16>(m_waveCount / ChallengeDivisor(m_tankIndex)), 1, 100);
  }
  m_alienTimer = m_tankIndex == TANK_FINAL ? TANK_FINAL_WAVE_TIME : TANK_WAVE_TIME;
  for (i32 i = 0; i < repeat; ++i) spawnAlienWave();
}

// Settles m_waveFlags, the mask of alien types in the next wave, by tank and level. The mask
// starts as the last wave's, and some branches rely on that to keep or swap it. A result of 0
// means no wave: nothing is announced, spawned or counted.
void CTank::chooseAliens() {
  const bool first = m_waveCount == 0;
  u32 flags = static_cast<u16>(m_waveFlags);
  switch (m_tankIndex) {
    case 0: {
      static constexpr u32 LEVELS[TANK_LEVELS - 1] = {0, 1, 1, 2};
      if (m_level < TANK_LEVELS - 1) {
        flags = LEVELS[std::max<i32>(m_level, 0)];
      } else {
        flags = first ? 2 : (Coin() ? 3 : 2);
      }
      break;
    }
    case 1:
      if (m_level < TANK_LEVELS - 1) {
        static constexpr u32 LEVELS[TANK_LEVELS - 1] = {1, 2, 4, 8};
        flags = LEVELS[std::max<i32>(m_level, 0)];
      } else if (first) {
        flags = Coin() ? 4 : 8;
      } else {
        // A mixed 3 first turns into 8 or 4, so the swap below deals with single types. After a 4
        // the odds are about 10% for 8, 4.5% for 3 (one in twenty of the remaining nine tenths)
        // and 85.5% for another 4.
        if (flags == 3) flags = Coin() ? 8 : 4;
        if (QXRandom(10) == 0) {
          flags = flags == 4 ? 8 : 4;
        } else if (QXRandom(20) == 0) {
          flags = 3;
        }
      }
      break;
    case 2:
      if (m_level == 0) {
        flags = 2;
      } else if (m_level == 1) {
        if (first) {
          flags = Coin() ? 4 : 8;
        } else if (QXRandom(10) == 0) {
          flags = flags == 4 ? 8 : 4;
        }
      } else if (m_level == 2) {
        flags = 16;
      } else if (m_level == 3) {
        flags = 32;
      } else {
        flags = Coin() ? 32 : 16;
      }
      break;
    case 3:
      if (m_level == 0) {
        flags = 2;
      } else if (m_level == 1) {
        flags = 64;
      } else if (m_level == 2) {
        flags = first ? 4 : (Coin() ? 18 : 4);
      } else if (m_level == 3) {
        flags = first ? 64 : (Coin() ? 40 : 64);
      } else if (first) {
        flags = 64;
      } else {
        const i32 r = QXRandom(5);
        // Two of five draws give 18, which is types 16 and 2 together, two give 40, types 32 and
        // 8, and one gives 64.
        flags = r < 2 ? 18 : r < 4 ? 40 : 64;
      }
      break;
    default: {
      static constexpr u32 FINAL_WAVES[8] = {1, 2, 4, 8, 16, 32, 64, 3};
      const i32 r = QXRandom(8);
      flags = alienCountOf(ALIEN_FINAL) <= 0 ? ALIEN_FINAL : FINAL_WAVES[r];
      break;
    }
  }
  m_waveFlags = static_cast<i16>(flags);
  // Has to walk the same order as spawnAlienWave, which takes the places back without naming a
  // type; otherwise one type could get the place chosen for another.
  for (u32 flag : WAVE_ORDER) {
    if ((flags & flag) != 0) m_predictor.warn(flag);
  }
}

void CTank::spawnAlienWave() {
  const u32 flags = static_cast<u16>(m_waveFlags);
  for (u32 flag : WAVE_ORDER) {
    if ((flags & flag) != 0) spawnAlien(flag, -1, -1);
  }
  if (flags != 0) m_waveCount = static_cast<i16>(m_waveCount + 1);
}

// Makes one alien from a single type bit; the answer is null without memory or when no class here
// takes the type. A -1 in either coordinate has the predictor supply both.
CBase* CTank::spawnAlien(u32 type, i32 x, i32 y) {
  if (type != 0 && (x == -1 || y == -1)) {
    if (!m_predictor.pop(x, y)) {
      // An empty queue: choose the point the predictor would choose for this type.
      m_predictor.warn(type);
      if (!m_predictor.pop(x, y)) x = y = 0;
    }
  }
  CAlien* alien = nullptr;
  if ((type & ALIEN_SEEKERS) != 0) {
    auto* seeker = new (std::nothrow) CAlienSeeker(this);
    if (seeker != nullptr) seeker->initType(type, x, y);
    alien = seeker;
  } else if ((type & ALIEN_SHOOTERS) != 0) {
    auto* shooter = new (std::nothrow) CAlienShooter(this);
    if (shooter != nullptr) shooter->initType(type, x, y);
    alien = shooter;
  } else if (type == ALIEN_BILATERUS) {
    auto* bilaterus = new (std::nothrow) CAlienBilaterus(this);
    if (bilaterus != nullptr) bilaterus->initBones(type, x, y);
    alien = bilaterus;
  }
  // The alien is set up before adopt counts it, so an m_alienCount of 1 here means it is the first
  // one in, and the pets are told then.
  if (alien != nullptr && adopt(alien) != nullptr) {
    if (m_alienCount == 1) notifyPets(PETS_ALERTED);
    CQXFAudioManager* audio = m_application->getAudio();
    audio->changeMusic(TANK_ALIEN_MUSIC, false);
    AppPlaySound(m_application, ArrivalSound(type), AppPanFromPosition(m_application, x), 0, APP_SOUND_VOLUME_LOUD);
    m_keyGrid->setAutoFeed(0);
  } else {
    // adopt has already deleted an alien it could not add, so the pointer must not reach the
    // caller.
    alien = nullptr;
  }
  m_penRepeat = 0;
  return alien;
}

// Expects m_alienCount to be lowered already and acts only at 0. Clearing the pen repeat keeps a
// pen held for shooting from going straight on to feeding.
void CTank::onAlienGone() {
  if (m_alienCount != 0) return;
  notifyPets(PETS_ALERTED);
  if (petCountOf(PET_GUPPY_SHELTER) >= 1) releaseProtectedGuppies(-1);
  if (gameMode() == GAME_MODE_CHALLENGE && m_waveCount % ChallengeDivisor(m_tankIndex) == 0) {
    events().fire(HINT_CHALLENGE_GROUP_GONE);
  }
  m_penRepeatTimer = TANK_PEN_REPEAT_TIME;
  m_penRepeat = 0;
}

CBase* CTank::spawnMissile(u32 type, i32 x, i32 y, i32 linkId, u8 facingRight) {
  auto* missile = new (std::nothrow) CMissile(this);
  if (missile == nullptr) return nullptr;
  missile->init(type, x, y, facingRight);
  missile->setLinkId(linkId);
  return adopt(missile);
}
