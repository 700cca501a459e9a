/*
 * Samples the tick counter on each update and keeps the difference from the previous sample.
 * Construction and reset take the current tick as the starting point, so the first delta covers
 * only the time since then.
 */
#include "framework/qxf_ui_metrics.h"

#include "platform/qx_system.h"

CQXFMetrics::CQXFMetrics(CQXFObject* parent) : CQXFObject(parent) {
  setType(QXF_TYPE_METRICS, this);
  reset();
}

void CQXFMetrics::update() {
  const u32 t = QXGetTicks();
  m_frameDelta = t - m_lastTick;
  m_lastTick = t;
  // Counts second boundaries crossed, not elapsed time: ticks 199 then 200 give 1, while 200 then
  // 299 give 0.
  const u32 s = t / 100;
  m_secondsDelta = s - m_lastSecond;
  m_lastSecond = s;
}

u32 CQXFMetrics::now() const { return QXGetTicks(); }

u32 CQXFMetrics::nowSeconds() const { return QXGetTicks() / 100; }

void CQXFMetrics::reset() {
  resetCentiseconds();
  resetSeconds();
}

void CQXFMetrics::resetCentiseconds() {
  m_lastTick = QXGetTicks();
  m_frameDelta = 0;
}

void CQXFMetrics::resetSeconds() {
  m_lastSecond = QXGetTicks() / 100;
  m_secondsDelta = 0;
}
