/*
 * Counts steps up to the total and still redraws once it is reached.
 */
#include "framework/qxf_ui_load_screen.h"

CQXFLoadScreen::CQXFLoadScreen(CQXFObject* parent) : CQXFObject(parent) {}

void CQXFLoadScreen::step() {
  if (m_currentStep < m_totalSteps) ++m_currentStep;
  drawProgress();
}
