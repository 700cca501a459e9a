// The closing sequence of the adventure over the title: a congratulation, a parade in which a swimmer
// lets the figure of every pet eaten on the final tank float away, a closing text chosen by the pets
// saved, and back to the title.
#pragma once

#include "framework/qxf_form.h"
#include "game/world/app_object_anim_base.h"
#include "game/world/app_pets.h"
#include "app_form_names.h"
#include "app_text_names.h"

class CAppApplication;
class CQXFGraphics;
class CDecorationManager;

constexpr u8 APP_COMPLETE_FIGURES = PET_FINAL_TANK_PETS;
constexpr size_t APP_COMPLETE_TEXT_SIZE = 250;

enum CompletePhase : u8 {
  COMPLETE_PHASE_CONGRATULATION = 0,
  COMPLETE_PHASE_SECOND_TEXT = 1,
  COMPLETE_PHASE_PARADE = 2,
  COMPLETE_PHASE_CLOSING = 3,
};

struct CompleteFigure {
  u16 blob = 0;
  i16 x = 0;
  i32 y = 0;
  i16 alpha = 0;
};

class CAppGameCompleteForm : public CQXFForm {
 public:
  CAppGameCompleteForm();
  ~CAppGameCompleteForm() override;
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  i32 loadFromResource(u16 formId, u32 parameter) override;
  i32 onCommand(const ControlEvent& event) override;
  // Enter does what the left soft key does.
  i32 onKey(const KeyEvent& event) override;
  i32 onMenu(const MenuEvent& event) override;
  i32 onUpdate() override;
  i32 drawBackground() override;
  i32 drawForeground() override;
  // Back moves on, as Next does.
  i32 onBack() override;

  void next();
  void setPhase(u8 phase);
  void startParade();
  void startSwim(u8 flag);
  void startTurn(u8 flag);
  void updateSwimmer(i32 dt);
  void releaseNextFigure();
  void updateFigures(i32 dt);
  bool isParadeDone() const;
  i16 countSurvivingPets() const;
  static u16 figureBlobForPet(u32 petBit);

  u8 getPhase() const { return m_phase; }
  u16 getTextId() const { return m_textId; }
  i16 getPhaseTimer() const { return m_phaseTimer; }
  i16 getPetsSaved() const { return m_petsSaved; }
  u8 getFigureCount() const { return m_figureCount; }
  const QXChar* getText() const { return m_text; }

 private:
  // The current text with its placeholder filled in.
  void loadText();
  void invalidateSwimmer();
  // The parade's figures in use, each at its alpha.
  void drawFigures(CQXFGraphics& g);
  // Both swimmer animations at the swimmer's screen position.
  void placeSwimmer();
  // The current text, wrapped in the text box, at the text alpha.
  void drawCaption();

  CAppApplication* m_application = nullptr;
  CDecorationManager* m_decorations = nullptr;
  i16 m_bubbleTimer = 0;
  i16 m_releaseTimer = 0;
  u8 m_phase = COMPLETE_PHASE_CONGRATULATION;
  i16 m_phaseTimer = 0;
  i16 m_textAlpha = 0;
  u16 m_textId = TEXT_COMPLETE_CONGRATULATION;
  i16 m_textBox[4] = {};
  i32 m_swimmerX = 0;
  i32 m_swimmerY = 0;
  i32 m_swimmerVx = 0;
  i32 m_swimmerVy = 0;
  CAnimFrames m_swimmer;
  CAnimFrames m_overlay;
  u32 m_petsLeft = 0;
  CompleteFigure m_figures[APP_COMPLETE_FIGURES];
  u8 m_figureCount = 0;
  u8 m_swimmerShown = 1;
  i16 m_petsSaved = 0;
  QXChar m_text[APP_COMPLETE_TEXT_SIZE + 1] = {};
};
