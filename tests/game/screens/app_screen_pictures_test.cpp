// Every screen as presented headless on both screen types, written as PNG into the build's test
// output for people reviewing a change; each must have drawn something that looks like a screen, with
// its texts.
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/qxf_graphics.h"
#include "framework/qxf_highscores.h"
#include "game/screens/app_form_bonus.h"
#include "game/screens/app_form_controlsettings.h"
#include "game/screens/app_form_egg.h"
#include "game/screens/app_form_gamecomplete.h"
#include "game/screens/app_form_hscore_display.h"
#include "game/screens/app_form_hscore_export.h"
#include "game/screens/app_form_pet_select.h"
#include "game/screens/app_form_presto_select.h"
#include "game/screens/app_form_sandbox.h"
#include "game/screens/app_form_stories.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_preferences.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/world/app_object_alien.h"
#include "host/host_screen.h"
#include "tests/game/tank_stand_program.h"
#include "tests/game/world/app_game_stand.h"

namespace {

void Put32(std::string& out, u32 value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<u32>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  Put32(out, static_cast<u32>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

bool WritePng(const HostScreen& screen, const std::filesystem::path& file) {
  std::string rows;
  for (int y = 0; y < screen.height; ++y) {
    rows.push_back(0);
    for (int x = 0; x < screen.width; ++x) {
      const u16 p = screen.pixels[static_cast<size_t>(y * screen.width + x)];
      rows.push_back(static_cast<char>(((p >> 11) & 0x1F) * 255 / 31));
      rows.push_back(static_cast<char>(((p >> 5) & 0x3F) * 255 / 63));
      rows.push_back(static_cast<char>((p & 0x1F) * 255 / 31));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), 6) != Z_OK) {
    return false;
  }
  packed.resize(packedSize);
  std::string header;
  Put32(header, static_cast<u32>(screen.width));
  Put32(header, static_cast<u32>(screen.height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", "");
  std::ofstream stream(file, std::ios::binary);
  stream.write(png.data(), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(stream);
}

constexpr u16 kFontSets[] = {1, 2, 3, 0};  // in the order start-up loads them

class ScreenPictures : public GameStand {
 protected:
  // A screen: how it is opened (from wherever the last one left the program), the form then on top and
  // the gadgets of that form whose text must show.
  struct Case {
    const char* name;
    u16 formId;
    void (*open)(ScreenPictures&);
    std::vector<u16> texts;
  };
  static std::vector<Case> Cases();

  CAppUserForm& User() const { return *AppFindUserForm(*Forms()); }

  void AtTitle() {
    Forms()->closeFormsAbove(APP_FORM_USER, false);
    Forms()->pushForm(APP_FORM_TITLE, new CAppTitleForm(), 0);
    RunFrames(3);
  }
  // A mode started from the title's buttons, once the title takes them.
  void StartMode(u32 mode) {
    AtTitle();
    RunFor(1000);
    static_cast<CAppTitleForm*>(FindForm(APP_FORM_TITLE))->startMode(mode);
    RunFrames(3);
  }
  void Play(u32 mode, i8 tank, i8 level) {
    ASSERT_NE(AppStartTankGame(*App(), mode, tank, level), nullptr);
    RunFrames(2);
  }
  // A menu item chosen on the top form (which hands the application's items on).
  void Choose(u16 item) {
    MenuEvent event;
    event.code = QXF_MENU_CHOSEN;
    event.itemId = item;
    Forms()->topForm()->onMenu(event);
    RunFrames(2);
  }
  void Command(u16 gadgetId) {
    ControlEvent event;
    event.gadgetId = gadgetId;
    event.code = QXF_CONTROL_BUTTON;
    Forms()->topForm()->onCommand(event);
    RunFrames(2);
  }
  template <typename Form>
  Form& Push(u16 formId) {
    Forms()->pushForm(formId, new Form(), 0);
    RunFrames(2);
    return *static_cast<Form*>(Forms()->topForm());
  }

  // The pixels that the fonts draw: those that go when the font sheets are taken away and come back
  // with them (a pixel an animation moves changes either way).
  std::vector<bool> TextPixels() {
    const std::vector<u16> with = Screen().pixels;
    CQXFGraphics& graphics = *App()->getGraphics();
    for (u16 set : kFontSets) graphics.unloadBlobSet(set);
    graphics.invalidateAll();
    RunFrames(1);
    const std::vector<u16> without = Screen().pixels;
    for (u16 set : kFontSets) graphics.loadBlobSet(set);
    graphics.invalidateAll();
    RunFrames(1);
    const std::vector<u16>& again = Screen().pixels;
    std::vector<bool> text(with.size());
    for (size_t i = 0; i < with.size(); ++i) text[i] = with[i] == again[i] && with[i] != without[i];
    return text;
  }

  // Writes the presented frame and checks that it is no blank or flat screen and that its texts show.
  void Picture(const std::string& name, const std::vector<u16>& texts) {
    const std::filesystem::path folder = std::filesystem::path(QX_TEST_BINARY_DIR) / "test-output" / "screens";
    std::filesystem::create_directories(folder);
    const HostScreen& screen = Screen();
    ASSERT_EQ(screen.pixels.size(), static_cast<size_t>(screen.width * screen.height));
    EXPECT_TRUE(WritePng(screen, folder / (name + ".png"))) << name;
    const std::set<u16> colours(screen.pixels.begin(), screen.pixels.end());
    EXPECT_GE(colours.size(), 64u) << name << " draws too few colours";

    CQXFForm& form = *Forms()->topForm();
    std::vector<QXRect> boxes;
    for (u16 id : texts) {
      QXRect box{};
      form.getGadgetRect(id, &box);
      box.x = static_cast<i16>(box.x + form.contentRect().x);
      box.y = static_cast<i16>(box.y + form.contentRect().y);
      boxes.push_back(box);
    }
    const std::vector<bool> text = TextPixels();
    EXPECT_GT(std::count(text.begin(), text.end(), true), 0) << name << " shows no text";
    for (size_t g = 0; g < texts.size(); ++g) {
      const QXRect& box = boxes[g];
      i32 inBox = 0;
      for (i32 y = std::max<i32>(box.y, 0); y < std::min<i32>(box.y + box.height, screen.height); ++y) {
        for (i32 x = std::max<i32>(box.x, 0); x < std::min<i32>(box.x + box.width, screen.width); ++x) {
          inBox += text[static_cast<size_t>(y * screen.width + x)] ? 1 : 0;
        }
      }
      EXPECT_GT(inBox, 0) << name << ": gadget " << texts[g] << " shows no text";
    }
  }
};

std::vector<ScreenPictures::Case> ScreenPictures::Cases() {
  return {
      {"new-player", APP_FORM_CREATE_USER,
       [](ScreenPictures& s) {
         s.AtTitle();
         s.Push<CAppCreateUserForm>(APP_FORM_CREATE_USER);
       },
       {21, APP_GADGET_CREATE}},
      {"title", APP_FORM_TITLE, [](ScreenPictures& s) { s.AtTitle(); }, {1001, 1002, 1003, 1005, 1006}},
      {"users", APP_FORM_SELECT_USER,
       [](ScreenPictures& s) { s.Push<CAppSelectUserForm>(APP_FORM_SELECT_USER); }, {20, 1202, 1207, 1200, 1201}},
      {"users-rename", APP_FORM_RENAME_USER,
       [](ScreenPictures& s) { s.Push<CAppRenameUserForm>(APP_FORM_RENAME_USER); }, {20, 1204, 2}},
      {"users-delete", APP_FORM_DELETE_USER,
       [](ScreenPictures& s) {
         s.Forms()->closeForm(APP_FORM_RENAME_USER);
         s.Push<CAppDeleteUserForm>(APP_FORM_DELETE_USER);
       },
       {20, 1205, 2}},
      {"about", APP_FORM_ABOUT, [](ScreenPictures& s) { s.AtTitle(); s.Choose(908); }, {1101, 1102, 1105, 1106, 1}},
      {"settings-sound", APP_FORM_SOUND_SETTINGS, [](ScreenPictures& s) { s.AtTitle(); s.Choose(905); },
       {1041, 1043, 1044, 1046}},
      {"settings-game", APP_FORM_GAME_SETTINGS, [](ScreenPictures& s) { s.AtTitle(); s.Choose(918); }, {1391}},
      {"settings-language", APP_FORM_LANGUAGE_SETTINGS, [](ScreenPictures& s) { s.AtTitle(); s.Choose(907); },
       {20, 1081, 1082, 1083, 1084, 1085}},
      {"settings-keys", APP_FORM_CONTROL_SETTINGS, [](ScreenPictures& s) { s.AtTitle(); s.Choose(906); },
       {1061, 1062, 1063, 1064, 1065, 1068, 1069, 1066, 1067, 1070, 6, 1}},
      {"settings-press-a-key", APP_FORM_CONTROL_PRESS, [](ScreenPictures& s) { s.Command(1068); }, {20}},
      {"help", APP_FORM_HELP, [](ScreenPictures& s) { s.AtTitle(); s.Choose(917); }, {1402, 21, 1283}},
      {"records", APP_FORM_HSCORE_DISPLAY,
       [](ScreenPictures& s) {
         s.AtTitle();
         s.App()->preferences()->submitBestRecord(0, 0, u"Ann", 65);
         s.App()->highscores()->insertScore(0, 999999, u"Bob", 0);
         s.User().setGameMode(APP_MODE_TIME_TRIAL);
         s.Push<CAppHScoreDisplayForm>(APP_FORM_HSCORE_DISPLAY);
       },
       {1020, 1021, 1026, 1016, 1017, 1018, 1019, 1283}},
      {"records-export", APP_FORM_HSCORE_EXPORT, [](ScreenPictures& s) { s.Choose(915); }, {22, 23, 24, 25, 1}},
      {"stories", APP_FORM_STORIES,
       [](ScreenPictures& s) {
         s.AtTitle();
         s.User().profile().petStories = 0x8;
         s.Push<CAppStoriesForm>(APP_FORM_STORIES).showFirst();
         s.RunFrames(2);
       },
       {1502, 1504, 1507, 1}},
      {"tank-choice-time-trial", APP_FORM_TANK_SELECT,
       [](ScreenPictures& s) {
         s.User().profile().furthestTank = 2;
         s.StartMode(APP_MODE_TIME_TRIAL);
       },
       {20, 1305, 1306}},
      {"tank-choice-challenge", APP_FORM_TANK_SELECT, [](ScreenPictures& s) { s.StartMode(APP_MODE_CHALLENGE); },
       {20, 1305, 1313}},
      {"game", APP_FORM_GAME_ID,
       [](ScreenPictures& s) {
         s.Play(TANK_MODE_ADVENTURE, 0, 1);
         s.RunFrames(100);
         EXPECT_GT(s.Tank().fishCount, 0);
       },
       {}},
      {"game-aliens", APP_FORM_GAME_ID,
       [](ScreenPictures& s) {
         s.Play(TANK_MODE_ADVENTURE, 1, 2);
         s.Tank().spawnAlien(ALIEN_HUNTER, s.WorldX(100), s.WorldY(100));
         s.Tank().spawnAlien(ALIEN_LAUNCHER, s.WorldX(200), s.WorldY(70));
         s.RunFrames(120);
         EXPECT_EQ(s.Tank().alienCount, 2);
       },
       {}},
      {"game-time-trial", APP_FORM_GAME_ID,
       [](ScreenPictures& s) {
         s.Play(TANK_MODE_TIME_TRIAL, 2, 0);
         s.RunFrames(60);
       },
       {}},
      {"paused", APP_FORM_PAUSED, [](ScreenPictures& s) { s.App()->openPauseForm(); s.RunFrames(2); }, {20, 1}},
      {"alert-quit-game", APP_ALERT_QUIT_GAME,
       [](ScreenPictures& s) {
         s.Forms()->closeForm(APP_FORM_PAUSED);
         s.RunFrames(1);
         s.Choose(902);
       },
       {20, 1052, 1051}},
      {"alert-continue-or-new", APP_ALERT_CONTINUE_OR_NEW,
       [](ScreenPictures& s) {
         s.Command(1052);  // save and quit
         s.StartMode(APP_MODE_TIME_TRIAL);
       },
       {20, 1054, 1055}},
      {"egg", APP_FORM_EGG,
       [](ScreenPictures& s) {
         s.Play(TANK_MODE_ADVENTURE, 0, 1);
         s.Tank().endLevel();
         s.RunFor(400);
         s.Tap(120, 120);
         const auto& egg = *static_cast<CAppEggForm*>(s.Forms()->topForm());
         for (int i = 0; i < 100 && egg.getPhase() != EGG_PHASE_PRIZE; ++i) s.RunFrames(5);
         s.RunFor(1000);
       },
       {}},
      {"pet-choice", APP_FORM_PET_CHOICE,
       [](ScreenPictures& s) {
         s.User().profile().unlockedPets = 0x7F;
         // The panel describes the pet the focus moves to.
         s.Push<CAppPetSelectForm>(APP_FORM_PET_CHOICE).gadgetHandler->setFocus(1552);
         s.RunFrames(2);
       },
       {1283}},
      {"bonus-count-in", APP_FORM_BONUS,
       [](ScreenPictures& s) {
         s.Play(TANK_MODE_ADVENTURE, 1, 4);
         s.Push<CAppBonusForm>(APP_FORM_BONUS);
         s.RunFor(500);
       },
       {}},
      {"bonus", APP_FORM_BONUS, [](ScreenPictures& s) { s.RunFor(4000); }, {}},
      {"tally", APP_FORM_STATS,
       [](ScreenPictures& s) {
         s.Play(TANK_MODE_TIME_TRIAL, 1, 4);
         s.Tank().setCash(12345);
         s.Tank().endLevel();
         s.RunFor(2500);
       },
       {20, 1353, 1354, 1355, 1356, 1357, 1358, 1359, 1360}},
      {"zadezi-choice", APP_FORM_PRESTO_SELECT,
       [](ScreenPictures& s) {
         s.Play(TANK_MODE_ADVENTURE, 1, 0);
         s.User().profile().unlockedPets = 0x1F | 0x80000;
         s.Push<CAppPrestoSelectForm>(APP_FORM_PRESTO_SELECT);
       },
       {}},
      {"sandbox-pets", APP_FORM_SANDBOX_PANEL,
       [](ScreenPictures& s) {
         s.StartMode(APP_MODE_SANDBOX);
         s.Push<CAppSandboxPetSelectForm>(APP_FORM_SANDBOX_PANEL);
       },
       {30}},
      {"sandbox-fish", APP_FORM_SANDBOX_PANEL,
       [](ScreenPictures& s) {
         s.Forms()->closeForm(APP_FORM_SANDBOX_PANEL);
         s.Push<CAppSandboxFishSelectForm>(APP_FORM_SANDBOX_PANEL);
       },
       {30}},
      {"sandbox-aliens", APP_FORM_SANDBOX_PANEL,
       [](ScreenPictures& s) {
         s.Forms()->closeForm(APP_FORM_SANDBOX_PANEL);
         s.Push<CAppSandboxAlienSelectForm>(APP_FORM_SANDBOX_PANEL);
       },
       {30}},
      {"alert-game-over", APP_ALERT_GAME_OVER,
       [](ScreenPictures& s) {
         s.Play(TANK_MODE_ADVENTURE, 0, 2);
         s.App()->openAlert(APP_ALERT_GAME_OVER);
         s.RunFrames(2);
       },
       {20}},
      {"alert-message", APP_ALERT_MESSAGE,
       [](ScreenPictures& s) {
         s.AtTitle();
         s.App()->showAlert(APP_STRING_MESSAGE_TITLE, APP_STRING_SAVED_GAME_LOST, APP_STRING_OK);
         s.RunFrames(2);
       },
       {20, 1}},
      {"alert-tips", APP_ALERT_MENU_1, [](ScreenPictures& s) { s.AtTitle(); s.Choose(909); }, {20, 1111, 1112}},
      {"game-complete", APP_FORM_COMPLETE,
       [](ScreenPictures& s) {
         s.Play(TANK_MODE_ADVENTURE, TANK_FINAL, 0);
         s.Tank().endLevel();
         s.RunFor(400);
         s.Tap(120, 120);
         s.RunFor(1500);
         s.Tap(120, 120);
         s.RunFor(1500);
       },
       {1}},
  };
}

TEST_F(ScreenPictures, EveryScreenOnBothScreenTypes) {
  for (const bool square : {false, true}) {
    const std::string type = square ? "square-" : "wide-";
    Settings().screenWidth = square ? 240 : 320;
    Settings().screenHeight = 240;
    // A new player for each screen type, so that each run starts from the beginning of the game.
    ASSERT_EQ(Start(), 0);
    if (TopFormId() != APP_FORM_CREATE_USER) Push<CAppCreateUserForm>(APP_FORM_CREATE_USER);
    FindForm(APP_FORM_CREATE_USER)->setGadgetText(APP_GADGET_CREATE_ENTRY, square ? u"Bea" : u"Ann");
    Command(APP_GADGET_CREATE);
    ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
    for (const Case& c : Cases()) {
      SCOPED_TRACE(type + c.name);
      c.open(*this);
      ASSERT_EQ(TopFormId(), c.formId);
      Picture(type + c.name, c.texts);
    }
    Stop();
  }
}

}  // namespace
