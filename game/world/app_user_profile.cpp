/*
 * Keeps the rules by which a player's progress changes and moves that progress to and from a state
 * stream. One type list drives the stream in both directions and also yields the stored size, so
 * the two cannot drift apart. The progress rules lean on each other: the completion count switches
 * pets from being earned by levels to being bought in the shop, and the story masks feed a stored
 * flag that is worked out again at each unlock. In the records a zero means that nothing was
 * recorded yet.
 */
#include "game/world/app_user_profile.h"

#include "base/qx_status.h"
#include "framework/qxf_error.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_utils.h"
#include "game/world/app_input_text.h"
#include "game/world/app_pets.h"

namespace {

// Each round clears the lowest set bit, so the loop runs once per pet. The mask with PET_ALL
// leaves out bit 24, the fourth slot, which shares the unlocked mask but is no pet.
i32 CountPetBits(u32 mask) {
  i32 count = 0;
  for (u32 bits = mask & PET_ALL; bits != 0; bits &= bits - 1) ++count;
  return count;
}

bool ValidPlace(i32 tank, i32 level) { return tank >= 0 && tank < TANK_COUNT && level >= 0 && level < TANK_LEVELS; }

}  // namespace

// The stored profile's fields in their order, the one list that its reader and writer follow and that
// its size is summed from. Each field goes with count 1 and version 1; a number as wide as it is held,
// the name as wide characters, the reserved bytes raw. The game mode is stored as its low 16 bits and
// taken into the profile only once every field was read; the records of modes 3 and 2 go in pairs by
// tank, those of mode 1 a tank's row at a time.
struct UserProfileRecord {
  using S = CQXFStateStream;
  // What one run over the fields shares. The mode travels here as a 16-bit copy, because the
  // profile holds it in 32 bits.
  struct Pass {
    S& stream;
    UserProfile& profile;
    u16 mode;
  };

  // Picks the stream call by the field's width at compile time, so changing a member's type also
  // changes the stored layout and size.
  template <typename T>
  static i32 number(S& stream, T* value) {
    if constexpr (sizeof(T) == 1) return S::serialiseInt8(stream, value, 1, 1);
    else if constexpr (sizeof(T) == 2) return S::serialiseInt16(stream, value, 1, 1);
    else return S::serialiseInt32(stream, value, 1, 1);
  }

  template <auto Member>
  struct Number {
    static constexpr u32 size = sizeof(UserProfile{}.*Member);
    static i32 serialise(Pass& pass) { return number(pass.stream, &(pass.profile.*Member)); }
  };
  struct Mode {
    static constexpr u32 size = sizeof(u16);
    static i32 serialise(Pass& pass) { return number(pass.stream, &pass.mode); }
  };
  struct Name {
    static constexpr u32 size = sizeof UserProfile::m_name;
    static i32 serialise(Pass& pass) { return S::serialiseWideChars(pass.stream, APP_USER_NAME_SIZE, pass.profile.m_name, 1); }
  };
  struct TimedRecords {
    static constexpr u32 size = sizeof UserProfile::m_recordsMode3 + sizeof UserProfile::m_recordsMode2;
    static i32 serialise(Pass& pass) {
      i32 status = QX_OK;
      // Each tank's mode 3 record is directly followed by its mode 2 record; two separate loops
      // would give another layout and misread stored profiles.
      for (i32 tank = 0; tank < TANK_COUNT && status == QX_OK; ++tank) {
        status = number(pass.stream, &pass.profile.m_recordsMode3[tank]);
        if (status == QX_OK) status = number(pass.stream, &pass.profile.m_recordsMode2[tank]);
      }
      return status;
    }
  };
  struct AdventureRecords {
    static constexpr u32 size = sizeof UserProfile::m_recordsMode1;
    static i32 serialise(Pass& pass) {
      i32 status = QX_OK;
      for (i32 tank = 0; tank < TANK_COUNT && status == QX_OK; ++tank) {
        status = S::serialiseInt32(pass.stream, pass.profile.m_recordsMode1[tank], TANK_LEVELS, 1);
      }
      return status;
    }
  };
  struct Reserved {
    static constexpr u32 size = sizeof UserProfile::m_reserved;
    static i32 serialise(Pass& pass) { return S::serialiseBytes(pass.stream, size, pass.profile.m_reserved, 1); }
  };

