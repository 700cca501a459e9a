// The egg reward between adventure levels: an egg shakes, cracks and shows the prize with its name and
// description under a burst of sparkles; dismissing it unlocks the level's pet and moves the game on.
#pragma once

#include "framework/qxf_form.h"
#include "game/world/app_object_anim_base.h"
#include "app_sprite_set_names.h"

class CAppApplication;
class CAppUserForm;
class CDecorationManager;

constexpr u16 APP_EGG_PLANE = 7;
constexpr size_t APP_EGG_TEXT_SIZE = 100;
// The eggs: the first playthrough's, then one for each of the shop stages 0 to APP_EGG_STAGES - 1 (a
// later stage shows stage 0's). Each is drawn from two blob sets; the stats screen shows the first.
constexpr i32 APP_EGG_STAGES = 4;
constexpr i32 APP_EGGS = 1 + APP_EGG_STAGES;
constexpr u16 APP_EGG_BLOB_SETS[APP_EGGS][2] = {
    {SPRITE_SET_EGG, SPRITE_SET_EGG_SPARKLES},
    {SPRITE_SET_EGG_STAGE0, SPRITE_SET_EGG_STAGE0_SPARKLES},
    {SPRITE_SET_EGG_STAGE1, SPRITE_SET_EGG_STAGE1_SPARKLES},
    {SPRITE_SET_EGG_STAGE2, SPRITE_SET_EGG_STAGE2_SPARKLES},
    {SPRITE_SET_EGG_STAGE3, SPRITE_SET_EGG_STAGE3_SPARKLES},
};
// The player's egg, an index into the eggs; the first playthrough's without a player.
i32 AppEggOf(const CAppUserForm* user);

enum EggPhase : u32 {
  EGG_PHASE_CLOSED = 0,
  EGG_PHASE_OPENING = 1,
  EGG_PHASE_PRIZE = 2,
};

class CAppEggForm : public CQXFForm {
 public:
  CAppEggForm();
  ~CAppEggForm() override;

  i32 serialise(CQXFStateStream& stream) override;
  i32 loadFromResource(u16 formId, u32 parameter) override;
  i32 onCommand(const ControlEvent& event) override;
  // Enter does what the left soft key does.
  i32 onKey(const KeyEvent& event) override;
  i32 onPen(const PenEvent& event) override;
  i32 onEvent(const FormEvent& event) override;
  i32 onMenu(const MenuEvent& event) override;
  i32 onUpdate() override;
  i32 drawBackground() override;
  i32 drawForeground() override;
  // Back puts the game aside and goes to the title, as Save does.
  i32 onBack() override;

  void setPhase(u32 phase);
  void advance();
  void setupPrize();
  void sparkleBurst();
  void continueAfterReward();
  i32 loadGraphics();
  void unloadGraphics();

  u32 getPhase() const { return m_phase; }
  i16 getPhaseTimer() const { return m_phaseTimer; }
  u16 getNameId() const { return m_nameId; }
  CDecorationManager* getDecorations() const { return m_decorations; }

 private:
  // The prize's texts and picture; the sound only for a prize revealed now, not for one restored.
  void showPrize(bool withSound);
  void invalidateEggBox();

  CAppUserForm* m_userForm = nullptr;
  CAppApplication* m_application = nullptr;
  u32 m_phase = EGG_PHASE_CLOSED;
  i16 m_phaseTimer = 0;
  i16 m_shakeTimer = 0;
  CAnimFrames m_animation;
  i32 m_shakeX = 0;
  i32 m_shakeY = 0;
  QXChar m_text[APP_EGG_TEXT_SIZE + 1] = {};
  i16 m_spacing = 0;
  i16 m_nameHeight = 0;
  i16 m_descriptionHeight = 0;
  i16 m_reserved = 0;
  u16 m_nameId = 0xFFFF;
  u16 m_descriptionId = 0xFFFF;
  u16 m_sparkleBlob = 0;
  CDecorationManager* m_decorations = nullptr;
};
