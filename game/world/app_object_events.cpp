#include "game/world/app_object_events.h"

#include "framework/qxf_application.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_resource.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_ui.h"
#include "framework/qxf_utils.h"
#include "game/world/app_object_hud_button.h"
#include "game/world/app_object_tank.h"
#include "game/world/app_world_screens.h"

namespace {

constexpr u16 MESSAGE_FONT = 200;
constexpr i16 MESSAGE_TIME = 400;
constexpr i16 BLINK_TIME = 50;
constexpr i32 COUNTER_CAP = 100;

// Where the hints look: the level, the player and the keypad option.
struct Situation {
  i32 tank;
  i32 level;
  i32 completed;
  bool keypad;
  i32 mode;
  // A tip that mentions the stylus has a text of its own for the keypad.
  u16 pick(u16 keypadText, u16 stylusText) const { return keypad ? keypadText : stylusText; }
  bool at(i32 t, i32 l) const { return tank == t && level == l; }
};

}  // namespace

CEvents::CEvents() { setType(EVENTS_TYPE_ID, this); }

CEvents::CEvents(CQXFObject* owner) : CQXFObject(owner) { setType(EVENTS_TYPE_ID, this); }

void CEvents::reset() {
  for (i8& counter : m_counters) counter = 0;
  m_messageTimer = 0;
  m_message[0] = 0;
  m_hidden = 0;
  m_blinking = 0;
}

void CEvents::attach() {
  reset();
  m_application = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION));
  m_tank = static_cast<CTank*>(findAncestor(QXF_TYPE_GAME));
}

void CEvents::invalidateMessage() {
  if (m_application == nullptr) return;
  m_application->getGraphics()->invalidateRect(LayoutTable[195], LayoutTable[194], LayoutTable[193], LayoutTable[192]);
}

void CEvents::showMessage(i32 textId, u8 blink) {
  if (textId < -1 || textId > 0xFFFF || m_application == nullptr) return;
  invalidateMessage();
  if (textId == -1) {
    m_messageTimer = 0;
    return;
  }
  m_message[0] = 0;
  m_application->getResources()->loadString(static_cast<u16>(textId), m_message, EVENT_MESSAGE_CHARS + 1);
  m_hidden = 0;
  m_blinking = blink;
  m_messageTimer = blink != 0 ? BLINK_TIME : MESSAGE_TIME;
}

void CEvents::clearMessage() {
  m_messageTimer = 0;
  invalidateMessage();
}

void CEvents::updateMessage(i16 dt) {
  if (m_messageTimer <= 0) return;
  m_messageTimer = static_cast<i16>(m_messageTimer - dt);
  if (m_messageTimer >= 1) return;
  if (m_blinking != 0) {
    m_messageTimer = BLINK_TIME;
    m_hidden = m_hidden != 0 ? 0 : 1;
  } else {
    m_messageTimer = 0;
  }
  invalidateMessage();
}

void CEvents::drawMessage() {
  if (m_messageTimer <= 0 || m_hidden != 0 || m_application == nullptr) return;
  if (!m_application->getGraphics()->isRectDirty(LayoutTable[195], LayoutTable[194], LayoutTable[193],
                                                 LayoutTable[192])) {
    return;
  }
  if (CQXFFontManager* fonts = m_application->getFonts()) {
    fonts->drawWrapped(m_message, LayoutTable[195], LayoutTable[194], LayoutTable[193], LayoutTable[192], 1,
                       MESSAGE_FONT, 255);
  }
}

i32 CEvents::raise(i32 id) {
  if (m_counters[id] < COUNTER_CAP) ++m_counters[id];
  return m_counters[id];
}

void CEvents::alert(u16 title, u16 text) {
  if (CAppWorldScreens* screens = AppFindWorldScreens(m_application)) screens->showAlert(title, text);
}

