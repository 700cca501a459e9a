// The alien predictor: the points where the next aliens will warp in, oldest first, with a target icon
// at each while the tank holds the pet that shows them.
#pragma once

#include "framework/qxf_object.h"

class CQXFApplication;

constexpr i16 PREDICTOR_TYPE_ID = 4115;
constexpr i16 PREDICTOR_POINTS = 2;
constexpr i16 PREDICTOR_FRAME_TIME = 9;

class CAlienPredictor : public CQXFObject {
 public:
  CAlienPredictor();
  ~CAlienPredictor() override;

  i32 serialise(CQXFStateStream& stream) override;

  void reset();
  // Queues the point where an alien of the type will appear; a full queue drops it.
  void warn(u32 type);
  // Takes the oldest point; false when none was given out.
  bool pop(i32& x, i32& y);
  void update();
  void draw();
  void invalidate();

  i16 getCount() const { return m_count; }
  i32 getX(i32 index) const { return m_x[index]; }
  i32 getY(i32 index) const { return m_y[index]; }

 private:
  CQXFApplication* m_application = nullptr;
  i32 m_x[PREDICTOR_POINTS] = {};
  i32 m_y[PREDICTOR_POINTS] = {};
  i16 m_count = 0;
  i8 m_frame = 0;
  i16 m_frameTimer = PREDICTOR_FRAME_TIME;
};
