// The progress bar shown while the application starts and shuts down: background picture 12 with a
// frame and a bar from sprite sheet 138, drawn straight to the display after every step.
#pragma once

#include "framework/qxf_ui_load_screen.h"

constexpr u16 APP_LOAD_SCREEN_PLANE = 12;

class CAppLoadScreen : public CQXFLoadScreen {
 public:
  explicit CAppLoadScreen(CQXFObject* parent);

  void drawProgress() override;
  i32 open() override;
  i32 close() override;

  bool isOpen() const { return m_graphics != nullptr; }
  // How much of the bar shows, 0 to 100.
  u8 percent() const;
};
