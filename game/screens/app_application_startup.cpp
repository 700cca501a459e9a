// Start-up and shut-down: the managers made in order behind the load screen, the sprite sheets, the
// music and the high scores, and what the platform asks of the game before it starts (the application
// info record, the factory, the default keys).
#include <algorithm>
#include <iterator>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "base/qx_status.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_controls.h"
#include "framework/qxf_error.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_highscores.h"
#include "game/screens/app_application.h"
#include "game/data/fonts/app_font_glyphs.h"
#include "game/world/app_fonts.h"
#include "game/screens/app_load_screen.h"
#include "game/screens/app_minimise.h"
#include "game/screens/app_preferences.h"
#include "game/screens/app_tag_factories.h"
#include "game/world/app_sprite_sheets.h"
#include "platform/qx_database.h"
#include "platform/qx_shell.h"
#include "platform/qx_sound.h"
#include "platform/qx_system.h"
#include "platform/qx_window.h"

namespace {

// Steps the game adds to the load screen: 66 preload groups, the fonts, the high scores, the
// preferences and the rest of start-up.
constexpr u16 kStartSteps = 70;
constexpr u16 kShutdownSteps = 6;

constexpr char kMusicFile[] = "glimmerdrenchmaxima-music.it";
constexpr char kSoundFile[] = "Glimmerdrench-Sound.pdb";
// The game data without which nothing can be shown; the sound effects and the music are not needed.
constexpr const QXChar* kRequiredData[] = {u"Glimmerdrench", u"Glimmerdrench-Art", nullptr};
constexpr u16 kAlertScreenResolution = 1011;
constexpr i16 kRefusedWidth = 176;
constexpr i16 kRefusedHeight = 220;

constexpr u16 kHighscoreTables = 8;
constexpr u16 kHighscoreEntries = 5;
constexpr u16 kHighscoreDefaultStrings = 900;

template <typename Manager>
void Delete(Manager*& manager) {
  delete manager;
  manager = nullptr;
}

}  // namespace

// A start-up that failed half way leaves managers that no shut-down saved: they go unsaved.
CAppApplication::~CAppApplication() {
  Delete(m_loadScreen);
  Delete(m_preferences);
  Delete(m_highscores);
  Delete(m_fonts);
  Delete(m_controls);
  Delete(m_minimise);
}

i32 CAppApplication::registerFactories() {
  const i32 status = CQXFApplication::registerFactories();
  if (status < 0) return QXFReport(*this, status);
  for (const TagFactoryEntry& entry : AppTagFactories()) getTagRegistry().append(entry);
  return QX_OK;
}

void CAppApplication::advanceLoadScreen() {
  if (m_loadScreen) m_loadScreen->step();
}