void CEvents::fire(i32 id) {
  if (id < 0 || id >= EVENT_COUNT || m_application == nullptr || m_tank == nullptr) return;
  CAppWorldScreens* screens = AppFindWorldScreens(m_application);
  if (screens == nullptr || screens->profile() == nullptr) return;
  const Situation s{m_tank->tankIndex, m_tank->level, m_tank->gamesCompleted(), m_tank->keypadCursorOn(),
                    m_tank->gameMode()};

  switch (id) {
    case 12:
      if (s.at(0, 0) && s.completed == 0 && m_counters[id] < 3) {
        raise(id);
        showMessage(s.pick(3261, 2722), 0);
      }
      return;
    case 13:
      if (m_counters[id] < 3) {
        raise(id);
        showMessage(s.pick(3262, 2723), 0);
      }
      return;
    case 16:
      if (s.tank == 1 && s.level <= 1) {
        const i32 n = raise(id);
        showMessage(n == 1 ? 2729 : n == 2 ? 2730 : n == 3 ? 2731 : 2732, 0);
      }
      return;
    case 17:
    case 18:
    case 19: {
      constexpr i32 TANK[3] = {1, 2, 0};
      constexpr i32 LEVEL[3] = {1, 0, 2};
      constexpr i32 FIRST[3] = {2739, 2733, 2736};
      const i32 k = id - 17;
      if (s.at(TANK[k], LEVEL[k])) {
        const i32 n = raise(id);
        showMessage(FIRST[k] + (n < 3 ? n - 1 : 2), 0);
      }
      return;
    }
    case 37: {
      const i32 n = raise(id);
      if (s.at(0, 1) && n == 1) alert(2815, s.pick(3268, 2816));
      if (s.at(0, 1) && n == 2) alert(2817, 2818);
      if (s.at(1, 2) && n == 1) alert(2819, 2820);
      if (s.at(1, 3) && n == 1) alert(2819, 2826);
      return;
    }
    default:
      break;
  }

  if (m_counters[id] != 0) return;
  switch (id) {
    case 0:
      m_tank->showHudButtonKind(s.tank == 3 ? HUD_BREEDER : HUD_GUPPY);
      if (s.at(0, 0) && s.completed == 0) {
        showMessage(2726, 0);
        m_tank->showTooltip(HUD_GUPPY, s.pick(3265, 2821));
      }
      m_counters[id] = 1;
      break;
    case 1:
      showLevelStartButtons();
      m_counters[id] = 1;
      break;
    case 2:
      showMessage(2700, 1);
      break;
    case 3:
      if (s.mode == TANK_MODE_ADVENTURE) {
        if (s.at(0, 0)) showMessage(s.completed > 0 ? 2701 : 2702, 0);
        if (s.at(0, 1)) showMessage(2703, 0);
        if (s.at(1, 0)) showMessage(2704, 0);
      } else if (s.mode == TANK_MODE_CHALLENGE) {
        showMessage(2705, 0);
      } else if (s.mode == TANK_MODE_TIME_TRIAL) {
        showMessage(2706, 0);
      } else if (s.mode == TANK_MODE_SANDBOX) {
        showMessage(2707, 0);
      }
      m_counters[id] = 1;
      break;
    case 5:
      if (s.mode == TANK_MODE_ADVENTURE && s.completed == 0) {
        if (s.at(0, 0)) {
          showMessage(2708, 0);
          m_counters[id] = 1;
        } else if (s.at(0, 1) && m_counters[1] != 0) {
          showMessage(2709, 0);
          m_counters[id] = 1;
        }
      }
      break;
    case 6:
      showMessage(2710, 0);
      break;
    case 7:
      showMessage(2716, 0);
      break;
    case 8:
      if (s.mode == TANK_MODE_ADVENTURE && s.at(0, 0) && s.completed == 0) {
        showMessage(2717, 0);
        m_counters[id] = 1;
      } else if (s.mode == TANK_MODE_CHALLENGE) {
        showMessage(2718, 0);
      }
      break;
    case 9:
      if (s.mode == TANK_MODE_ADVENTURE && s.at(0, 0)) showMessage(2719, 0);
      break;
    case 10:
      showMessage(s.pick(3433, 2720), 0);
      break;
    case 11:
      if (s.at(1, 0)) {
        showMessage(s.pick(3260, 2721), 0);
        m_counters[id] = 1;
      }
      break;
    case 14:
      showMessage(s.pick(3263, 2724), 0);
      m_counters[id] = 1;
      break;
    case 15:
      showMessage(s.pick(3264, 2725), 0);
      m_counters[id] = 1;
      break;
    case 20:
      if (s.tank != 3) {
        m_tank->showHudButtonKind(HUD_WEAPON);
        m_tank->showHudButtonKind(HUD_EGG);
      } else if (s.level == 0) {
        m_tank->showHudButtonKind(HUD_EGG);
      } else {
        m_tank->showHudButtonKind(HUD_ULTRAVORE);
        m_tank->showHudButtonKind(HUD_WEAPON);
        m_tank->showHudButtonKind(HUD_EGG);
      }
      m_counters[id] = 1;
      break;
    case 21:
    case 23:
    case 24:
      m_tank->showHudButtonKind(HUD_WEAPON);
      m_tank->showHudButtonKind(HUD_EGG);
      m_counters[id] = 1;
      break;
    case 22:
      m_tank->showHudButtonKind(s.level >= 1 ? HUD_BEETLEMUNCHER : HUD_EGG);
      m_counters[id] = 1;
      break;
    case 25:
      if (s.at(0, 1)) {
        m_tank->showHudButtonKind(HUD_FOOD_COUNT);
        m_tank->showHudButtonKind(HUD_EGG);
      }
      break;
    case 26:
      showMessage(2807, 0);
      break;
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
      showMessage(2800 + (id - 27), 0);
      break;
    case 32: {
      showMessage(2805, 0);
      QXChar number[QXF_INT_TEXT_SIZE];
      QXFIntToStr(number, QXF_INT_TEXT_SIZE, s.completed + 1);
      QXFStrReplace(m_message, EVENT_MESSAGE_CHARS + 1, u"#a", number);
      break;
    }
    case 33:
      showMessage(2806, 0);
      break;
    case 34:
      showMessage(2742, 0);
      break;
    case 35:
      if (s.at(0, 0)) {
        alert(2808, 2809);
      } else {
        screens->showGameOver(s.tank == 4);
      }
      break;
    case 36:
      if (s.at(0, 0) && m_tank->eggPieces != 3) {
        alert(2813, 2814);
        m_tank->setCash(100);
      }
      break;
    default:
      break;
  }
}

