// The in-game screen: owns the tank (with its decorations and keypad cursor grid), steps and draws it
// while it is the active form, passes the stylus and keys on, and saves the running game together with
// the level-end screens open above it.
#pragma once

#include "framework/qxf_form.h"
#include "game/world/app_fonts.h"
#include "game/world/app_world_screens.h"

class CQXFApplication;
class CQXFControls;
class CAppApplication;
class CAppUserForm;
class CTank;

// The mode's caption in the bottom left corner, in the small font: "Aquarium 5, niv. 5" fits its
// 120 pixels on the square screen only so.
constexpr u16 APP_GAME_CAPTION_FONT = APP_FONT_SMALL;
// After the pause screen's Resume the tank stands still this long (hundredths), so that the player sees
// the tank again before hungry fish go on starving and the game-over alert can open under a tap.
constexpr u32 APP_RESUME_HOLD_TICKS = 100;

// The overlay flags: which level-end screens lie open above the game form.
enum GameOverlay : u16 {
  GAME_OVERLAY_EGG = 0x1,
  GAME_OVERLAY_BONUS = 0x10,
  GAME_OVERLAY_STATS = 0x100,
  GAME_OVERLAY_PET_CHOICE = 0x1000,
};
constexpr i32 GAME_OVERLAYS = 4;

class CAppGameForm : public CQXFForm, public CAppWorldScreens {
 public:
  CAppGameForm();
  ~CAppGameForm() override;
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  i32 loadFromResource(u16 formId, u32 parameter) override;
  i32 onAppActivate(i32 flag) override;
  i32 handleKey(u16 key, u16 data, u8 navigation) override;
  i32 onCommand(const ControlEvent& event) override;
  i32 onKey(const KeyEvent& event) override;
  i32 onPen(const PenEvent& event) override;
  i32 onEvent(const FormEvent& event) override;
  i32 onMenu(const MenuEvent& event) override;
  i32 onUpdate() override;
  i32 drawBackground() override;
  i32 drawForeground() override;
  bool coversBackground() const override;
  // Back pauses the game.
  i32 onBack() override;

  void setModeIndex(u8 index) { m_modeIndex = index; }
  u8 getModeIndex() const { return m_modeIndex; }
  u32 getEatenPets() const { return m_eatenPets; }
  i32 countSurvivingPets() const;
  void quitToTitle(bool awardStories);
  // The pause screen or the title's saved-game offer resumes the game: play waits
  // APP_RESUME_HOLD_TICKS from now.
  void holdAfterResume();
  void awardStoryUnlocks();

  u32 getGameMode() const { return m_gameMode; }
  void setGameMode(u32 mode) { m_gameMode = mode; }
  CTank* getTank() const { return m_tank; }

  // What the tank asks of the screens.
  u32 gameMode() const override { return m_gameMode; }
  void recordResult(u32 mode, i32 tank, i32 level, i32 value) override;
  void insertHighscore(i32 table, u32 score) override;
  void markPetEaten(u32 petBit) override { m_eatenPets |= petBit; }
  i32 openLevelEndScreen(u16 formId) override;
  i32 bonusRoundTotal() const override;
  i32 tapBonusRound(i16 x, i16 y, i16 width, i16 height) override;
  void showAlert(u16 titleId, u16 textId) override;
  void showGameOver(bool finalTank) override;
  void saveGameAndQuitToTitle() override;
  void openSandboxPetPanel() override;

 private:
  // The overlay flags of the level-end screens open now, remembering each one.
  u16 findOpenOverlays();
  void restartAmbientCountdown();
  bool holding() const;
  // The caption's text, made again only when what it is made from changes: most frames draw it as it was.
  const QXChar* caption();

  CQXFControls* m_controls = nullptr;
  CAppUserForm* m_userForm = nullptr;
  i16 m_ambientCountdown = 0;
  u32 m_resumedTick = 0;
  u8 m_holding = 0;
  u32 m_gameMode = 0;
  u8 m_modeIndex = 0;
  u32 m_eatenPets = 0;
  u16 m_overlayFlags = 0;
  CTank* m_tank = nullptr;
  // The level-end screens found open (writing) or pushed (reading), bonus, stats, pet choice, egg.
  CQXFForm* m_overlays[GAME_OVERLAYS] = {};
  static constexpr u16 CAPTION_CHARS = 50;
  struct CaptionKey {
    u16 stringId = 0;
    u16 language = 0;
    i32 tank = 0;
    i32 level = 0;
    bool operator==(const CaptionKey&) const = default;
  };
  CaptionKey m_captionKey;
  bool m_captionMade = false;
  QXChar m_caption[CAPTION_CHARS + 1] = {};
};

// The open in-game screen, or null.
CAppGameForm* AppFindGameForm(const CQXFApplication* application);
// A new screen that the game opens above or in place of the in-game screen, by form id: the title, the
// pause screen and the level-end screens; null when it cannot be made.
CQXFForm* AppNewScreen(CAppApplication& application, u16 formId);
