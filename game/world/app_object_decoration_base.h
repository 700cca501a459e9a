// A short-lived picture with no part in the game's rules, owned and stepped by a decoration manager.
#pragma once

#include "framework/qxf_object.h"

class CQXFApplication;

constexpr i16 DECORATION_TYPE_ID = 4105;

class CDecorationBase : public CQXFObject {
 public:
  CDecorationBase();
  explicit CDecorationBase(CQXFObject* owner);

  virtual void draw() = 0;
  virtual void update() = 0;
  // The place it shows now joins the dirty region.
  virtual void invalidate() = 0;
  virtual void reset();

  // Caches the application from the parent chain.
  void attach();
  bool isDead() const { return m_dead != 0; }

 protected:
  CQXFApplication* m_application = nullptr;
  u8 m_dead = 0;
};
