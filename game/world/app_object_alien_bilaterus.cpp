/*
 * Steers a chain of bones by a leader that moves through the base alien's update. Each frame the
 * leader's motion is copied to the front bone, the bones update and may eat, and then they follow
 * one another from front to back. Reversing flips the bone list and hands the new front bone's
 * motion back to the leader, so the list order, the follow delays and the leader have to change
 * together. The whole chain shares one health count: the first time it runs out the front bone is
 * lost, the second time the rest bursts.
 */
#include "game/world/app_object_alien_bilaterus.h"

#include <algorithm>

#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_tag_factory.h"
#include "framework/qxf_ui_metrics.h"
#include "framework/qxf_utils.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_decoration_sparkle.h"
#include "game/world/app_object_tank.h"
#include "platform/qx_system.h"
#include "app_sound_names.h"
#include "app_anim_names.h"

namespace {

constexpr char BILATERUS_TAG[] = "objbil";
// The least speed of a broken bone's debris, each way; up to twice that.
constexpr i32 DEBRIS_SPEED = 3200;

i32 RandomSign() { return QXRandom(2) == 0 ? 1 : -1; }

}  // namespace

// The bones draw on their own layers.
CAlienBilaterus::CAlienBilaterus(CQXFObject* owner) : CAlien(owner) {
  setName(BILATERUS_TAG);
  m_drawsOffItsLayer = true;
}
CAlienBilaterus::CAlienBilaterus() { m_drawsOffItsLayer = true; }
CAlienBilaterus::~CAlienBilaterus() = default;
CQXFObject* CAlienBilaterus::createInstance() { return new (std::nothrow) CAlienBilaterus(); }

bool CAlienBilaterus::addBone(i32 style, i32 x, i32 y, i16 index) {
  auto bone = std::unique_ptr<CBilaterusBone>(new (std::nothrow) CBilaterusBone(this));
  if (bone == nullptr) return false;
  bone->init(style, x, y, index);
  m_bones.push_back(std::move(bone));
  return true;
}

// Builds the bones at one point with indices 0 to 7: the leading end is 0, the middles are 1 to 6
// and the trailing end is 7. The bones must exist before the possible reverse() below, which
// returns early on an empty chain.
void CAlienBilaterus::initBones(u32 type, i32 x, i32 y) {
  m_bones.clear();
  addBone(BONE_LEADING_END, x, y, 0);
  for (i16 index = 1; index < BILATERUS_BONES - 1; ++index) addBone(BONE_MIDDLE, x, y, index);
  addBone(BONE_TRAILING_END, x, y, BILATERUS_BONES - 1);
  init(type, x, y);
  // About half of the chains start with the trailing end in front.
  if (QXRandom(2) == 0) reverse();
  m_reversalTimer = BILATERUS_REVERSAL_TIME;
  m_health = m_maxHealth = BILATERUS_HEALTH;
  m_endLost = 0;
  m_speedClass = 3;
}

void CAlienBilaterus::reverse() {
  AppPlaySound(m_application, SOUND_CRACK, AppPanFromPosition(m_application, m_x));
  if (m_bones.empty()) return;
  std::reverse(m_bones.begin(), m_bones.end());
  // The leader jumps to the motion of the new front bone. Without this, update() would copy the
  // leader's old motion onto that bone and pull it to the other end of the chain.
  copyMotion(*m_bones.front());
  // Delays are numbered anew from the front, so they match the flipped order and also close the
  // gap after a bone has been removed.
  for (size_t index = 0; index < m_bones.size(); ++index) m_bones[index]->setFollowDelay(static_cast<i16>(index));
}

// The chain shows no body of its own: the head's picture is the alien's size.
QXBlobSize CAlienBilaterus::getSize() { return m_bones.empty() ? QXBlobSize{} : m_bones.front()->getSize(); }

// Just records the state: the leader has no picture to switch.
void CAlienBilaterus::setAnimState(i32 state) { m_state = static_cast<u32>(state); }
// The leader takes no bite itself; the bones do that through tryEatFish() in update().
void CAlienBilaterus::eat(CBase*) {}

