// The real program with the in-game screen open on a new level, opened the way the game start does it:
// everything above the user form closed, the game form pushed, its tank started.
#pragma once

#include <vector>

#include "framework/qxf_application.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_pointer_list.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_tank.h"
#include "tests/game/app_stand.h"

class GameStand : public AppStand {
 protected:
  // Starts the program (seeded) and a new game; false when the game form did not open.
  bool OpenGame(u32 mode = TANK_MODE_ADVENTURE, i8 tank = 0, i8 level = 0, u32 seed = 1) {
    if (Start(seed) != 0) return false;
    auto* user = static_cast<CAppUserForm*>(FindForm(APP_FORM_USER));
    if (user == nullptr) return false;
    user->setGameMode(mode);
    Forms()->closeFormsAbove(APP_FORM_USER, false);
    RunFrames(1);
    if (Forms()->pushForm(APP_FORM_GAME_ID, new CAppGameForm(), 0) != 0 || Game() == nullptr) return false;
    Tank()->init(tank, level);
    RunFrames(2);
    return true;
  }

  CAppGameForm* Game() const { return static_cast<CAppGameForm*>(FindForm(APP_FORM_GAME_ID)); }
  CTank* Tank() const { return Game() != nullptr ? Game()->getTank() : nullptr; }

  CAppApplication* Application() const { return App(); }
  i32 WorldX(i32 screenX) const { return App()->toWorldX(screenX); }
  i32 WorldY(i32 screenY) const { return App()->toWorldY(screenY); }

  // An object's record: counted, then written; empty when writing failed.
  static std::vector<u8> WriteRecord(CQXFObject& object) {
    CQXFStateStream counter;
    if (object.serialise(counter) != 0) return {};
    std::vector<u8> bytes(counter.position);
    CQXFStateStream stream;
    stream.mode = QXF_STREAM_WRITE_MEMORY;
    stream.data = bytes.data();
    stream.size = static_cast<u16>(bytes.size());
    if (object.serialise(stream) != 0 || stream.position != bytes.size()) return {};
    return bytes;
  }
  static i32 ReadRecord(CQXFObject& object, std::vector<u8> bytes) {
    CQXFStateStream stream;
    stream.mode = QXF_STREAM_READ_MEMORY;
    stream.data = bytes.data();
    stream.size = static_cast<u16>(bytes.size());
    return object.serialise(stream);
  }

  // The tank's live objects of a category, in list order.
  template <typename T>
  std::vector<T*> Objects(u32 category) const {
    std::vector<T*> found;
    PointerList& list = Tank()->objects();
    PointerListNode* node = nullptr;
    for (list.begin(node); node != nullptr && PointerList::isNotEqual(node, list.end); node = node->next) {
      CBase* object = node->as<CBase>();
      if (object->getCategory() == category && !object->isFlagged()) found.push_back(static_cast<T*>(object));
    }
    return found;
  }
};
