// What the game world asks of the screens around it: the mode it plays, the records and high scores,
// the level-end screens and the alerts. The world's own objects (the tank, its decorations and key
// grid, the player's profile) are never handed back through it. The in-game screen answers; the world
// sees no screen of its own beyond this.
#pragma once

#include "base/qx_types.h"
#include "app_form_names.h"

// The in-game screen's form (APP_FORM_GAME) and the level-end screens the world opens when a level
// ends (APP_FORM_EGG, APP_FORM_BONUS, APP_FORM_STATS) are named in their descriptions.
// The high-score tables: the time-trial scores first (higher is better), the challenge times from this
// table on (lower is better).
constexpr i32 APP_FIRST_TIME_TABLE = 4;

class CAppWorldScreens {
 public:
  virtual u32 gameMode() const = 0;

  // Records a result in the profile and offers a new record to the best-record table.
  virtual void recordResult(u32 mode, i32 tank, i32 level, i32 value) = 0;
  // Enters the score under the current player's name in a high-score table (APP_FIRST_TIME_TABLE).
  virtual void insertHighscore(i32 table, u32 score) = 0;
  // A pet that the final tank's enemy or its missiles took.
  virtual void markPetEaten(u32 petBit) = 0;

  // Opens a level-end screen above the game (APP_FORM_BONUS, APP_FORM_EGG, APP_FORM_STATS); the push's
  // status.
  virtual i32 openLevelEndScreen(u16 formId) = 0;
  // What the bonus round open above the game has collected.
  virtual i32 bonusRoundTotal() const = 0;
  // Taps the bonus round open above the game with a keypad cell (its centre and size); QX_NOT_HANDLED
  // when none is open.
  virtual i32 tapBonusRound(i16 x, i16 y, i16 width, i16 height) = 0;
  virtual void showAlert(u16 titleId, u16 textId) = 0;
  // The game-over question; in the final tank with its own text.
  virtual void showGameOver(bool finalTank) = 0;
  virtual void saveGameAndQuitToTitle() = 0;
  virtual void openSandboxPetPanel() = 0;

 protected:
  ~CAppWorldScreens() = default;
};
