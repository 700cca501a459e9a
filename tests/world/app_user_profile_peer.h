// A player's progress set directly, for tests that need a profile that playing to it would take long
// to reach (a completed game, pets unlocked, records kept) or one whose every stored byte differs.
#pragma once

#include "game/world/app_user_profile.h"

// P is deduced with its constness, so a const profile yields a const reference and a plain one a
// reference that can be assigned through. Returning auto& also keeps an array member an array, so
// sizeof on the result covers the whole of it. Values go straight into the members with no setter
// between, so a test must itself choose ones that make sense together.
struct UserProfilePeer {
  // Each of a profile, or read from a const one.
  template <typename P>
  static auto& name(P& p) { return p.m_name; }
  template <typename P>
  static auto& chosenPets(P& p) { return p.m_chosenPets; }
  template <typename P>
  static auto& unlockedPets(P& p) { return p.m_unlockedPets; }
  template <typename P>
  static auto& petStories(P& p) { return p.m_petStories; }
  template <typename P>
  static auto& alienStories(P& p) { return p.m_alienStories; }
  // The profile's countFinalTankExit raises this count, and recording a result on the final tank
  // brings it back to 0.
  template <typename P>
  static auto& finalTankExits(P& p) { return p.m_finalTankExits; }
  template <typename P>
  static auto& shells(P& p) { return p.m_shells; }
  template <typename P>
  static auto& shopStage(P& p) { return p.m_shopStage; }
  template <typename P>
  static auto& petSlots(P& p) { return p.m_petSlots; }
  // Decides how an adventure level ends (with 1, by the bonus round alone) and what the final tank
  // earns, where 7 pays no more than 5.
  template <typename P>
  static auto& completions(P& p) { return p.m_completions; }
  template <typename P>
  static auto& furthestTank(P& p) { return p.m_furthestTank; }
  template <typename P>
  static auto& furthestLevel(P& p) { return p.m_furthestLevel; }
  template <typename P>
  static auto& challengeTanks(P& p) { return p.m_challengeTanks; }
  template <typename P>
  static auto& gameMode(P& p) { return p.m_gameMode; }
  template <typename P>
  static auto& newGame(P& p) { return p.m_newGame; }
  template <typename P>
  static auto& lastTankMode2(P& p) { return p.m_lastTankMode2; }
  template <typename P>
  static auto& lastTankMode3(P& p) { return p.m_lastTankMode3; }
  template <typename P>
  static auto& recordsMode3(P& p) { return p.m_recordsMode3; }
  template <typename P>
  static auto& recordsMode2(P& p) { return p.m_recordsMode2; }
  // The record tests compare this table and its two neighbours byte by byte, which needs the array
  // itself and not a pointer to its first element.
  template <typename P>
  static auto& recordsMode1(P& p) { return p.m_recordsMode1; }
  template <typename P>
  static auto& allShopPets(P& p) { return p.m_allShopPets; }
  template <typename P>
  static auto& allStories(P& p) { return p.m_allStories; }
  template <typename P>
  static auto& sandbox(P& p) { return p.m_sandbox; }
  template <typename P>
  static auto& keypadCursor(P& p) { return p.m_keypadCursor; }
  template <typename P>
  static auto& currentTank(P& p) { return p.m_currentTank; }
  template <typename P>
  static auto& currentLevel(P& p) { return p.m_currentLevel; }
  template <typename P>
  static auto& returning(P& p) { return p.m_returning; }
  template <typename P>
  static auto& reserved(P& p) { return p.m_reserved; }
};