void CEvents::showLevelStartButtons() {
  if (m_tank == nullptr) return;
  const i32 t = m_tank->tankIndex;
  const i32 l = m_tank->level;
  const bool keypad = m_tank->keypadCursorOn();
  if (m_tank->gameMode() == TANK_MODE_TIME_TRIAL) m_tank->showHudButtonKind(HUD_EGG);
  auto show = [this](std::initializer_list<i32> kinds) {
    for (i32 kind : kinds) m_tank->showHudButtonKind(kind);
  };
  switch (t) {
    case 0:
      if (l == 0) show({HUD_EGG});
      else if (l == 1) show({HUD_FOOD_QUALITY});
      else show({HUD_FOOD_QUALITY, HUD_FOOD_COUNT, HUD_CARNIVORE});
      break;
    case 1:
      show({HUD_FOOD_QUALITY, HUD_FOOD_COUNT, HUD_POTION});
      show({l == 0 ? HUD_EGG : HUD_STARCATCHER});
      break;
    case 2: show({HUD_FOOD_QUALITY, HUD_FOOD_COUNT, HUD_GUPPYCRUNCHER}); break;
    case 3: show({HUD_FOOD_QUALITY, HUD_FOOD_COUNT, HUD_CARNIVORE}); break;
    default: break;
  }
  if (t == 0 && l == 0 && m_tank->gamesCompleted() == 0) {
    showMessage(2727, 0);
    m_tank->showTooltip(HUD_EGG, keypad ? 3266 : 2822);
  } else if (t == 0 && l == 1) {
    showMessage(2728, 0);
    m_tank->showTooltip(HUD_FOOD_QUALITY, keypad ? 3267 : 2823);
  }
}

i32 CEvents::serialise(CQXFStateStream& stream) {
  if (AppStreamReads(stream)) {
    attach();
    m_messageTimer = 0;
  }
  return AppFieldRecord(stream, *this, "app_object_events").fields(m_counters, EVENT_COUNT, 926).status();
}