CBase* CAlienBilaterus::findTarget(i32 x, i32 y) {
  const i16 sx = m_application->toScreenX(x);
  const i16 sy = m_application->toScreenY(y);
  if (m_tank->tankIndex() == TANK_FINAL) {
    return m_tank->findObject(OBJECT_CREATURE, CREATURE_PET, 0, 0xFFFFFFFF, 0, 0, 0, 0, sx, sy);
  }
  // The full mask 0x1F is 1 | 2 | 4 | 8 | 16, so one sheltering pet takes the stages 1 and 2 out
  // of the search.
  const u32 stages = m_tank->petCountOf(PET_GUPPY_SHELTER) >= 1 ? 4 | 8 | 16 : 0x1F;
  return m_tank->findObject(OBJECT_CREATURE, FISH_KINDS, stages, 0, 0, 0, 0, 0, sx, sy);
}

void CAlienBilaterus::update() {
  const i16 dt = frameDelta();
  // The base update already thinks once while the chain is active; the leader steers by that alone.
  CAlien::update();
  m_reversalTimer = static_cast<i16>(m_reversalTimer - dt);
  if (m_reversalTimer < 0) {
    m_reversalTimer = BILATERUS_REVERSAL_TIME;
    // Once an end is lost the timer still runs and restarts, but the chain no longer turns by
    // itself.
    if (m_endLost == 0) reverse();
  }
  if (m_bones.empty()) return;
  // Must come before the bones' own updates, so the front bone works with this frame's motion of
  // the leader.
  m_bones.front()->copyMotion(*this);
  for (auto& bone : m_bones) {
    bone->update();
    if (m_eatCooldown <= 0 && m_warpPhase == ALIEN_ACTIVE) bone->tryEatFish();
  }
  // Runs after all bones have updated, front to back: bone 2 follows bone 1 when bone 1 has
  // already followed bone 0 in this frame.
  for (size_t index = 1; index < m_bones.size(); ++index) m_bones[index]->followLeader(*m_bones[index - 1]);
}

void CAlienBilaterus::draw(i32 layer) {
  // Drawn from the back, so that bones nearer the front cover those behind them.
  for (auto bone = m_bones.rbegin(); bone != m_bones.rend(); ++bone) (*bone)->draw(layer);
  if (layer != m_layer || m_warpPhase != ALIEN_ACTIVE || m_tank->petCountOf(PET_SEER) < 1 || !isAlive()) return;
  drawHealthBar(screenX(), screenY(), getWidth(), getHeight());
}

i32 CAlienBilaterus::handleTap(i32 layer, const TapRect& rect, i32) {
  if (!tapReaches(layer, rect)) return 2;
  // Each tap that reaches the alien pushes it, but damage waits until the hit cool-down has run
  // out.
  pushAway(rect, true);
  if (m_hitCooldown <= 0) {
    takeDamage(tapDamage());
    m_hitCooldown = ALIEN_HIT_COOLDOWN;
  }
  return 2;
}

void CAlienBilaterus::addDebris(i32 style, i32 x, i32 y) {
  CDecorationManager* decorations = AppGameDecorations(m_tank);
  if (decorations == nullptr) return;
  auto* sparkle = new (std::nothrow) CDecorationSparkle(decorations);
  if (sparkle == nullptr) return;
  // A style that is neither end falls through to the middle bone's break animation.
  const i32 animation = style == BONE_LEADING_END    ? ANIM_BONE_LEADING_BREAK
                        : style == BONE_TRAILING_END ? ANIM_BONE_TRAILING_BREAK
                                                     : ANIM_BONE_BREAK;
  sparkle->setAnim(animation, 6, x, y, 0);
  const i32 vx = RandomSign() * (DEBRIS_SPEED + QXRandom(DEBRIS_SPEED));
  const i32 vy = RandomSign() * (DEBRIS_SPEED + QXRandom(DEBRIS_SPEED));
  sparkle->setMotion(std::abs(vx), std::abs(vy), vx, vy, 0, 0, 0, 0);
  decorations->add(sparkle);
}

void CAlienBilaterus::removeBone(BoneList::iterator node) { m_bones.erase(node); }

