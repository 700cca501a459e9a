// The tank's hint and tutorial machine: the events the objects, the shop and the tank report become,
// by mode, tank, level and player, a message at the bottom of the tank, a shop tooltip, an alert or
// shop buttons revealed. Per-event counters keep the once-only hints from repeating.
#pragma once

#include "framework/qxf_object.h"

class CQXFApplication;
class CTank;
struct HintRow;
struct HintSituation;
struct QXRect;

constexpr i16 EVENTS_TYPE_ID = 4103;

// Whether a dialog open over the screen that holds the object lies over part of the rectangle. A full
// screen over the tank (the pause, a level's end) is no dialog: what the tank shows stays under it as
// the water does.
bool AppDialogOver(const CQXFObject& object, const QXRect& rect);

// No hint: what a purchase that tells nothing fires.
constexpr i32 NO_HINT = -1;

// What the hints hear of; the numbers index the saved counters.
enum HintEvent : i32 {
  HINT_GUPPY_MEDIUM = 0,  // a guppy grew to its second stage, or a breeder grew
  HINT_GUPPY_LARGE = 1,
  HINT_RAGER_HEALED = 2,  // a tap healed a raging alien
  HINT_LEVEL_START = 3,
  // 4 is fired by nothing.
  HINT_FOOD_REFUSED = 5,  // a pellet past the food count
  HINT_WAVE_CANCELLED = 6,
  HINT_WEAPON_FULL = 7,
  HINT_EGG_PIECE_BOUGHT = 8,
  HINT_GUPPY_UNAFFORDABLE = 9,
  HINT_FOOD_COUNT_BOUGHT = 10,
  HINT_POTION_BOUGHT = 11,
  HINT_GUPPY_COIN = 12,
  HINT_GUPPY_FAMISHED = 13,  // hunger below -2000 on the first level
  HINT_GUPPY_HUNGRY = 14,    // below -750
  HINT_GUPPY_STARVING = 15,
  HINT_POTION_KILLED_GUPPY = 16,
  HINT_STARCATCHER_STARVING = 17,
  HINT_GUPPYCRUNCHER_STARVING = 18,
  HINT_CARNIVORE_STARVING = 19,
  HINT_CARNIVORE_BOUGHT = 20,
  HINT_STARCATCHER_BOUGHT = 21,
  HINT_GUPPYCRUNCHER_BOUGHT = 22,
  HINT_BEETLEMUNCHER_BOUGHT = 23,
  HINT_ULTRAVORE_BOUGHT = 24,
  HINT_FOOD_QUALITY_BOUGHT = 25,
  // The warnings of a wave, by its aliens.
  HINT_WARNING_SWIMMER = 26,  // the swimmer or the hunter
  HINT_WARNING_GLUTTON = 27,
  HINT_WARNING_LAUNCHER = 28,
  HINT_WARNING_THROWER = 29,
  HINT_WARNING_RAGER = 30,
  HINT_WARNING_BILATERUS = 31,
  HINT_WARNING_FINAL = 32,
  HINT_WARNING_MIXED = 33,
  HINT_CHALLENGE_GROUP_GONE = 34,
  HINT_NO_FISH_LEFT = 35,
  HINT_NO_MONEY = 36,
  HINT_WARNING_TUTORIAL = 37,  // after the first three warnings
};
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
  // Notes whether a dialog covers the message, redrawing its box when that changes; true if covered.
  bool noteCover();
  void drawMessage();
  void showLevelStartButtons();

  i8 getCounter(i32 id) const { return id >= 0 && id < EVENT_COUNT ? m_counters[id] : 0; }
  const QXChar* getMessage() const { return m_message; }
  i16 getMessageTimer() const { return m_messageTimer; }
  u8 isHidden() const { return m_hidden; }

 private:
  void invalidateMessage();
  bool messageRect(QXRect& text) const;
  void act(const HintRow& row, const HintSituation& s);
  void alert(u16 title, u16 text);

  CQXFApplication* m_application = nullptr;
  CTank* m_tank = nullptr;
  i8 m_counters[EVENT_COUNT] = {};
  QXChar m_message[EVENT_MESSAGE_CHARS + 1] = {};
  i16 m_messageTimer = 0;
  u8 m_hidden = 0;
  u8 m_blinking = 0;
  // Whether the message was last left out under a dialog; not saved.
  u8 m_covered = 0;
};