i32 CAppApplication::init() {
  auto* loadScreen = new (std::nothrow) CAppLoadScreen(this);
  if (!loadScreen) return QXFReport(*this, QX_ERR_NO_MEMORY);
  loadScreen->addSteps(kStartSteps);
  m_loadScreen = loadScreen;

  i32 status = CQXFApplication::init();
  if (status < 0) return QXFReport(*this, status);

  m_controls = new (std::nothrow) CQXFControls(this);
  if (!m_controls) return QXFReport(*this, QX_ERR_NO_MEMORY);
  status = m_controls->init(1, AppSetDefaultKeys);
  if (status < 0) return QXFReport(*this, status);

  status = preloadGraphics();
  if (status < 0) return QXFReport(*this, status);

  CQXFGraphics* graphics = getGraphics();
  if (graphics->deviceWidth() == kRefusedWidth && graphics->deviceHeight() == kRefusedHeight) {
    QXAlert(kAlertScreenResolution);
    QXCloseMainWindow();
  }

  loadMusic();

  auto* fonts = new (std::nothrow) CAppFontManager(this);
  if (!fonts) return QXFReport(*this, QX_ERR_NO_MEMORY);
  m_fonts = fonts;
  status = fonts->init(kAppFontCharacters);
  if (status < 0) return QXFReport(*this, status);
  advanceLoadScreen();

  m_minimise = new (std::nothrow) CAppMinimise(this);
  if (!m_minimise) return QXFReport(*this, QX_ERR_NO_MEMORY);

  m_highscores = new (std::nothrow) CQXFHighscores(this);
  if (!m_highscores) return QXFReport(*this, QX_ERR_NO_MEMORY);
  status = m_highscores->init(kHighscoreTables, kHighscoreEntries, kHighscoreDefaultStrings);
  if (status < 0) return QXFReport(*this, status);
  for (i32 table = APP_FIRST_TIME_TABLE; table < kHighscoreTables; ++table) m_highscores->setAscending(table);
  advanceLoadScreen();

  m_preferences = new (std::nothrow) CAppPreferences(this);
  if (!m_preferences) return QXFReport(*this, QX_ERR_NO_MEMORY);
  status = m_preferences->loadOrKeepAside();
  if (status < 0 && status != QX_ERR_RECORD) return status;
  const bool loaded = status == QX_OK;
  advanceLoadScreen();

  status = restoreUsersAndForms(loaded);
  if (status < 0) return status;

  m_loadScreen->close();
  Delete(m_loadScreen);

  autoPause(findForm(APP_FORM_GAME) != nullptr);
  return QX_OK;
}

i32 CAppApplication::preloadGraphics() {
  CQXFGraphics* graphics = getGraphics();
  for (u16 set : kAppSpriteSheets) {
    if (set == APP_SHEET_GROUP) {
      advanceLoadScreen();
      continue;
    }
    // The pack holds every sheet (its consistency test says so): one missing means the pack is, and the
    // start ends, naming it, rather than show a window with nothing in it.
    const i32 status = graphics->loadBlobSet(set);
    if (status < 0) return status;
  }
  return QX_OK;
}

// The music and the sound effects are a pleasure, not a need: the game goes on without them, and says
// so.
void CAppApplication::loadMusic() {
  CQXFAudioManager* audio = getAudio();
  if (!audio) return;
  QXChar folder[QX_DATABASE_PATH_MAX] = {};
  const std::string installed =
      QXBuildDatabasePath(folder, u"", 0, 1, 0) ? QXNativePath(folder) : std::string();
  const i32 status = audio->loadImpulseTrackerMusic(QXString(std::begin(kMusicFile), std::end(kMusicFile) - 1));
  if (status < 0 && status != QX_ERR_UNSUPPORTED) {
    QXReportProblem(std::string("the music ") + installed + kMusicFile +
                    " is missing or damaged; the game plays without music");
  }
  const std::vector<u16>& damaged = QXDamagedSoundEffects();
  if (QXSoundEffectsMissing()) {
    QXReportProblem("no sound effect could be read from the game data: " + installed + kSoundFile +
                    " is missing or damaged; the game plays without sound effects");
  } else if (!damaged.empty()) {
    std::string ids;
    for (const u16 id : damaged) {
      if (!ids.empty()) ids += ", ";
      ids += std::to_string(id);
    }
    QXReportProblem(std::string(damaged.size() == 1 ? "the sound effect " : "the sound effects ") + ids +
                    " in the game data " + installed + kSoundFile + (damaged.size() == 1 ? " is" : " are") +
                    " damaged; the game plays without " + (damaged.size() == 1 ? "it" : "them"));
  }
  audio->playMusic(APP_MUSIC_MENU);
}

