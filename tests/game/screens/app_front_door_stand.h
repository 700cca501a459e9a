// The front door's stand: the real program with helpers to create players, press their dialogs'
// buttons and look into the player's database files on storage.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_quick.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/screens/app_preferences.h"
#include "tests/game/app_stand.h"

class FrontDoorTest : public AppStand {
 protected:
  CAppUserForm* User() const { return dynamic_cast<CAppUserForm*>(FindForm(APP_FORM_USER)); }
  CAppPreferences& Prefs() const { return *App()->preferences(); }
  std::filesystem::path Database(const char* name) const { return SaveFolder() / (std::string(name) + "-GMUser.pdb"); }

  void Command(u16 formId, u16 gadgetId, u32 code = QXF_CONTROL_BUTTON) {
    CQXFForm* form = FindForm(formId);
    ASSERT_NE(form, nullptr) << formId;
    ControlEvent event;
    event.gadgetId = gadgetId;
    event.code = code;
    form->onCommand(event);
  }

  const SoftKeyButton& SoftKey(u16 formId, int key) const {
    return static_cast<CQXFMenuQuick*>(FindForm(formId)->menuHandler->root())->button(key);
  }

  // Types the name into the open create dialog and confirms it; two frames carry the create out.
  void CreatePlayer(const QXChar* name) {
    ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
    FindForm(APP_FORM_CREATE_USER)->setGadgetText(APP_GADGET_CREATE_ENTRY, name);
    Command(APP_FORM_CREATE_USER, APP_GADGET_CREATE);
    RunFrames(3);
  }

  // Where a resource starts in a database file and where it ends (the next one's start or the end),
  // found through the file's resource entries; {0, 0} when it is not there.
  struct Span {
    size_t at = 0, end = 0;
  };
  static Span ResourceSpan(const std::vector<u8>& file, u32 type, u16 id) {
    if (file.size() < 78) return {};
    const size_t count = (file[76] << 8) | file[77];
    for (size_t i = 0; i < count && 78 + i * 10 + 10 <= file.size(); ++i) {
      const u8* e = &file[78 + i * 10];
      const u32 entryType = (u32{e[0]} << 24) | (u32{e[1]} << 16) | (u32{e[2]} << 8) | e[3];
      const u16 entryId = static_cast<u16>((e[4] << 8) | e[5]);
      if (entryType != type || entryId != id) continue;
      auto offset = [&](size_t k) { const u8* f = &file[78 + k * 10 + 6]; return (size_t{f[0]} << 24) | (f[1] << 16) | (f[2] << 8) | f[3]; };
      return {offset(i), i + 1 < count ? offset(i + 1) : file.size()};
    }
    return {};
  }
  // The "qpSV" record of a slot in a database file.
  static size_t SavedGameOffset(const std::vector<u8>& file, u16 slot) { return ResourceSpan(file, APP_RES_SAVED_GAME, slot).at; }
  // The save folder's files by name: what a kill at this moment would leave on storage.
  std::map<std::string, std::vector<u8>> SavedFiles() const {
    std::map<std::string, std::vector<u8>> files;
    for (const auto& entry : std::filesystem::directory_iterator(SaveFolder())) {
      files[entry.path().filename().string()] = ReadFile(entry.path());
    }
    return files;
  }
  // The save folder holding these files and nothing else.
  void PutSavedFiles(const std::map<std::string, std::vector<u8>>& files) const {
    std::filesystem::remove_all(SaveFolder());
    std::filesystem::create_directories(SaveFolder());
    for (const auto& [name, bytes] : files) WriteFile(SaveFolder() / name, bytes);
  }
  // The files of the save folder whose names start with the prefix, in name order.
  std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SaveFolder())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