  // The order of the type arguments is the stored order, so moving, adding or removing one changes
  // the format.
  template <typename... Fields>
  struct List {
    static constexpr u32 size = (Fields::size + ...);
    // The first failing field's status.
    static i32 serialise(Pass& pass) {
      // The fold runs left to right and skips every field after a failure. When reading, the
      // fields before the failing one have already been overwritten in the profile.
      i32 status = QX_OK;
      ((status = status == QX_OK ? Fields::serialise(pass) : status), ...);
      return status;
    }
  };
  using P = UserProfile;
  using Fields =
      List<Number<&P::m_unlockedPets>, Number<&P::m_petStories>, Number<&P::m_alienStories>, Number<&P::m_chosenPets>,
           Number<&P::m_shopStage>, Mode, Number<&P::m_completions>, Number<&P::m_furthestTank>,
           Number<&P::m_furthestLevel>, Number<&P::m_challengeTanks>, Number<&P::m_lastTankMode2>,
           Number<&P::m_lastTankMode3>, Number<&P::m_shells>, Number<&P::m_newGame>, Name, Number<&P::m_petSlots>,
           Number<&P::m_keypadCursor>, Number<&P::m_allShopPets>, Number<&P::m_allStories>, Number<&P::m_sandbox>,
           Number<&P::m_returning>, Number<&P::m_finalTankExits>, Number<&P::m_currentTank>,
           Number<&P::m_currentLevel>, TimedRecords, AdventureRecords, Reserved>;

  static i32 serialise(const CQXFObject& reporter, S& stream, UserProfile& profile) {
    Pass pass{stream, profile, static_cast<u16>(profile.m_gameMode)};
    if (const i32 status = Fields::serialise(pass); status != QX_OK) return QXFReport(reporter, status);
    // Only reading changes the profile here; a write leaves the mode and the cursor option as they
    // are.
    if (stream.mode == QXF_STREAM_READ_DB || stream.mode == QXF_STREAM_READ_MEMORY) {
      profile.m_gameMode = pass.mode;
      // A profile made on a device with a stylus may have the cursor off: without one it is the only way.
      if (!AppHasStylus()) profile.m_keypadCursor = 1;
    }
    return QX_OK;
  }
};

// The sum of the field sizes, not sizeof(UserProfile): padding is not counted, and the game mode
// counts 2 bytes instead of 4.
const u32 APP_USER_PROFILE_SIZE = UserProfileRecord::Fields::size;

i32 UserProfileSerialise(const CQXFObject& reporter, CQXFStateStream& stream, UserProfile& profile) {
  return UserProfileRecord::serialise(reporter, stream, profile);
}

// The fourth slot arrives as an ordinary bit and stays in the unlocked mask, but it also raises
// the number of slots.
void UserProfile::unlockPet(u32 bit) {
  m_unlockedPets |= bit;
  if (bit & APP_PET_FOURTH_SLOT) m_petSlots = APP_PET_SLOTS_MAX;
}

i32 UserProfile::countUnlockedPets() const { return CountPetBits(m_unlockedPets); }

// A chosen bit counts only while its pet is also unlocked.
i32 UserProfile::countChosenPets() const { return CountPetBits(m_unlockedPets & m_chosenPets); }

void UserProfile::setPetChosen(u32 mask, bool flag) {
  if (flag) m_chosenPets |= mask;
  else m_chosenPets &= ~mask;
}

// Before the last two tanks the pets follow the levels bit by bit: tank 0, level 2 gives 1 << 2,
// PET_RAMMER. The tank before the final one starts at 0x8000, PET_BOUNCER, and its last level
// earns nothing. An invalid place also answers 0.
u32 UserProfile::getLevelPetBit(i32 tank, i32 level) const {
  if (m_completions != 0 || !ValidPlace(tank, level)) return 0;
  if (tank < TANK_FINAL - 1) return 1u << (TANK_LEVELS * tank + level);
  if (tank == TANK_FINAL - 1) return level == TANK_LEVELS - 1 ? 0 : 0x8000u << level;
  return PET_PRESTO;
}

// Stages 0 to 3 give the bits 0x100000 to 0x800000, from PET_PELLET_EATER to PET_ARM; stage 4
// gives the fourth slot, and from 5 on there is nothing left to sell.
u32 UserProfile::getShopPetBit(i32 stage) const {
  if (m_completions == 0 || stage < 0 || stage >= APP_LAST_SHOP_STAGE) return 0;
  return stage == APP_LAST_SHOP_STAGE - 1 ? APP_PET_FOURTH_SLOT : 0x100000u << stage;
}

void UserProfile::setCurrentLevel(i32 tank, i32 level) {
  m_currentTank = static_cast<u8>(tank);
  m_currentLevel = static_cast<u8>(level);
  // Tank and level are compared as one running number, so the first level of a tank lies beyond
  // the last level of the tank before. Going back to an earlier level leaves the furthest place
  // alone.
  if (tank * TANK_LEVELS + level > m_furthestTank * TANK_LEVELS + m_furthestLevel) {
    m_furthestTank = static_cast<i8>(tank);
    m_furthestLevel = static_cast<i8>(level);
  }
}

void UserProfile::getFurthestLevel(i32* tank, i32* level) const {
  if (tank) *tank = m_furthestTank;
  if (level) *level = m_furthestLevel;
}

void UserProfile::raiseChallengeTanks(i16 n) {
  if (n > m_challengeTanks) m_challengeTanks = n;
}

// From the first completion on, getLevelPetBit answers no pet and getShopPetBit begins to offer
// its items. The furthest place returns to the start, while the current one stays.
void UserProfile::completeGame() {
  ++m_completions;
  m_furthestTank = 0;
  m_furthestLevel = 0;
}

