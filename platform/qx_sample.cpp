/*
 * Loads a sound from whichever of two resource types has it, and keeps that resource held for as
 * long as the decoded data may read from it.
 */
#include "platform/qx_sample.h"

#include "base/qx_status.h"
#include "platform/qx_resource.h"

QXSample::~QXSample() {
  // The data goes first because it may still point into the resource.
  data_.release();
  dropResource();
}

void QXSample::dropResource() {
  QXDisposeResource(resource_);
  resource_ = nullptr;
}

i32 QXSample::load(u16 soundId) {
  CQXResourceManager& resources = QXGetResourceManager();
  QXSampleData::Kind kind = QXSampleData::kPcm;
  resource_ = resources.findResource(QX_TYPE_WAVE, soundId, 0);
  if (!resource_) {
    kind = QXSampleData::kAdpcm;
    resource_ = resources.findResource(QX_TYPE_QPCM, soundId, 0);
  }
  if (!resource_) return QX_ERR_NOT_FOUND;
  const u8* bytes = static_cast<const u8*>(resource_->getData());
  if (!bytes || data_.init(bytes, resource_->getSize(), kind) != QX_OK) {
    dropResource();
    return QX_ERR_GENERAL;
  }
  return QX_OK;
}
