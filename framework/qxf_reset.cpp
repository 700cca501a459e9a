/*
 * Restores the entry state, the layout table and the dirty grid's whole-frame switch, then
 * optionally the layers below.
 */
#include "framework/qxf_reset.h"

#include "framework/qxf_application.h"
#include "framework/qxf_entry.h"
#include "framework/qxf_graphics_grid.h"
#include "host/host_reset.h"
#include "platform/qx_reset.h"

void QXFReset() {
  QXResetEntry();
  LayoutTable = {};
  CQXFDirtyGrid::setEveryFrameWhole(false);
}

void QXFResetAll() {
  QXFReset();
  QXReset();
  HostReset();
}
