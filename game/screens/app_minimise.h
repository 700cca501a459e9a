// The invisible hot area at the top right of the screen whose tap ends the program.
#pragma once

#include "framework/qxf_ui_minimise.h"

// The blob whose size the area takes.

class CAppMinimise : public CQXFMinimise {
 public:
  explicit CAppMinimise(CQXFObject* parent);

  void draw() override;
  const QXRect& rect() const { return m_rect; }
};
