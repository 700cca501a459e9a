// The base of the load-progress screen shown while the application starts and shuts down: it counts
// steps and has the game's subclass draw them.
#pragma once

#include "framework/qxf_object.h"

class CQXFGraphics;

class CQXFLoadScreen : public CQXFObject {
 public:
  explicit CQXFLoadScreen(CQXFObject* parent);

  virtual void drawProgress() = 0;
  // Called once the layout table is known; the subclass takes the graphics here.
  virtual i32 open() = 0;
  virtual i32 close() = 0;

  // The application and the game add their steps to the total before they start stepping.
  void addSteps(u16 count) { m_totalSteps = static_cast<u16>(m_totalSteps + count); }
  // One step further, never past the total, then drawProgress.
  void step();
  u16 getTotalSteps() const { return m_totalSteps; }
  u16 getCurrentStep() const { return m_currentStep; }

 protected:
  CQXFGraphics* m_graphics = nullptr;

 private:
  u16 m_totalSteps = 0;
  u16 m_currentStep = 0;
};
