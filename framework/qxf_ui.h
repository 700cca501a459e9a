// The input translator: turns the window messages the application receives into calls on the form
// stack (navigation keys, characters, soft keys and Back, input-method text), handles the End and
// volume keys itself, and owns the form stack.
#pragma once

#include <memory>

#include "framework/qxf_form_handler.h"

struct QXSystemMessage;

class CQXFUI : public CQXFObject {
 public:
  explicit CQXFUI(CQXFObject* parent);
  ~CQXFUI() override;

  i32 init();
  i32 shutdown();
  // 1 when the message is consumed, 2 when the window procedure should go on with it.
  i32 translateMessage(const QXSystemMessage& message);

  void updateForms();
  void broadcastActivate(i32 flag);
  i32 routePen(u32 action, i16 x, i16 y);
  i32 routeKey(u16 key, u16 data, u8 navigation);
  void drawForms();

  CQXFFormHandler* formHandler() const { return m_forms.get(); }
  // While an arrow is routed: true when it is a held key's repeat rather than a press.
  bool keyRepeating() const { return m_keyRepeating != 0; }

 private:
  i32 keyDown(u16 key, bool repeat);
  i32 character(u16 ch, bool repeat);
  i32 keyUp(u16 key);
  void composition(LPARAM lParam);

  u8 m_enterPending = 0;
  u8 m_softKeyPending = 0;
  u8 m_keyRepeating = 0;
  u32 m_lastHotKey = 0;
  u32 m_deviceType = 0;
  QXChar m_composition[100] = {};
  u8 m_composing = 0;
  std::unique_ptr<CQXFFormHandler> m_forms;
};