void CAlienBilaterus::takeDamage(i32 amount) {
  loseHealth(amount);
  if (m_health > 0) return;
  // First death: the front bone breaks off and the chain lives on with full health. Health is set
  // rather than added to, so damage beyond zero is not carried over: 30 health hit for 50 still
  // becomes 400.
  if (m_endLost == 0) {
    if (!m_bones.empty()) {
      addDebris(m_bones.front()->getStyle(), m_x, m_y);
      removeBone(m_bones.begin());
    }
    m_health = BILATERUS_HEALTH;
    m_endLost = 1;
    // Needs the front bone gone already: the leader then takes over at the opposite end, and eight
    // bones become seven with delays 0 to 6.
    reverse();
    invalidate(-1, -1);
    return;
  }
  // Second death: each remaining bone bursts at its own position, and the alien is marked for
  // removal and leaves a coin.
  for (auto& bone : m_bones) addDebris(bone->getStyle(), bone->getX(), bone->getY());
  CAlien::die(true);
  m_remove = 1;
  dropCoin();
}

// Writes or reads the bone count, then for each bone its tag and its own data, in chain order.
// When reading, the tag decides which object is created.
i32 CAlienBilaterus::serialiseBones(CQXFStateStream& stream) {
  const bool reading = stream.mode == QXF_STREAM_READ_DB || stream.mode == QXF_STREAM_READ_MEMORY;
  i16 count = boneCount();
  i32 status = CQXFStateStream::serialiseInt16(stream, &count, 1, 1);
  if (status != 0) return AppFieldRecord(stream, *this, "app_object_alien_bilaterus").fail(__LINE__, status).status();
  if (!reading) {
    for (auto& bone : m_bones) {
      char tag[QXF_TAG_SIZE] = {};
      QXFStrNCopyAscii(tag, bone->getName(), QXF_TAG_LENGTH);
      if ((status = CQXFStateStream::serialiseBytes(stream, QXF_TAG_SIZE, tag, 1)) != 0) {
        return AppFieldRecord(stream, *this, "app_object_alien_bilaterus").fail(__LINE__, status).status();
      }
      if ((status = bone->serialise(stream)) != 0) return status;
    }
    return 0;
  }
  // A chain is one to eight bones; any other count is a damaged record.
  if (count < 1 || count > BILATERUS_BONES) return AppFieldRecord(stream, *this, "app_object_alien_bilaterus").fail(__LINE__, -4).status();
  m_bones.clear();
  for (i16 index = 0; index < count; ++index) {
    // One byte longer than what is read, so the tag stays zero-terminated even when the record
    // fills it.
    char tag[QXF_TAG_SIZE + 1] = {};
    if ((status = CQXFStateStream::serialiseBytes(stream, QXF_TAG_SIZE, tag, 1)) != 0) {
      return AppFieldRecord(stream, *this, "app_object_alien_bilaterus").fail(__LINE__, status).status();
    }
    std::unique_ptr<CQXFObject> made(m_application->getTagRegistry().createFromTag(tag));
    if (made == nullptr) return AppFieldRecord(stream, *this, "app_object_alien_bilaterus").fail(__LINE__, -1).status();
    // The object stays with the unique_ptr until its type is proven, so a tag of another class is
    // refused and its object freed.
    auto* bone = dynamic_cast<CBilaterusBone*>(made.get());
    if (bone == nullptr) return AppFieldRecord(stream, *this, "app_object_alien_bilaterus").fail(__LINE__, -4).status();
    made.release();
    // The chain owns the bone before its data is read, so a failed read below does not leak it.
    m_bones.emplace_back(bone);
    bone->setParent(this);
    if ((status = bone->serialise(stream)) != 0) return status;
    // The next save writes the name as the bone's tag, so it has to be the tag the bone was
    // created from.
    bone->setName(tag);
  }
  return 0;
}

i32 CAlienBilaterus::serialise(CQXFStateStream& stream) {
  CAlien::serialise(stream);
  i32 status = serialiseBones(stream);
  if (status != 0) return status;
  AppFieldRecord record(stream, *this, "app_object_alien_bilaterus");
  return record.field(m_reversalTimer).field(m_endLost).status();
}
