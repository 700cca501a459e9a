// The game world on the build's asset pack, without the screens: the pack's databases opened as start-up
// opens them, the wide screen's layout table and scalers chosen as the game chooses them, every sprite
// sheet the game loads and its fonts, and one tank with its decorations started on a mode, tank and level,
// behind a recording door. A frame is the in-game screen's at the game's busy pace (20 ms on the virtual
// clock): the tank's and the decorations' update, then their drawing. The key grid and the screens'
// own drawing (the background, the caption, the soft keys) are left to the game's stand.
//
//   class MyTest : public PackWorldStand {};
//   TEST_F(MyTest, Something) {
//     ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 1, 2, 31));
//     Tank().spawnStarcatcher(1);
//     RunFrames(10);
//   }
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_reset.h"
#include "framework/qxf_ui_metrics.h"
#include "game/data/fonts/app_font_glyphs.h"
#include "game/world/app_fonts.h"
#include "game/world/app_layout.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_hud.h"
#include "game/world/app_object_tank.h"
#include "game/world/app_sprite_sheets.h"
#include "game/world/app_user_profile.h"
#include "game/world/app_world_tags.h"
#include "host/host_settings.h"
#include "host/host_time.h"
#include "platform/qx_blob.h"
#include "platform/qx_resource.h"
#include "platform/qx_screen.h"
#include "platform/qx_shell.h"
#include "platform/qx_system.h"
#include "tests/host/host_test_folder.h"
#include "tests/world/app_tank_peer.h"
#include "tests/world/app_world_stand.h"

class PackWorldApp : public CQXFApplication {
 public:
  PackWorldApp() : CQXFApplication(nullptr) {}
  ~PackWorldApp() override { delete m_fonts; }
  // The game's fonts, as its start-up makes them once the sprite sheets are in.
  i32 makeFonts() {
    auto* fonts = new CAppFontManager(this);
    m_fonts = fonts;
    return fonts->init(kAppFontCharacters);
  }
  i32 getScreenModes(const QXFScreenMode** table) override {
    *table = &kMode;
    return 1;
  }
  std::span<const i16> selectLayout(u16 screenType) override { return AppSelectLayout(*this, screenType); }
  // The world's objects restore from a saved tank as the game's own registry makes them.
  i32 registerFactories() override {
    const i32 status = CQXFApplication::registerFactories();
    for (const TagFactoryEntry& entry : AppWorldTagFactories()) getTagRegistry().append(entry);
    return status;
  }

 private:
  static constexpr QXFScreenMode kMode{APP_SCREEN_WIDE, 16, 320, 240, QX_MODE_ANY_DEVICE};
};

