// The end of a level: the result goes into the profile and the high-score tables and the level-end
// screens open; they read the earnings and move the tank on to the next level.
#include "framework/qxf_form_handler.h"
#include "framework/qxf_error.h"
#include "framework/qxf_highscores.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_bonus.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_preferences.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_tank.h"

namespace {

constexpr i32 CHALLENGE_EARNINGS[4] = {2000, 5000, 10000, 20000};

// Pushes a new level-end screen; a screen that cannot be made is refused and reported.
i32 PushScreen(const CTank& tank, u16 formId) {
  CAppApplication& application = *tank.application();
  const i32 status = application.formHandler()->pushForm(formId, AppNewScreen(application, formId), 0);
  return status < 0 ? QXFReport(tank, status) : status;
}

}  // namespace

void CTank::endLevel() {
  // A level ends once: the clock's test and the egg purchase reach here again while the tank stands
  // emptied under its level-end screens, or under none when their push failed.
  if (levelEnded != 0 || m_application == nullptr || m_gameForm == nullptr || userForm() == nullptr) return;
  levelEnded = 1;

  QXChar name[APP_NAME_SIZE] = {};
  if (CAppPreferences* preferences = m_application->preferences()) {
    preferences->getUserName(preferences->getCurrentUser(), name);
  }
  if (CDecorationManager* decorations = m_gameForm->getDecorations()) decorations->clear();
  clearObjects();

  CQXFHighscores* highscores = m_application->highscores();
  switch (gameMode()) {
    case TANK_MODE_ADVENTURE:
      if (tankIndex < TANK_FINAL) userForm()->recordResult(TANK_MODE_ADVENTURE, tankIndex, level, elapsedTime);
      if (gamesCompleted() != 0) {
        PushScreen(*this, APP_FORM_BONUS);
      } else if (level == 4 && tankIndex != 3) {
        if (PushScreen(*this, APP_FORM_BONUS) >= 0) PushScreen(*this, APP_FORM_EGG);
      } else {
        PushScreen(*this, APP_FORM_EGG);
      }
      break;
    case TANK_MODE_TIME_TRIAL: {
      const i32 money = cash().getValue();
      if (highscores != nullptr) highscores->insertScore(tankIndex, static_cast<u32>(money), name, 0);
      userForm()->recordResult(TANK_MODE_TIME_TRIAL, tankIndex, 0, money);
      PushScreen(*this, APP_FORM_STATS);
      break;
    }
    case TANK_MODE_CHALLENGE:
      if (highscores != nullptr) highscores->insertScore(tankIndex + 4, static_cast<u32>(elapsedTime), name, 0);
      userForm()->recordResult(TANK_MODE_CHALLENGE, tankIndex, 0, elapsedTime);
      PushScreen(*this, APP_FORM_STATS);
      break;
    default:
      break;
  }
}

i32 CTank::getEarnings() {
  switch (gameMode()) {
    case TANK_MODE_ADVENTURE:
      if (tankIndex == TANK_FINAL) {
        const i32 earned = gamesCompleted() * 5000;
        return earned > 25000 ? 25000 : earned;
      }
      return AppBonusRoundTotal(m_application);
    case TANK_MODE_TIME_TRIAL:
      return (cash().getValue() / 100) * 5;
    case TANK_MODE_CHALLENGE:
      return tankIndex >= 0 && tankIndex < 4 ? CHALLENGE_EARNINGS[tankIndex] : 0;
    default:
      return 0;
  }
}

void CTank::saveProgress() {
  if (gameMode() == TANK_MODE_ADVENTURE && userForm() != nullptr) userForm()->setCurrentLevel(tankIndex, level);
}

void CTank::advanceLevel() {
  if (gameMode() != TANK_MODE_ADVENTURE) return;
  ++level;
  if (level >= TANK_LEVELS) {
    level = 0;
    ++tankIndex;
  }
  if (userForm() != nullptr) userForm()->setCurrentLevel(tankIndex, level);
}
