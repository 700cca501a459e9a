// The form's saved state: its gadgets' states, its menu id and parameter, then either the fields of
// its serialise slot or a block of its own.
#include "framework/qxf_error.h"
#include "framework/qxf_form.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_state_stream.h"
#include "base/qx_status.h"

u32 CQXFForm::getSaveSize() {
  CQXFStateStream counter;
  counter.mode = QXF_STREAM_COUNT;
  counter.version = QXF_STREAM_VERSION;
  u16 menuId = m_menuId;
  i32 param = static_cast<i32>(parameter);
  CQXFStateStream::serialiseInt16(counter, &menuId, 1, 1);
  CQXFStateStream::serialiseInt32(counter, &param, 1, 1);
  if (gadgetHandler) gadgetHandler->serialise(counter);
  const u32 custom = customStateSize();
  if (custom == 0) serialise(counter);
  return counter.position + custom;
}

i32 CQXFForm::saveState(CQXFStateStream& stream, CQXFDatabase* database) {
  u16 menuId = menuHandler ? menuHandler->getRootMenuId() : QX_NONE;
  i32 param = static_cast<i32>(parameter);
  i32 status = QX_OK;
  if (gadgetHandler) status = gadgetHandler->serialise(stream);
  if (status >= 0) status = CQXFStateStream::serialiseInt16(stream, &menuId, 1, 1);
  if (status >= 0) status = CQXFStateStream::serialiseInt32(stream, &param, 1, 1);
  if (status >= 0) {
    const u32 custom = customStateSize();
    status = custom ? saveCustomState(stream.size, stream.position, database, stream.data) : serialise(stream);
  }
  return status < 0 ? QXFReport(*this, status) : QX_OK;
}

i32 CQXFForm::restoreState(CQXFStateStream& stream, CQXFDatabase* database) {
  i32 status = QX_ERR_GENERAL;
  u16 menuId = QX_NONE;
  while (status == QX_ERR_GENERAL && stream.version > 0) {
    stream.savedPosition = stream.position;
    status = gadgetHandler ? gadgetHandler->serialise(stream) : QX_OK;
    if (status == QX_OK) {
      status = CQXFStateStream::serialiseInt16(stream, &menuId, 1, 1);
      m_menuId = menuId;
    }
    i32 param = static_cast<i32>(parameter);
    if (status == QX_OK) {
      status = CQXFStateStream::serialiseInt32(stream, &param, 1, 1);
      parameter = static_cast<u32>(param);
    }
    u32 custom = 0;
    if (status == QX_OK) {
      custom = customStateSize();
      status = custom ? restoreCustomState(stream.size, stream.position, database, stream.data) : serialise(stream);
    }
    // A version is right only when it read the record to its end; one that stops short read the
    // fields at the wrong places, and the next older version gets its turn.
    if (status == QX_OK && stream.position + custom != stream.size) status = QX_ERR_GENERAL;
    if (status != QX_OK) {
      stream.position = stream.savedPosition;
      --stream.version;
    }
  }
  if (status == QX_OK) {
    if (menuId != QX_NONE) setMenuId(menuId);
    if (m_autoHeight) fitToGadgets();
  }
  return status;
}
