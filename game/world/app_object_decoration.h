// The owned list of decorations that a screen steps and draws each frame, with the spawners of bubbles,
// debris, effects, background swimmers and rising scores.
#pragma once

#include <vector>

#include "game/world/app_object_decoration_base.h"

class CTank;

constexpr i16 DECORATION_MANAGER_TYPE_ID = 4106;

class CDecorationManager : public CQXFObject {
 public:
  CDecorationManager();
  explicit CDecorationManager(CQXFObject* owner);
  ~CDecorationManager() override;

  void clear();
  // Takes ownership; a null decoration is ignored.
  void add(CDecorationBase* decoration);
  void update();
  void draw();
  u32 count() const { return static_cast<u32>(m_decorations.size()); }

  // Screen units, except the float score's world units.
  void addBubbleBurst(i16 x, i16 y, i16 width, i16 height, i16 fade, i16 count);
  void addRisingBubble(i16 x, i16 y, i16 fade);
  void addEffect(i32 animation, i16 x, i16 y, i16 startDelay);
  void addDebrisBurst(i16 x, i16 y, i16 width, i16 height, i16 count, i16 fadeDuration);
  // A fish crossing the screen between the rows top and bottom (its bob moves it a pixel or so),
  // wholly inside them where the fish fits.
  void addAmbientSwimmer(i16 top, i16 bottom);
  void addFloatScore(i32 x, i32 y, i32 value);

 private:
  CQXFApplication* m_application = nullptr;
  // In the order they were added; an array, so that a walk loads the next decoration without waiting for
  // a list link.
  std::vector<CDecorationBase*> m_decorations;
};

// The decorations of the tank, or null without one.
CDecorationManager* AppGameDecorations(const CTank* tank);
// 1 to 3 effect particles over the box (screen units) when the in-game screen shows the tank: coins and
// pellets.
void AppBurstEffects(const CTank* tank, i16 x, i16 y, i16 width, i16 height);
