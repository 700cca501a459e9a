/*
 * Owns the decorations and takes each from spawn to deletion. The spawners build one, attach it so
 * that it can reach the application, set its picture and motion, and hand it to add, which stores
 * it and marks its place for drawing. update steps them all and only then deletes the dead ones,
 * so none disappears during the walk. Most spawners take screen positions and convert them to
 * world units. Running out of memory just means fewer decorations.
 */
#include "game/world/app_object_decoration.h"

#include <new>

#include "framework/qxf_application.h"
#include "game/world/app_object_decoration_score.h"
#include "game/world/app_object_decoration_sparkle.h"
#include "game/world/app_object_tank.h"
#include "platform/qx_system.h"
#include "app_layout_names.h"
#include "app_anim_names.h"

namespace {


// Gives 0 to n - 1. An n below 1 counts as 1 and gives 0, so an empty width or height is allowed.
i32 R(i32 n) { return static_cast<i32>(QXRandom(static_cast<u32>(n < 1 ? 1 : n))); }

// A bubble rises at 500 to 999 while its sideways speed swings about its limit.
void SetBubbleMotion(CDecorationSparkle* sparkle) {
  // The sideways limit is -499 to 500 and the vertical one -999 to -500, where negative is up.
  const i32 limitX = 500 - R(1000);
  const i32 limitY = -500 - R(500);
  sparkle->setMotion(limitX, limitY, 0, limitY, 12, 0, 1, 0);
}

}  // namespace

CDecorationManager::CDecorationManager() {
  setType(DECORATION_MANAGER_TYPE_ID, this);
  clear();
}

CDecorationManager::CDecorationManager(CQXFObject* owner) : CQXFObject(owner) {
  setType(DECORATION_MANAGER_TYPE_ID, this);
  clear();
}

CDecorationManager::~CDecorationManager() { clear(); }

// Also looks up the application again. A manager built without an owner finds none, and the
// spawners that test for it add nothing until clear runs under a parent.
void CDecorationManager::clear() {
  m_application = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION));
  for (CDecorationBase* decoration : m_decorations) delete decoration;
  m_decorations.clear();
}

void CDecorationManager::add(CDecorationBase* decoration) {
  if (decoration == nullptr) return;
  // The parent must be set before attach, which searches the parent chain, and the invalidate at
  // the end needs the application found there.
  decoration->setParent(this);
  decoration->attach();
  try {
    m_decorations.push_back(decoration);
  } catch (const std::bad_alloc&) {
    // The manager already owns the decoration, so it is deleted here when the list cannot grow.
    // Callers must not use the pointer after add.
    delete decoration;
    return;
  }
  // One added after the frame's update (the ambient bubbles) is drawn before an update of its own has
  // marked its place.
  decoration->invalidate();
}

void CDecorationManager::update() {
  // By index: one added by an update joins the end and is stepped in the same walk.
  for (size_t i = 0; i < m_decorations.size(); ++i) m_decorations[i]->update();
  // Closes the gaps in place and keeps the drawing order. With A, a dead B and C, C moves to the
  // second slot, kept ends at 2 and the resize drops the leftover pointer. Writing never gets
  // ahead of reading.
  size_t kept = 0;
  for (CDecorationBase* decoration : m_decorations) {
    if (decoration->isDead()) {
      delete decoration;
    } else {
      m_decorations[kept++] = decoration;
    }
  }
  m_decorations.resize(kept);
}

void CDecorationManager::draw() {
  for (size_t i = 0; i < m_decorations.size(); ++i) m_decorations[i]->draw();
}

void CDecorationManager::addBubbleBurst(i16 x, i16 y, i16 width, i16 height, i16 fade, i16 count) {
  if (m_application == nullptr) return;
  // The number varies from half the count to just under all of it: 8 gives 4 to 7, and 0 gives 1.
  i32 n = count / 2;
  if (n == 0) n = 1;
  n += R(n);
  for (i32 i = 0; i < n; ++i) {
    auto* bubble = new (std::nothrow) CDecorationSparkle(this);
    if (bubble == nullptr) return;
    bubble->attach();
    const i32 bx = x + R(width);
    const i32 by = y + R(height);
    bubble->setAnim(ANIM_BUBBLE, 9, m_application->toWorldX(bx), m_application->toWorldY(by), 0);
    SetBubbleMotion(bubble);
    // Gives a value from half of fade to just below it: 200 becomes 100 to 199.
    bubble->setFade(static_cast<i16>((fade + R(fade)) / 2), 1);
    add(bubble);
  }
}

void CDecorationManager::addRisingBubble(i16 x, i16 y, i16 fade) {
  if (m_application == nullptr) return;
  auto* bubble = new (std::nothrow) CDecorationSparkle(this);
  if (bubble == nullptr) return;
  bubble->attach();
  bubble->setAnim(ANIM_BUBBLE, 9, m_application->toWorldX(x), m_application->toWorldY(y), 0);
  SetBubbleMotion(bubble);
  bubble->setFade(static_cast<i16>((fade + R(fade)) / 2), 1);
  add(bubble);
}

