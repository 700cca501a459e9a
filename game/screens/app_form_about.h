// The about box opened from the menu: the game's name, version and years, and a message with the
// build details of the game and of the platform layer.
#pragma once

#include "framework/qxf_form.h"

class CAppAboutForm : public CQXFForm {
 public:
  i32 onCommand(const ControlEvent& event) override;
  i32 onEvent(const FormEvent& event) override;
  // Back closes the box.
  i32 onBack() override;
  void showBuildInfo();
};

// The game's build date as the compiler writes it ("Mmm dd yyyy", an English month) and time
// ("hh:mm:ss").
const QXChar* AppBuildDate();
const QXChar* AppBuildTime();
// A date written "Mmm dd yyyy" in digits as the language orders them: German 19.12.2026; Spanish,
// French and Italian 19/12/2026; any other 2026-12-19. A text of another form is copied unchanged.
void AppFormatDate(const QXChar* compilerDate, u16 language, QXChar* out, size_t capacity);
