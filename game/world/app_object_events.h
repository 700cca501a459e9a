// The tank's hint and tutorial machine: numbered events reported by the objects, the shop and the tank
// become, by mode, tank, level and player, a message at the bottom of the tank, a shop tooltip, an
// alert or shop buttons revealed. Per-event counters keep the once-only hints from repeating.
#pragma once

#include "framework/qxf_object.h"

class CQXFApplication;
class CTank;

constexpr i16 EVENTS_TYPE_ID = 4103;
constexpr i32 EVENT_COUNT = 38;
// Characters of a message, with room for its terminator.
constexpr u16 EVENT_MESSAGE_CHARS = 100;

class CEvents : public CQXFObject {
 public:
  CEvents();
  explicit CEvents(CQXFObject* owner);

  i32 serialise(CQXFStateStream& stream) override;

  void reset();
  void attach();
  void fire(i32 id);
  // Text id -1 removes the message; other negative ids are refused.
  void showMessage(i32 textId, u8 blink);
  void clearMessage();
  void updateMessage(i16 dt);
  void drawMessage();
  void showLevelStartButtons();

  i8 getCounter(i32 id) const { return id >= 0 && id < EVENT_COUNT ? m_counters[id] : 0; }
  const QXChar* getMessage() const { return m_message; }
  i16 getMessageTimer() const { return m_messageTimer; }
  u8 isHidden() const { return m_hidden; }
  u8 isBlinking() const { return m_blinking; }

 private:
  void invalidateMessage();
  // Counts up to 100 and answers the new count.
  i32 raise(i32 id);
  bool fireCounted(i32 id);
  void fireOnce(i32 id);
  void alert(u16 title, u16 text);

  CQXFApplication* m_application = nullptr;
  CTank* m_tank = nullptr;
  i8 m_counters[EVENT_COUNT] = {};
  QXChar m_message[EVENT_MESSAGE_CHARS + 1] = {};
  i16 m_messageTimer = 0;
  u8 m_hidden = 0;
  u8 m_blinking = 0;
};
