// The help: 16 pages, one form each, with an animated picture, a wrapped text and the page number;
// turning a page closes the form and opens the neighbouring one. The blue gradient with rising
// bubbles behind it is shared with the high-score display and the stories.
#pragma once

#include "game/world/app_fonts.h"
#include "game/screens/app_form_shoulder.h"
#include "game/world/app_object_anim_base.h"
#include "app_text_names.h"

class CAppApplication;
class CDecorationManager;

constexpr u16 APP_HELP_PAGES = 16;
// Page n's text is string APP_HELP_FIRST_TEXT + n, drawn in APP_HELP_TEXT_FONT.
constexpr u16 APP_HELP_FIRST_TEXT = TEXT_FIRST_HELP_PAGE;
constexpr u16 APP_HELP_TEXT_FONT = APP_FONT_MAIN;

// The blue gradient over the screen, then the decorations.
void AppDrawBlueBackground(CQXFForm& form, CDecorationManager* decorations);
// Counts the bubble countdown down by dt and, when it runs out, sends bubbles up the bubble strip
// (or, given rows for swimmers, one time in four a background swimmer crossing within them instead).
void AppRiseBubbles(CDecorationManager& decorations, i16& countdown, i32 dt, const QXRect* swimmerRows);

class CAppHelpForm : public CAppShoulderForm {
 public:
  CAppHelpForm();
  ~CAppHelpForm() override;

  i32 loadFromResource(u16 formId, u32 page) override;
  i32 onCommand(const ControlEvent& event) override;
  i32 onUpdate() override;
  i32 drawBackground() override;
  i32 drawForeground() override;
  // Back closes the help.
  i32 onBack() override;

  i16 page() const { return m_page; }
  // Where a page's text is wrapped, below the picture and inside the panel (screen coordinates of
  // the current layout table).
  static QXRect textBox();
  // The string a page shows to this player: the pages that tell how to play are worded for the
  // device and the keypad cursor.
  static u16 pageText(i16 page, bool keypadCursor);

 private:
  void turnTo(i32 page, u16 button);

  CAppApplication* m_application = nullptr;
  i16 m_page = 0;
  CAnimFrames m_picture;
  i16 m_bubbleCountdown = 0;
  CDecorationManager* m_decorations = nullptr;
};
