// The one application object: it creates, owns and deletes the framework's managers, runs and draws
// one frame when the platform asks, passes messages, pen and keys on, and offers the virtual operations
// through which the game's application class plugs in.
#pragma once

#include <span>

#include "framework/qxf_object.h"
#include "framework/qxf_tag_factory.h"
#include "framework/qxf_utils.h"
#include "platform/qx_screen_mode.h"

struct QXSystemMessage;
struct MenuEvent;
class CQXFLoadScreen;
class CQXFMinimise;
class CQXFAudioManager;
class CQXFGraphics;
class CQXFMetrics;
class CQXFResourceManager;
class CQXFUI;
class CQXFFontManager;
class CQXFControls;

// The current table of screen values for the chosen screen type, set by CQXFApplication::init.
extern std::span<const i16> LayoutTable;

class CQXFApplication : public CQXFObject {
 public:
  explicit CQXFApplication(CQXFObject* parent = nullptr);
  ~CQXFApplication() override;

  virtual i32 getScreenModes(const QXFScreenMode** table);
  virtual std::span<const i16> selectLayout(u16 screenType);
  virtual void beginFrame();
  virtual i32 restart();
  virtual i32 runFrameLogic();
  virtual i32 registerFactories();
  virtual i32 init();
  virtual i32 shutdown();
  virtual void draw();
  virtual void redrawAll();
  virtual i32 handleSystemMessage(const QXSystemMessage& message);
  virtual i32 handlePen(u32 action, i16 x, i16 y);
  virtual i32 handleKey(u32 key, u32 data);
  virtual i32 onActivate(i32 flag);
  virtual i32 onMenuCommand(const MenuEvent& event);
  virtual void reportError(const char* file, i32 line, i32 status);

  // Called by QXAppFrame; a non-negative answer lets the frame be drawn.
  i32 runFrame();
  void requestQuit() { m_quit = 1; }
  void requestRestart() { m_reinit = 1; }
  bool isSuspendedOrQuitting() const;
  void suspendScreen(u8 flag);
  u8 isScreenSuspended() const;
  void setFrameInterval(i16 interval, u16 timerValue);
  void setSoundActive(u8 flag);

  bool isQuitRequested() const { return m_quit != 0; }
  bool isRestartPending() const { return m_reinit != 0; }
  bool isActive() const { return m_active != 0; }
  bool isInitialised() const { return m_initialised != 0; }
  u32 getIdleFrames() const { return m_idleFrames; }
  void setIdleFrames(u32 frames) { m_idleFrames = frames; }
  bool backClosesForm() const { return m_backClosesForm != 0; }

  // (tag, factory) entries for re-creating saved forms, gadgets and game objects.
  TagFactoryList& getTagRegistry() { return m_tags; }
  CQXFLoadScreen* getLoadScreen() const { return m_loadScreen; }
  CQXFMinimise* getMinimise() const { return m_minimise; }
  CQXFAudioManager* getAudio() const { return m_audio; }
  CQXFGraphics* getGraphics() const { return m_graphics; }
  CQXFMetrics* getClock() const { return m_clock; }
  CQXFResourceManager* getResources() const { return m_resources; }
  CQXFUI* getInput() const { return m_input; }
  CQXFFontManager* getFonts() const { return m_fonts; }
  CQXFControls* getControls() const { return m_controls; }

  // Screen coordinates to world units and back, per axis, through the scalers the layout installed.
  void setScalers(QXFScaleUpFn upX, QXFScaleDownFn downX, QXFScaleUpFn upY, QXFScaleDownFn downY);
  i32 toWorldX(i32 screen) const { return m_upX(screen); }
  i16 toScreenX(i32 world) const { return m_downX(world); }
  i32 toWorldY(i32 screen) const { return m_upY(screen); }
  i16 toScreenY(i32 world) const { return m_downY(world); }

 protected:
  // Created and owned by the game; the application only uses them.
  CQXFLoadScreen* m_loadScreen = nullptr;
  CQXFMinimise* m_minimise = nullptr;
  CQXFFontManager* m_fonts = nullptr;
  CQXFControls* m_controls = nullptr;
  u8 m_backClosesForm = 0;
  u32 m_idleFrames = 0;

 private:
  // The load screen, when there is one, advances after each start-up and shut-down step.
  void stepLoadScreen();
  bool sizeCallsForRestart(i16 width, i16 height) const;

  u8 m_reinit = 0;
  u8 m_quit = 0;
  u8 m_active = 1;
  u8 m_initialised = 0;
  TagFactoryList m_tags;
  // Owned: created by init, deleted by shutdown (which leaves them null, so it can run twice).
  CQXFAudioManager* m_audio = nullptr;
  CQXFGraphics* m_graphics = nullptr;
  CQXFMetrics* m_clock = nullptr;
  CQXFResourceManager* m_resources = nullptr;
  CQXFUI* m_input = nullptr;
  QXFScaleUpFn m_upX;
  QXFScaleDownFn m_downX;
  QXFScaleUpFn m_upY;
  QXFScaleDownFn m_downY;
};
