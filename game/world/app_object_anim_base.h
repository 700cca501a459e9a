// Sprite animation: a short list of blobs shown one after another with a frame time and a loop mode,
// drawn mirrored or not and with an alpha. Rows of the animation table give most animations their
// frames; a few callers add frames by hand. Animations are value members of their owners and are saved
// inside their owners' records.
#pragma once

#include "framework/qxf_object.h"
#include "platform/qx_blob.h"
#include "game/world/app_anim_table.h"

class CQXFApplication;

constexpr i16 ANIM_TYPE_ID = 4099;
constexpr i8 ANIM_MAX_FRAMES = 15;
// A negative frame value draws blob -value; this drawing flag mirrors it.
constexpr u16 ANIM_MIRROR_FLAG = 4096;

enum AnimState : u32 {
  ANIM_IDLE = 0,
  ANIM_PLAYING = 1,
  ANIM_FINISHED = 2,
};

class CAnimBase : public CQXFObject {
 public:
  explicit CAnimBase(CQXFObject* owner);
  CAnimBase();
  ~CAnimBase() override;

  i32 serialise(CQXFStateStream& stream) override;

  // 1 when the shown frame changed.
  virtual i32 update(CQXFApplication& application) = 0;
  virtual void draw(CQXFApplication& application, i16 x, i16 y) = 0;
  virtual void invalidate(CQXFApplication& application, i16 x, i16 y) = 0;
  virtual i16 getWidth(CQXFApplication& application) = 0;
  virtual i16 getHeight(CQXFApplication& application) = 0;
  virtual void reset();
  virtual bool isFinished();
  virtual void finish();

  void play() { m_state = ANIM_PLAYING; }
  void stop() { m_state = ANIM_IDLE; }
  u32 getState() const { return m_state; }

 protected:
  u32 m_state = ANIM_IDLE;
};

class CAnimFrames final : public CAnimBase {
 public:
  explicit CAnimFrames(CQXFObject* owner);
  CAnimFrames();
  ~CAnimFrames() override;
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  i32 update(CQXFApplication& application) override;
  void draw(CQXFApplication& application, i16 x, i16 y) override;
  void invalidate(CQXFApplication& application, i16 x, i16 y) override;
  i16 getWidth(CQXFApplication& application) override;
  i16 getHeight(CQXFApplication& application) override;
  void reset() override;
  bool isFinished() override;
  void finish() override;

  // Loads a row of the animation table and plays it; a row outside the table leaves it reset.
  void setAnim(i32 number);
  void addFrame(i16 blob);
  void setLoopMode(u32 mode) { m_loopMode = mode; }
  void setFrameTime(i16 time);

  i16 getFrame(i32 index) const { return m_frames[index]; }
  i8 getFrameIndex() const { return m_frameIndex; }
  void setFrameIndex(i8 index);
  i8 getFrameCount() const { return m_frameCount; }
  i16 getCountdown() const { return m_countdown; }
  i16 getFrameTime() const { return m_frameTime; }
  u32 getLoopMode() const { return m_loopMode; }
  bool isForward() const { return m_forward != 0; }
  i16 getAlpha() const { return m_alpha; }
  void setAlpha(i16 alpha) { m_alpha = alpha; }
  bool isMirrored() const { return m_mirror != 0; }
  void setMirror(u8 flag) { m_mirror = flag; }
  u32 getAnimNumber() const { return m_animNumber; }
  // The current frame's blob without its sign, or QX_NONE without frames.
  u16 currentBlob() const;
  // The current frame's width and height in one look-up; 0 x 0 without frames or graphics.
  QXBlobSize size(const CQXFApplication& application) const;

 private:
  i16 m_frames[ANIM_MAX_FRAMES] = {};
  i8 m_frameIndex = 0;
  i8 m_frameCount = 0;
  i16 m_countdown = 0;
  i16 m_frameTime = 0;
  u32 m_loopMode = ANIM_ONCE;
  u8 m_forward = 1;
  i16 m_alpha = 255;
  u8 m_mirror = 0;
  u32 m_animNumber = 0;
};
