// The chain alien: an invisible leader that swims and seeks like any alien, with eight bones snaking
// after it. It reverses its direction now and then, loses an end piece at its first death and bursts
// at its second.
#pragma once

#include <memory>
#include <vector>

#include "game/world/app_object_alien.h"
#include "game/world/app_object_bilaterus_bone.h"

constexpr i16 BILATERUS_BONES = 8;
constexpr i16 BILATERUS_REVERSAL_TIME = 2500;
constexpr i16 BILATERUS_HEALTH = 400;

class CAlienBilaterus final : public CAlien {
 public:
  explicit CAlienBilaterus(CQXFObject* owner);
  CAlienBilaterus();
  ~CAlienBilaterus() override;
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  void draw(i32 layer) override;
  void update() override;
  i32 handleTap(i32 layer, const TapRect& rect, i32 repeat) override;
  void setAnimState(i32 state) override;
  QXBlobSize getSize() override;
  void eat(CBase* target) override;
  CBase* findTarget(i32 x, i32 y) override;
  void takeDamage(i32 amount) override;

  void initBones(u32 type, i32 x, i32 y);
  void reverse();
  // Throws a debris particle of a bone style from a world position.
  void addDebris(i32 style, i32 x, i32 y);

  i16 boneCount() const { return static_cast<i16>(m_bones.size()); }
  const CBilaterusBone& bone(i32 index) const { return *m_bones[static_cast<size_t>(index)]; }
  bool hasLostEnd() const { return m_endLost != 0; }

 private:
  using BoneList = std::vector<std::unique_ptr<CBilaterusBone>>;

  bool addBone(i32 style, i32 x, i32 y, i16 index);
  // Takes the bone out of the chain and deletes it.
  void removeBone(BoneList::iterator node);
  i32 serialiseBones(CQXFStateStream& stream);

  // Owned; the head first.
  BoneList m_bones;
  i16 m_reversalTimer = BILATERUS_REVERSAL_TIME;
  u8 m_endLost = 0;
};