// Answers whether the whole set of stories is now unlocked, not whether this one was new.
bool UserProfile::unlockPetStory(u32 mask) {
  m_petStories |= mask;
  m_allStories = hasAllStories() ? 1 : 0;
  return m_allStories != 0;
}

bool UserProfile::unlockAlienStory(u32 mask) {
  m_alienStories |= mask;
  m_allStories = hasAllStories() ? 1 : 0;
  return m_allStories != 0;
}

bool UserProfile::hasAllStories() const {
  return m_petStories == PET_ALL && m_alienStories == APP_ALIEN_STORIES_ALL;
}

// An exact match: once the ALIEN_FINAL story is unlocked too, this is false again.
bool UserProfile::hasAllStoriesButBoss() const {
  return m_petStories == PET_ALL && m_alienStories == (APP_ALIEN_STORIES_ALL & ~ALIEN_FINAL);
}

void UserProfile::countFinalTankExit() {
  // Stops at 20; a final tank result in adventure mode sets the count back to 0.
  if (m_finalTankExits < 20) ++m_finalTankExits;
}

std::optional<i16> UserProfile::recordResult(u32 mode, i32 tank, i32 level, i32 value) {
  // The level must be valid in every mode, even in the two whose records are kept by tank alone.
  if (!ValidPlace(tank, level)) return std::nullopt;
  switch (mode) {
    case GAME_MODE_ADVENTURE: {
      i32& stored = m_recordsMode1[tank][level];
      if (tank == TANK_FINAL) {
        // The pets saved on the final tank: more is better.
        m_finalTankExits = 0;
        if (stored != 0 && stored >= value) return std::nullopt;
        stored = value;
        return static_cast<i16>(value);
      }
      // A first result is always taken, later ones only when lower; a tie keeps the old record and
      // answers nothing.
      if (stored != 0 && stored <= value) return std::nullopt;
      stored = value;
      // The record stays in hundredths, the answer is in whole seconds: 12345 is stored and 123
      // answered.
      return static_cast<i16>(value / 100);
    }
    case GAME_MODE_TIME_TRIAL:
      if (m_recordsMode2[tank] == 0 || m_recordsMode2[tank] < value) m_recordsMode2[tank] = value;
      return std::nullopt;
    case GAME_MODE_CHALLENGE:
      if (m_recordsMode3[tank] == 0 || m_recordsMode3[tank] > value) m_recordsMode3[tank] = value;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

i32 UserProfile::getRecord(u32 mode, i32 tank, i32 level) const {
  // Outside adventure mode the level is ignored. A bad place or mode answers -1, which differs
  // from the 0 of an empty record.
  if (!ValidPlace(tank, mode == GAME_MODE_ADVENTURE ? level : 0)) return -1;
  switch (mode) {
    case GAME_MODE_ADVENTURE:
      return m_recordsMode1[tank][level];
    case GAME_MODE_TIME_TRIAL:
      return m_recordsMode2[tank];
    case GAME_MODE_CHALLENGE:
      return m_recordsMode3[tank];
    default:
      return -1;
  }
}

void UserProfile::clearRecords() {
  for (i32 tank = 0; tank < TANK_COUNT; ++tank) {
    m_recordsMode2[tank] = 0;
    m_recordsMode3[tank] = 0;
    for (i32 level = 0; level < TANK_LEVELS; ++level) m_recordsMode1[tank][level] = 0;
  }
}

void UserProfile::setName(const QXChar* name) { QXFStrCopy(m_name, APP_USER_NAME_SIZE, name); }

// Any mode other than the challenge is kept as mode 2's tank.
void UserProfile::setLastTank(u32 mode, u8 tank) {
  if (mode == GAME_MODE_CHALLENGE) m_lastTankMode3 = tank;
  else m_lastTankMode2 = tank;
}

void UserProfile::advanceShopStage() {
  m_shopStage = static_cast<u8>(m_shopStage + 1);
  // Buying the item of stage 4 brings the count to 5, which sets both flags.
  if (m_shopStage < APP_LAST_SHOP_STAGE) return;
  m_allShopPets = 1;
  m_sandbox = 1;
}

bool UserProfile::standsFor(const QXString& player) {
  // Ends the name before it is read as a string, as damaged data may lack the terminator; this is
  // why the method is not const.
  m_name[APP_USER_NAME_SIZE - 1] = 0;
  QXString name(m_name), wanted(player);
  QXFStrUpper(name.data());
  QXFStrUpper(wanted.data());
  return name == wanted && (m_petSlots == APP_PET_SLOTS || m_petSlots == APP_PET_SLOTS_MAX) &&
         m_shopStage <= APP_LAST_SHOP_STAGE && m_furthestTank >= 0 && m_furthestTank < TANK_COUNT &&
         m_furthestLevel >= 0 && m_furthestLevel < TANK_LEVELS;
}
