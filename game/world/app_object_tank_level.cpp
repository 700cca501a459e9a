// The end of a level: the result goes into the profile and the high-score tables and the level-end
// screens open; they read the earnings and move the tank on to the next level.
#include <iterator>

#include "game/world/app_object_decoration.h"
#include "game/world/app_object_tank.h"
#include "game/world/app_user_profile.h"
#include "game/world/app_world_screens.h"

namespace {

constexpr i32 CHALLENGE_EARNINGS[] = {2000, 5000, 10000, 20000};

}  // namespace

void CTank::endLevel() {
  // A level ends once: the clock's test and the egg purchase reach here again while the tank stands
  // emptied under its level-end screens, or under none when their push failed.
  if (m_levelEnded != 0 || m_application == nullptr || m_screens == nullptr || profile() == nullptr) return;
  m_levelEnded = 1;

  m_decorations->clear();
  clearObjects();

  switch (gameMode()) {
    case GAME_MODE_ADVENTURE:
      if (m_tankIndex < TANK_FINAL) m_screens->recordResult(GAME_MODE_ADVENTURE, m_tankIndex, m_level, m_elapsedTime);
      if (gamesCompleted() != 0) {
        m_screens->openLevelEndScreen(APP_FORM_BONUS);
      } else if (m_level == TANK_LEVELS - 1 && m_tankIndex != TANK_FINAL - 1) {
        if (m_screens->openLevelEndScreen(APP_FORM_BONUS) >= 0) m_screens->openLevelEndScreen(APP_FORM_EGG);
      } else {
        m_screens->openLevelEndScreen(APP_FORM_EGG);
      }
      break;
    case GAME_MODE_TIME_TRIAL: {
      const i32 money = cash().getValue();
      m_screens->insertHighscore(m_tankIndex, static_cast<u32>(money));
      m_screens->recordResult(GAME_MODE_TIME_TRIAL, m_tankIndex, 0, money);
      m_screens->openLevelEndScreen(APP_FORM_STATS);
      break;
    }
    case GAME_MODE_CHALLENGE:
      m_screens->insertHighscore(m_tankIndex + APP_FIRST_TIME_TABLE, static_cast<u32>(m_elapsedTime));
      m_screens->recordResult(GAME_MODE_CHALLENGE, m_tankIndex, 0, m_elapsedTime);
      m_screens->openLevelEndScreen(APP_FORM_STATS);
      break;
    default:
      break;
  }
}

i32 CTank::getEarnings() {
  switch (gameMode()) {
    case GAME_MODE_ADVENTURE:
      if (m_tankIndex == TANK_FINAL) {
        const i32 earned = gamesCompleted() * 5000;
        return earned > 25000 ? 25000 : earned;
      }
      return m_screens != nullptr ? m_screens->bonusRoundTotal() : 0;
    case GAME_MODE_TIME_TRIAL:
      return (cash().getValue() / 100) * 5;
    case GAME_MODE_CHALLENGE:
      return m_tankIndex >= 0 && m_tankIndex < static_cast<i32>(std::size(CHALLENGE_EARNINGS))
                 ? CHALLENGE_EARNINGS[m_tankIndex]
                 : 0;
    default:
      return 0;
  }
}

void CTank::saveProgress() {
  if (gameMode() != GAME_MODE_ADVENTURE) return;
  if (UserProfile* user = profile()) user->setCurrentLevel(m_tankIndex, m_level);
}

void CTank::advanceLevel() {
  if (gameMode() != GAME_MODE_ADVENTURE) return;
  ++m_level;
  if (m_level >= TANK_LEVELS) {
    m_level = 0;
    ++m_tankIndex;
  }
  if (UserProfile* user = profile()) user->setCurrentLevel(m_tankIndex, m_level);
}
