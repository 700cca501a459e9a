// What the carnivore, the ultravore and the beetlemuncher share: a swimming fish that drops a coin of its
// kind on a timer, drops the next one at once when startled, and saves the interval and the timer after
// the fish's own record.
#pragma once

#include "game/world/app_object_fish.h"

class CCoinDropper : public CFish {
 public:
  explicit CCoinDropper(CQXFObject* owner);
  CCoinDropper();

  void reset() override;
  void startle(i32 direction) override;

  i16 getDropInterval() const { return m_dropInterval; }
  i16 getDropTimer() const { return m_dropTimer; }

 protected:
  // The kind's own values: creature kind, least starting hunger (500 more at most), least drop interval
  // and its random range.
  void initKind(u32 kind, u8 dropIn, i16 hunger, i16 interval, u32 intervalRange);
  // One frame: the swimmer's steps, the starving event (0 for none), then the coin of the kind.
  void step(u32 coinKind, i32 starvingEvent);
  void showState(i32 state, i32 firstAnim);
  // The fish's record, then the interval and the timer; a failure of these is reported under the
  // source file's name.
  i32 serialiseDrops(CQXFStateStream& stream, const char* source);

  i16 m_dropInterval = 0;
  i16 m_dropTimer = 0;
};