void CDecorationManager::addEffect(i32 animation, i16 x, i16 y, i16 startDelay) {
  if (m_application == nullptr) return;
  auto* effect = new (std::nothrow) CDecorationSparkle(this);
  if (effect == nullptr) return;
  effect->attach();
  effect->setAnim(animation, 12, m_application->toWorldX(x), m_application->toWorldY(y), startDelay);
  effect->setFade(255, 4);
  add(effect);
}

void CDecorationManager::addDebrisBurst(i16 x, i16 y, i16 width, i16 height, i16 count, i16 fadeDuration) {
  if (m_application == nullptr) return;
  i32 n = count / 2;
  if (n < 1) n = 1;
  n += R(n);
  // Picked once, outside the loop, so all pieces of a burst share one picture.
  const i32 pick = R(3);
  const i32 animation = pick == 0 ? ANIM_SPARK : pick == 1 ? ANIM_SMOKE : ANIM_BUBBLE;
  for (i32 i = 0; i < n; ++i) {
    auto* debris = new (std::nothrow) CDecorationSparkle(this);
    if (debris == nullptr) return;
    debris->attach();
    const i32 dx = x + R(width);
    const i32 dy = y + R(height);
    debris->setAnim(animation, 9, m_application->toWorldX(dx), m_application->toWorldY(dy), 0);
    debris->setFade(fadeDuration, 2);
    SetBubbleMotion(debris);
    add(debris);
  }
}

void CDecorationManager::addAmbientSwimmer(i16 top, i16 bottom) {
  if (m_application == nullptr) return;
  const i32 rightward = R(2);
  // Out of 100: 75 for a guppy of any of five looks, 10 for a carnivore, 10 for a breeder and the
  // last 5 for an ultravore.
  const i32 k = R(100);
  i32 animation = ANIM_ULTRAVORE_SWIM;
  if (k < 75) {
    constexpr i32 GUPPIES[5] = {ANIM_GUPPY_SMALL_SWIM, ANIM_GUPPY_MEDIUM_SWIM, ANIM_GUPPY_LARGE_SWIM,
                                ANIM_GUPPY_POTION_SWIM, ANIM_GUPPY_LAST_SWIM};
    animation = GUPPIES[R(5)];
  } else if (k < 85) {
    animation = ANIM_CARNIVORE_SWIM;
  } else if (k < 95) {
    animation = ANIM_BREEDER_MEDIUM_SWIM;
  }
  auto* swimmer = new (std::nothrow) CDecorationSparkle(this);
  if (swimmer == nullptr) return;
  swimmer->attach();
  // Set at a dummy position first, because the picture's size is needed to work out the real one.
  swimmer->setAnim(animation, 9, 0, 0, 0);
  const i16 w = swimmer->animation().getWidth(*m_application);
  const i16 h = swimmer->animation().getHeight(*m_application);
  const i32 room = bottom - top - h;
  // With rows 100 to 300 and a height of 40, room is 160 and y falls in 100 to 260. A fish 240
  // high leaves -40, so y is 80 and it sticks out by 20 at each end.
  const i32 y = top + (room > 0 ? R(room + 1) : room / 2);
  // Starts just outside the screen edge it swims in from, so it doesn't pop into view.
  const i32 x = rightward != 0 ? -w : LayoutTable[LAYOUT_SCREEN_WIDTH];
  swimmer->setAnim(animation, 9, m_application->toWorldX(x), m_application->toWorldY(y), 0);
  swimmer->animation().setMirror(rightward != 0 ? 1 : 0);
  const i32 direction = rightward != 0 ? 1 : -1;
  const i32 speed = 300 + R(300);
  swimmer->setFade(animation == ANIM_GUPPY_POTION_SWIM ? 189 : 255, 0);
  const i32 bob = R(2) != 0 ? 1 : -1;
  swimmer->setMotion(direction * speed, bob * 96, direction * speed, bob * 2, 0, bob * 2, 0, 1);
  add(swimmer);
}

void CDecorationManager::addFloatScore(i32 x, i32 y, i32 value) {
  auto* score = new (std::nothrow) CDecorationFloatScore(this);
  if (score == nullptr) return;
  score->attach();
  score->init(x, y, value);
  add(score);
}

CDecorationManager* AppGameDecorations(const CTank* tank) { return tank != nullptr ? &tank->decorations() : nullptr; }

void AppBurstEffects(const CTank* tank, i16 x, i16 y, i16 width, i16 height) {
  CDecorationManager* decorations = AppGameDecorations(tank);
  if (decorations == nullptr) return;
  const i32 n = R(3) + 1;
  for (i32 i = 0; i < n; ++i) {
    const i32 ex = x + R(width);
    const i32 ey = y + R(height);
    // A separate delay of 0 to 19 for each spark keeps them from all starting together.
    const i32 delay = R(20);
    decorations->addEffect(ANIM_SPARK, static_cast<i16>(ex), static_cast<i16>(ey), static_cast<i16>(delay));
  }
}
