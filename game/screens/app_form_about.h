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

// The game's build date ("Mmm dd yyyy") and time ("hh:mm:ss").
const QXChar* AppBuildDate();
const QXChar* AppBuildTime();