i32 CAppApplication::shutdown() {
  Delete(m_loadScreen);
  auto* loadScreen = new (std::nothrow) CAppLoadScreen(this);
  if (loadScreen) {
    loadScreen->addSteps(kShutdownSteps);
    if (loadScreen->open() != QX_OK) Delete(loadScreen);
  }
  m_loadScreen = loadScreen;

  saveCurrentProfile();
  advanceLoadScreen();
  if (m_preferences && m_preferences->getCurrentUser() == APP_NO_USER && !m_refusedCurrent.empty()) {
    m_preferences->addUser(m_refusedCurrent.c_str(), nullptr);
  }
  if (m_preferences) m_preferences->save();
  Delete(m_preferences);
  advanceLoadScreen();
  if (m_highscores) m_highscores->shutdown();
  Delete(m_highscores);
  advanceLoadScreen();
  if (m_fonts) m_fonts->reset();
  Delete(m_fonts);
  advanceLoadScreen();
  if (m_controls) m_controls->shutdown();
  Delete(m_controls);
  Delete(m_minimise);
  advanceLoadScreen();
  const i32 status = CQXFApplication::shutdown();
  Delete(m_loadScreen);
  return status;
}

i32 AppFillAppInfo(QXAppInfo& info) {
  info.title = APP_STRING_TITLE;
  info.className = APP_STRING_CLASS_NAME;
  info.keyTextA = APP_STRING_KEY_TEXT_A;
  info.keyTextB = APP_STRING_KEY_TEXT_B;
  info.icon = 10;
  info.accelerators = 11;
  info.menuBar = 7800;
  info.creator = APP_CREATOR;
  info.blobMapSize = APP_BLOB_MAP_SIZE;
  info.blobSetSlots = APP_BLOB_SET_SLOTS;
  info.planeTableSize = APP_PLANE_TABLE_SIZE;
  info.borderColourIndex = QXFindNearestColour(0, 0, 0);
  info.requiredData = kRequiredData;
  info.scoreDivisor = 1;
  info.highScoreTableVersion = 1;
  return 0;
}

i32 AppSetDefaultKeys(QXControlsManager& manager) {
  // A control of the manager and the index of the default key it takes.
  struct Key {
    u32 control;
    u32 defaultKey;
  };
  // Models whose left, right and Enter keys play in place of the application keys.
  constexpr u32 kArrowKeyModels[] = {0x48313032, 0x44303531, 0x5A693232};
  constexpr Key kUpDown[] = {{QX_BUTTON_UP, 0}, {QX_BUTTON_DOWN, 1}};
  constexpr Key kArrows[] = {{QX_BUTTON_LEFT, 7}, {QX_BUTTON_RIGHT, 8}, {QX_BUTTON_ACTION, 6}};
  constexpr Key kAppKeys[] = {{QX_BUTTON_LEFT, 2}, {QX_BUTTON_RIGHT, 3}, {QX_BUTTON_ACTION, 4}};
  auto map = [&manager](std::span<const Key> keys) {
    for (const Key& key : keys) manager.setKey(manager.getDefaultKey(key.defaultKey), key.control);
  };
  map(kUpDown);
  const bool arrows = std::ranges::find(kArrowKeyModels, QXGetDeviceModel()) != std::end(kArrowKeyModels) ||
                      manager.returnsOne() != 0;
  map(arrows ? std::span<const Key>(kArrows) : std::span<const Key>(kAppKeys));
  if (manager.deviceKind() == QX_DEVICE_KIND_SMARTPHONE) {
    struct Digit {
      u32 button;
      u32 key;
    };
    constexpr Digit kDigits[] = {{QX_BUTTON_UP, '2'},    {QX_BUTTON_DOWN, '8'},  {QX_BUTTON_LEFT, '4'},
                                 {QX_BUTTON_RIGHT, '6'}, {QX_BUTTON_ACTION, '5'}};
    for (const Digit& digit : kDigits) manager.setKey(digit.key, digit.button);
  }
  return 0;
}

CQXFApplication* AppCreateApplication() { return new (std::nothrow) CAppApplication(); }

QXAppHooks AppHooks() {
  QXAppHooks hooks;
  hooks.fillAppInfo = AppFillAppInfo;
  hooks.createApplication = AppCreateApplication;
  return hooks;
}
