// The base of the three alien classes: an alien swims and seeks with the fish machinery and adds its
// type, health with a health bar, the warp-in sequence, hit and eat cool-downs and death with a fade.
#pragma once

#include "game/world/app_alien_types.h"
#include "game/world/app_object_fish.h"

enum AlienWarpPhase : i32 {
  ALIEN_ACTIVE = 0,
  ALIEN_WARP_OPENING = 1,
  ALIEN_WARP_REVEAL = 2,
  ALIEN_WARP_CLOSING = 3,
};

constexpr i16 ALIEN_HIT_COOLDOWN = 25;
constexpr i16 ALIEN_EAT_COOLDOWN = 250;
constexpr i32 ALIEN_PUSH = 1536;

class CAlien : public CFish {
 public:
  explicit CAlien(CQXFObject* owner);
  CAlien();
  ~CAlien() override;

  i32 serialise(CQXFStateStream& stream) override;
  void draw(i32 layer) override;
  void update() override;
  void reset() override;
  void invalidateBox(const Box& picture) override;
  bool isInRedrawArea(const Box& picture) override;
  void die(bool withSound) override;
  i16 getHungerThreshold(i32 level) override;
  i32 getHungerState() override;
  u32 getKindValue() override { return m_alienType; }

  virtual void takeDamage(i32 amount) = 0;
  virtual void kill();

  void init(u32 type, i32 x, i32 y);

  u32 getAlienType() const { return m_alienType; }
  i16 getHealth() const { return m_health; }
  i16 getMaxHealth() const { return m_maxHealth; }
  void setHitCooldown(i16 cooldown) { m_hitCooldown = cooldown; }
  i32 getWarpPhase() const { return m_warpPhase; }
  bool isAlive() const { return m_hunger > 0; }

 protected:
  // Whether a tap in this layer pass reaches a living, fully arrived alien's box.
  bool tapReaches(i32 layer, const TapRect& rect);
  // Pushes the alien away from the tap's centre; the vertical push is left out for walkers.
  void pushAway(const TapRect& rect, bool vertical);
  // The damage of one tap at the tank's weapon level.
  i32 tapDamage() const;
  // Health lost, redrawn in the bar of an alien that may not move this frame.
  void loseHealth(i32 amount);
  // Draws the health bar under a box at screen x, y of width w and height h.
  void drawHealthBar(i16 x, i16 y, i16 w, i16 h);
  // The remembered velocity turned sign since the last update.
  bool turned() const;
  // Sinks a coin of the alien kind from the alien's centre, except in the final tank.
  void dropCoin();
  i16 frameDelta() const;

  u32 m_alienType = 0;
  i16 m_health = 0;
  i16 m_maxHealth = 0;
  i16 m_hitCooldown = 0;
  i16 m_eatCooldown = ALIEN_EAT_COOLDOWN;
  i32 m_warpPhase = ALIEN_ACTIVE;
  i32 m_warpOffset = 0;
  i32 m_prevVx = 0;  // not saved
  i32 m_prevVy = 0;  // not saved

 protected:
  // The alien's box widened to its health bar.
  Box coveredBox(Box box) override;

 private:
  bool warpBox(Box& box);
  void updateDying(i16 dt);
  void updateWarp(i16 dt);
};
