/*
 * Moves, fades and animates one short-lived picture and marks the screen areas it leaves and
 * enters. setAnim or setFrame starts it from a cleared state, so setMotion and setFade have to be
 * called after them. An update first runs down the start delay; once that is over it steps the
 * velocities, the position, the alpha and the animation in turn. It sets m_dead when the fade runs
 * out, the animation finishes or the picture leaves the screen.
 */
#include "game/world/app_object_decoration_sparkle.h"

#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_ui_metrics.h"
#include "app_layout_names.h"

namespace {

// One axis of the sparkle's motion: the velocity is bound by the limit on the side the acceleration
// pushes toward, and a bouncing axis turns back there.
void StepAxis(i32& velocity, i32& limit, i32& acceleration, u8 bounce, i32 dt) {
  // Limit and acceleration are references, so a bounce lasts into later frames. With velocity 30,
  // limit 40, acceleration 2 and dt 10 the sum is 50: it is cut to 40, and a bouncing axis goes on
  // with limit -40 and acceleration -2. With zero acceleration the velocity simply holds.
  velocity += acceleration * dt;
  const bool past = (acceleration < 0 && velocity < limit) || (acceleration > 0 && velocity > limit);
  if (!past) return;
  velocity = limit;
  if (bounce != 0) {
    limit = -limit;
    acceleration = -acceleration;
  }
}

}  // namespace

CDecorationSparkle::CDecorationSparkle() = default;

CDecorationSparkle::CDecorationSparkle(CQXFObject* owner) : CDecorationBase(owner) {}

void CDecorationSparkle::reset() {
  CDecorationBase::reset();
  m_x = m_y = 0;
  m_limitX = m_limitY = 0;
  m_velocityX = m_velocityY = 0;
  m_accelerationX = m_accelerationY = 0;
  m_bounceX = m_bounceY = 0;
  m_fadeRate = 0;
  m_fadeRemaining = 255;
  m_fadeDuration = 255;
  m_startDelay = 0;
}

void CDecorationSparkle::setAnim(i32 animation, i16 frameTime, i32 x, i32 y, i16 startDelay) {
  reset();
  m_animation.setAnim(animation);
  m_animation.setFrameTime(frameTime);
  m_animation.play();
  m_x = x;
  m_y = y;
  m_startDelay = startDelay;
}

void CDecorationSparkle::setFrame(i16 blob, i16 frameTime, i32 x, i32 y) {
  reset();
  m_animation.reset();
  m_animation.addFrame(blob);
  m_animation.setLoopMode(3);
  m_animation.setFrameTime(frameTime);
  m_animation.play();
  m_x = x;
  m_y = y;
}

void CDecorationSparkle::setMotion(i32 limitX, i32 limitY, i32 velocityX, i32 velocityY, i32 accelerationX,
                                   i32 accelerationY, u8 bounceX, u8 bounceY) {
  m_limitX = limitX;
  m_limitY = limitY;
  m_velocityX = velocityX;
  m_velocityY = velocityY;
  m_accelerationX = accelerationX;
  m_accelerationY = accelerationY;
  m_bounceX = bounceX;
  m_bounceY = bounceY;
}

void CDecorationSparkle::setFade(i16 duration, i16 rate) {
  m_fadeRemaining = duration;
  // update divides by the duration, so it is kept at 1 or more. With a rate of 0 the alpha set
  // here stays.
  m_fadeDuration = duration < 1 ? 1 : duration;
  m_fadeRate = rate;
  m_animation.setAlpha(duration > 255 ? 255 : duration);
}

void CDecorationSparkle::update() {
  const i32 dt = static_cast<i32>(m_application->getClock()->gameFrameDelta());
  if (m_startDelay > 0) {
    // A delay of 10 with dt 7 runs to 3, then -4; on that second frame invalidate lets the
    // rectangle through, and motion starts a frame later.
    m_startDelay = static_cast<i16>(m_startDelay - dt);
    // Drawn from the frame its wait ends, before a move of its own has marked its place.
    invalidate();
    return;
  }
  // Taken before the move and the animation step, so that the old picture's area can be redrawn
  // below.
  const i16 oldX = m_application->toScreenX(m_x);
  const i16 oldY = m_application->toScreenY(m_y);
  const auto [oldW, oldH] = m_animation.size(*m_application);

  StepAxis(m_velocityX, m_limitX, m_accelerationX, m_bounceX, dt);
  StepAxis(m_velocityY, m_limitY, m_accelerationY, m_bounceY, dt);
  // The division comes last and drops the remainder: 20 * 8 / 32 moves 5 units, a product below 32
  // none.
  m_x += m_velocityX * dt / 32;
  m_y += m_velocityY * dt / 32;

  bool faded = false;
  if (m_fadeRate > 0) {
    faded = true;
    i32 remaining = m_fadeRemaining - m_fadeRate * dt;
    if (remaining <= 0) {
      remaining = 0;
      m_dead = 1;
    }
    m_fadeRemaining = static_cast<i16>(remaining);
    // With duration 510, rate 10 and dt 3, 480 remain and the alpha is 480 * 255 / 510 = 240.
    m_animation.setAlpha(static_cast<i16>(remaining * 255 / m_fadeDuration));
  }
  const bool stepped = m_animation.update(*m_application) != 0;

  const i16 x = m_application->toScreenX(m_x);
  const i16 y = m_application->toScreenY(m_y);
  const auto [w, h] = m_animation.size(*m_application);
  // On the left, a picture 20 wide lives on at x -20 and dies at -21.
  if (x < -w || x > LayoutTable[LAYOUT_SCREEN_WIDTH] || y < -h || y > LayoutTable[LAYOUT_SCREEN_HEIGHT] ||
      m_animation.isFinished())
    m_dead = 1;
  if (x != oldX || y != oldY || faded || stepped) {
    CQXFGraphics* graphics = m_application->getGraphics();
    graphics->invalidateRect(oldX, oldY, oldW, oldH);
    graphics->invalidateRect(x, y, w, h);
  }
}

void CDecorationSparkle::invalidate() {
  if (m_startDelay > 0) return;
  const auto [w, h] = m_animation.size(*m_application);
  m_application->getGraphics()->invalidateRect(m_application->toScreenX(m_x), m_application->toScreenY(m_y), w, h);
}

void CDecorationSparkle::draw() {
  if (m_startDelay > 0) return;
  m_animation.draw(*m_application, m_application->toScreenX(m_x), m_application->toScreenY(m_y));
}
