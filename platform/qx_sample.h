// One loaded sound effect: its decoded data and the resource it was made from, held until the sample
// is deleted because a WAVE sample plays straight out of the resource's data.
#pragma once

#include "audio/au_sample_data.h"

class QXResource;

constexpr u32 QX_TYPE_WAVE = QXFourCC("WAVE");
constexpr u32 QX_TYPE_QPCM = QXFourCC("qPCM");

class QXSample {
 public:
  QXSample() = default;
  virtual ~QXSample();
  QXSample(const QXSample&) = delete;
  QXSample& operator=(const QXSample&) = delete;

  // The "WAVE" resource of that id, else the "qPCM" one. 0, -5 when neither exists, -1 when the
  // resource has no data or no sample can be made of it.
  i32 load(u16 soundId);

  QXSampleData* data() { return &data_; }

 private:
  void dropResource();

  QXSampleData data_;
  QXResource* resource_ = nullptr;
};