class PackWorldStand : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path folder = HostTestFolder("world_pack");
    settings.backend = HostBackend::Headless;
    settings.saveDir = folder.string();
    settings.registryFile = (folder / "registry.txt").string();
    HostSetSettings(settings);
    QXResetShell();
    // The registry key the install folder is read under; the folder itself is the build's.
    const std::u16string key = u"Software\\Tests\\World";
    key.copy(QXGetShellState().keyTextA, key.size());
    // The game's creator and sprite tables, as its application info record names them.
    QXGetAppInfo().creator = APP_CREATOR;
    QXGetAppInfo().blobMapSize = APP_BLOB_MAP_SIZE;
    QXGetAppInfo().blobSetSlots = APP_BLOB_SET_SLOTS;
    QXGetAppInfo().planeTableSize = APP_PLANE_TABLE_SIZE;
    ASSERT_EQ(QXGetResourceManager().addSourceDatabases(QXGetCreatorId(), QX_TYPE_QRES), 0) << "no asset pack";
    ASSERT_GE(QXStartGraphics(), 0);
    ASSERT_EQ(QXAllocBlobTables(), 0);
    app = std::make_unique<PackWorldApp>();
    ASSERT_EQ(app->init(), 0);
    for (u16 sheet : kAppSpriteSheets) {
      if (sheet == APP_SHEET_GROUP) continue;
      ASSERT_GE(app->getGraphics()->loadBlobSet(sheet), 0) << sheet;
    }
    ASSERT_GE(app->makeFonts(), 0);
  }
  void TearDown() override {
    Stop();
    app.reset();
    QXFResetAll();
    HostSetSettings(HostSettings{});
    QXResetShell();
  }

  // A new tank of the mode started on the tank and level after the random generator is seeded, as the
  // title's start does, and its first frame run; 0 (the game's stand answers start-up's failure too).
  int StartGame(u32 mode, i8 tankIndex, i8 level, u32 seed = 1) {
    Start();
    QXSeedRandom(seed);
    player.setGameMode(mode);
    screens.mode = mode;
    tank = new CTank(app.get());
    tank->attach();
    tank->setGameForm(&screens, &player);
    tank->init(tankIndex, level);
    app->getClock()->update();
    RunFrames(1);
    return 0;
  }
  // The game started and a frame more, as the game's stand opens it.
  bool OpenGame(u32 mode = GAME_MODE_ADVENTURE, i8 tankIndex = 0, i8 level = 0, u32 seed = 1) {
    if (StartGame(mode, tankIndex, level, seed) != 0) return false;
    RunFrames(1);
    return true;
  }
  // Host settings of the run (the device, ...), changed before a start.
  HostSettings& Settings() { return settings; }
  // A start with the settings as they stand now, and no game yet; 0.
  int Start() {
    Stop();
    HostSetSettings(settings);
    return 0;
  }
  // The player's keypad-cursor option.
  void SetKeypadCursor(bool on) { player.setKeypadCursor(on); }
  // The game ends: its tank goes.
  void Stop() {
    delete tank;
    tank = nullptr;
  }
  // Frames at the game's busy interval on the virtual clock: the application's clock moves, then the
  // tank updates by the time it says (as the in-game screen's update asks it) and draws.
  void RunFrames(u32 frames) {
    for (u32 i = 0; i < frames; ++i) {
      HostAdvanceVirtualClock(kFrameMs);
      app->getClock()->update();
      tank->update(static_cast<i32>(app->getClock()->gameFrameDelta()));
      tank->decorations().update();
      tank->draw();
      tank->decorations().draw();
    }
  }

  CTank& Tank() const { return *tank; }
  CDecorationManager& Decorations() const { return tank->decorations(); }
  // The shop bar's button that sells the kind (HUD_EGG, HUD_GUPPY, ...); the first slot when none does.
  CHudButton& HudButton(i32 kind) const {
    CHud& hud = tank->hud();
    for (i32 i = 0; i < HUD_SLOTS; ++i) {
      if (hud.button(i).getKind() == kind) return hud.button(i);
    }
    ADD_FAILURE() << "no shop button sells kind " << kind;
    return hud.button(0);
  }
  CQXFApplication* App() const { return app.get(); }
  i32 WorldX(i32 screenX) const { return app->toWorldX(screenX); }
  i32 WorldY(i32 screenY) const { return app->toWorldY(screenY); }
  static std::vector<u8> WriteRecord(CQXFObject& object) { return app_world::WriteRecord(object); }
  static i32 ReadRecord(CQXFObject& object, std::vector<u8> bytes) {
    return app_world::ReadRecord(object, std::move(bytes));
  }
  // The tank's objects in list order.
  std::vector<CBase*> Objects() const {
    std::vector<CBase*> objects;
    PointerList& list = tank->objects();
    for (PointerListNode* node = list.first; node && node != list.end; node = node->next)
      objects.push_back(node->as<CBase>());
    return objects;
  }
  u32 CountCategory(u32 category) const {
    u32 count = 0;
    for (CBase* object : Objects()) count += object->getCategory() == category ? 1 : 0;
    return count;
  }
  // The tank's saved record (sized by a counting pass), and the running tank read back from one.
  std::vector<u8> SaveTank() const { return app_world::WriteRecord(*tank); }
  i32 RestoreTank(const std::vector<u8>& record) { return app_world::ReadRecord(*tank, record); }
  // The digest after each of this many frames of the tank alone (its update and draw with a frame time
  // of 2 hundredths), nothing else of the world running: what the tank's record decides.
  std::vector<u64> TraceTank(u32 frames) {
    std::vector<u64> digests;
    for (u32 i = 0; i < frames; ++i) {
      tank->update(2);
      tank->draw();
      digests.push_back(app_world::RecordDigest(SaveTank()));
    }
    return digests;
  }
  // The tank's live (unflagged) objects of a category, in list order.
  template <typename T>
  std::vector<T*> Objects(u32 category) const {
    std::vector<T*> found;
    for (CBase* object : Objects()) {
      if (object->getCategory() == category && !object->isFlagged()) found.push_back(static_cast<T*>(object));
    }
    return found;
  }

  static constexpr u32 kFrameMs = 20;
  HostSettings settings;  // no data folder named: the build's own
  std::unique_ptr<PackWorldApp> app;
  UserProfile player;
  RecordingScreens screens;
  CTank* tank = nullptr;
};
