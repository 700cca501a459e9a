#include "platform/qx_prefs.h"

#include <algorithm>
#include <bit>
#include <new>
#include <string>
#include <vector>

#include "base/qx_bytes.h"
#include "base/qx_status.h"
#include "host/host_files.h"
#include "host/host_message_box.h"
#include "platform/qx_resource.h"
#include "platform/qx_shell.h"
#include "platform/qx_system.h"

namespace {

// The block checksum's constants; every user of the checksum shares them.
constexpr u32 kChecksumStart = 0x51584346u;
constexpr u32 kChecksumXor = 0xA5u;
constexpr u32 kChecksumFactor = 3u;
constexpr u32 kChecksumMask = 0x5AA5C33Cu;

QXPlatformState g_state;
QXPlatformPrefs g_prefs;
QXSettingsDatabase* g_settings = nullptr;
bool g_settingsRead = false;  // the run's settings came from a file that a shut-down wrote
QXSettingsRefusal g_refusal = QX_SETTINGS_NOT_REFUSED;
u32 g_notices = 0;  // QXSettingsNotice

u32 blockType(u16 prefId, u8 saved) {
  return (static_cast<u32>(prefId) << 16) | (saved ? QX_PREFS_SAVED : QX_PREFS_UNSAVED);
}

// A block's type ends in "SA" or "UN"; an end one bit off either stands for it (the two are far apart).
u16 blockEnd(u16 end) {
  for (u16 meant : {QX_PREFS_SAVED, QX_PREFS_UNSAVED}) {
    if (std::popcount(static_cast<u16>(end ^ meant)) <= 1) return meant;
  }
  return end;
}

bool endsAsBlock(u32 type) {
  const u16 end = static_cast<u16>(type);
  return end == QX_PREFS_SAVED || end == QX_PREFS_UNSAVED;
}

QXString settingsName() { return QXString(QXGetShellState().title) + u"-Settings"; }

// The file that open found or would have found: in the save folder, else in the current one; empty
// when there is none.
QXString settingsFilePath() {
  const QXString name = settingsName();
  QXChar path[QX_DATABASE_PATH_MAX];
  if (!QXIsValidDatabaseName(name.c_str())) return {};
  for (i16 location : {i16{0}, QX_LOCATION_CURRENT}) {
    if (QXBuildDatabasePath(path, name.c_str(), 1, location, 0) && HostFileExists(path)) return path;
  }
  return {};
}

// A save that failed leaves the old file whole (HostReplaceFile): the player is told where.
void reportFailedSave() {
  QXChar path[QX_DATABASE_PATH_MAX];
  const QXString name = settingsName();
  const std::string where = QXBuildDatabasePath(path, name.c_str(), 1, 0, 0) ? HostNativePath(path) : "the save folder";
  HostReportProblem("the settings could not be saved to " + where + " (" + HostLastFileError() +
                    "); the file there is kept as it was");
}

}  // namespace

QXPlatformState& QXGetPlatformState() { return g_state; }
QXPlatformPrefs& QXGetPlatformPrefs() { return g_prefs; }

void QXEncodePlatformState(const QXPlatformState& state, u8 out[QX_PLATFORM_STATE_SIZE]) {
  QXStoreU16le(out, state.timerValue);
  QXStoreU16le(out + 2, static_cast<u16>(state.frameInterval));
  QXStoreU32le(out + 4, state.currentRequest);
  QXStoreU32le(out + 8, state.pendingRequest);
}

QXPlatformState QXDecodePlatformState(const u8 in[QX_PLATFORM_STATE_SIZE]) {
  QXByteReader r(in, QX_PLATFORM_STATE_SIZE);
  QXPlatformState state;
  state.timerValue = r.u16le();
  state.frameInterval = r.i16le();
  state.currentRequest = r.u32le();
  state.pendingRequest = r.u32le();
  return state;
}

void QXEncodePlatformPrefs(const QXPlatformPrefs& prefs, u8 out[QX_PLATFORM_PREFS_SIZE]) {
  std::fill_n(out, QX_PLATFORM_PREFS_SIZE, 0);
  QXStoreU32le(out + 152, prefs.soundMode);
  out[172] = prefs.firstRunDone;
  out[176] = prefs.soundInitialised;
  QXStoreU16le(out + 178, prefs.musicVolume);
  QXStoreU16le(out + 180, prefs.effectVolume);
  out[182] = prefs.musicMuted;
  out[183] = prefs.effectsMuted;
  QXStoreU16le(out + 194, prefs.languageId);
  QXStoreU32le(out + 196, prefs.orientation);
}

QXPlatformPrefs QXDecodePlatformPrefs(const u8 in[QX_PLATFORM_PREFS_SIZE]) {
  QXByteReader r(in, QX_PLATFORM_PREFS_SIZE);
  QXPlatformPrefs prefs;
  r.seek(152);
  prefs.soundMode = r.u32le();
  r.seek(172);
  prefs.firstRunDone = r.u8v();
  r.seek(176);
  prefs.soundInitialised = r.u8v();
  r.seek(178);
  prefs.musicVolume = r.u16le();
  prefs.effectVolume = r.u16le();
  prefs.musicMuted = r.u8v();
  prefs.effectsMuted = r.u8v();
  r.seek(194);
  prefs.languageId = r.u16le();
  prefs.orientation = r.u32le();
  return prefs;
}

u32 QXComputePrefsChecksum(const void* data, u32 size) {
  const u8* bytes = static_cast<const u8*>(data);
  u32 sum = kChecksumStart;
  for (u32 i = QX_PREFS_CHECKSUM_SIZE; i < size; ++i) sum += ((bytes[i] ^ i ^ kChecksumXor) * kChecksumFactor) + i;
  return sum ^ kChecksumMask;
}

u32 QXChecksummedLength(const void* data, u32 size) {
  if (size < QX_PREFS_CHECKSUM_SIZE) return 0;
  const u8* bytes = static_cast<const u8*>(data);
  const u32 stored = QXLoadU32be(bytes);
  u32 sum = kChecksumStart, found = 0;
  for (u32 length = QX_PREFS_CHECKSUM_SIZE; length <= size; ++length) {
    if ((sum ^ kChecksumMask) == stored) found = length;
    if (length < size) sum += ((bytes[length] ^ length ^ kChecksumXor) * kChecksumFactor) + length;
  }
  return found;
}

// ---- the holder ----

QXSettingsDatabase::QXSettingsDatabase() : database_(QXNewResourceDatabase()) {}

i32 QXSettingsDatabase::open() {
  if (!database_) return QX_ERR_NO_MEMORY;
  const i32 status = database_->open(settingsName().c_str(), QXGetAppInfo().creator, QX_TYPE_PREF, 0, 0);
  open_ = open_ || status == QX_OK;
  if (status == QX_OK) keysMended_ = mendKeys();
  return status;
}

bool QXSettingsDatabase::mendKeys() {
  struct Key {
    u32 type;
    u16 id;
  };
  std::vector<Key> damaged;
  u32 type = 0;
  u16 id = 0;
  for (u16 index = 0; database_->resourceInfo(index, type, id); ++index) {
    if (id != 0 || !endsAsBlock(type)) damaged.push_back({type, id});
  }
  for (const Key& key : damaged) {
    const u32 meant = (key.type & 0xFFFF0000u) | blockEnd(static_cast<u16>(key.type));
    // Read by its key as it stands: an id of 0xFFFF included, which getResource refuses.
    std::vector<u8> bytes(database_->getResourceSize(key.type, key.id));
    const bool read = database_->readResource(key.type, key.id, static_cast<u32>(bytes.size()), bytes.data()) ==
                      static_cast<i32>(bytes.size());
    if (endsAsBlock(meant) && read && !database_->getResource(meant, 0)) {
      database_->addResource(meant, 0, static_cast<u32>(bytes.size()), bytes.data());
    }
    database_->removeResource(key.type, key.id);
  }
  return !damaged.empty();
}

i32 QXSettingsDatabase::create() {
  if (!database_) return QX_ERR_NO_MEMORY;
  return database_->create(settingsName().c_str(), QXGetAppInfo().creator, QX_TYPE_PREF);
}

bool QXSettingsDatabase::neverSaved() const {
  return database_ && QXIsEmptyResourceDatabase(database_->filePath(), settingsName().c_str(),
                                                QXGetAppInfo().creator, QX_TYPE_PREF);
}

i32 QXSettingsDatabase::close() {
  open_ = false;
  if (!database_) return QX_ERR_NO_MEMORY;
  if (!keepFile_) return database_->close();
  database_->discard();
  return QX_OK;
}
i32 QXSettingsDatabase::save() { return database_ ? (keepFile_ ? QX_OK : database_->save()) : QX_ERR_NO_MEMORY; }
i32 QXSettingsDatabase::deleteFile() { return database_ ? database_->deleteDatabase() : QX_ERR_NO_MEMORY; }

i32 QXSettingsDatabase::writeRecord(u16 prefId, u8 saved, u32 size, const void* data) {
  if (!database_) return QX_ERR_NO_MEMORY;
  const u32 type = blockType(prefId, saved);
  if (database_->getResource(type, 0)) {
    database_->releaseResource(type, 0);
    const i32 status = database_->removeResource(type, 0);
    if (status != QX_OK) return status;
  }
  return database_->addResource(type, 0, size, data);
}

u32 QXSettingsDatabase::readRecord(u16 prefId, u8 saved, u32 maximum, void* buffer) {
  if (!database_) return 0;
  const u32 type = blockType(prefId, saved);
  const i32 count = database_->readResource(type, 0, maximum, buffer);
  database_->releaseResource(type, 0);
  return count > 0 ? static_cast<u32>(count) : 0;
}

u32 QXSettingsDatabase::getRecordSize(u16 prefId, u8 saved) {
  return database_ ? database_->getResourceSize(blockType(prefId, saved), 0) : 0;
}

// ---- global functions ----

QXSettingsDatabase* QXGetSettingsDatabase() { return g_settings; }

i32 QXOpenPreferences() {
  delete g_settings;
  g_settings = new (std::nothrow) QXSettingsDatabase;
  g_refusal = QX_SETTINGS_NOT_REFUSED;
  g_notices = 0;
  if (!g_settings) return QX_ERR_GENERAL;
  // A save folder that the system will not list hides the settings and the players alike: nothing in
  // it is read, made or moved.
  QXChar folder[QX_DATABASE_PATH_MAX];
  if (QXBuildDatabasePath(folder, u"", 0, 0, 0) && !HostFolderReadable(folder)) {
    HostReportProblem("the save folder " + HostNativePath(folder) + " cannot be read (" + HostLastFileError() +
                      "); the players and settings in it are left as they are and this run will not save its settings");
    g_refusal = QX_SETTINGS_FOLDER_REFUSED;
    return QX_ERR_GENERAL;
  }
  const i32 status = g_settings->open();
  // The empty database a start creates is what a run that never reached its shut-down (killed, or its
  // power lost) leaves behind: nothing was ever saved into it, so nothing in it can be missing.
  g_settingsRead = status == QX_OK && !g_settings->neverSaved();
  // What a damaged entry table still let be read stands; the next save writes the table anew.
  if (status == QX_OK && g_settings->tableDamaged()) {
    QXKeepSettingsCopy("the entry table",
                       "; the game goes on with the settings that could be read, and the defaults of any that could not");
  }
  if (status == QX_OK) return QX_OK;
  const QXString file = settingsFilePath();
  // A file whose bytes the system refuses is not damaged: it is left as it is, and nothing is saved over it.
  if (std::vector<u8> bytes; !file.empty() && !HostReadFile(file, bytes)) {
    HostReportProblem("the settings file " + HostNativePath(file) + " cannot be read (" + HostLastFileError() +
                      "); it is left as it is and this run will not save its settings");
    g_refusal = QX_SETTINGS_FILE_REFUSED;
    return status;
  }
  // A file that is there but does not open is moved aside whole, under a name that says so, and the
  // run starts from the defaults and saves as usual. When it cannot be moved it is kept as it is and
  // the run keeps its blocks in memory only.
  if (!file.empty()) {
    const QXString aside = QXKeepDamagedFile(file, true, "the settings file", "was damaged",
                                             " and the game starts from the default settings",
                                             "; this run will not save its settings");
    g_notices |= aside.empty() ? QX_SETTINGS_NO_COPY : QX_SETTINGS_PUT_ASIDE;
    if (aside.empty()) return status;
  }
  const i32 created = g_settings->create();
  if (created != QX_OK) {
    QXChar path[QX_DATABASE_PATH_MAX];
    const bool named = QXBuildDatabasePath(path, settingsName().c_str(), 1, 0, 0) != nullptr;
    HostReportProblem("the settings file cannot be made" + (named ? " at " + HostNativePath(path) : std::string()) +
                      " (" + HostLastFileError() + "); this run will not save its settings");
    g_notices |= QX_SETTINGS_NOT_MADE;
    return created;
  }
  return g_settings->open();
}

QXSettingsRefusal QXSettingsRefused() { return g_refusal; }

u32 QXSettingsNotices() { return g_notices; }

QXString QXKeepSettingsCopy(const std::string& what, const std::string& then) {
  const QXString file = settingsFilePath();
  if (file.empty()) return {};
  const QXString kept = QXKeepDamagedFile(file, false, what + " in the settings file", "was damaged", then,
                                          then + "; this run will not save its settings");
  if (kept.empty() && g_settings) g_settings->keepFileAsItIs();
  g_notices |= kept.empty() ? QX_SETTINGS_NO_COPY : QX_SETTINGS_PART_KEPT;
  return kept;
}

i32 QXClosePreferences() {
  if (g_settings) {
    const bool open = g_settings->isOpen();
    if (g_settings->close() != QX_OK && open) reportFailedSave();
    delete g_settings;
    g_settings = nullptr;
  }
  return QX_OK;
}

void QXResetPreferences() {
  QXClosePreferences();
  g_state = QXPlatformState{};
  g_prefs = QXPlatformPrefs{};
  g_settingsRead = false;
  g_refusal = QX_SETTINGS_NOT_REFUSED;
  g_notices = 0;
}

i32 QXSavePreferences() {
  if (g_settings && g_settings->isOpen() && g_settings->save() != QX_OK) reportFailedSave();
  return QX_OK;
}

u32 QXGetPreferenceSize(u16 prefId, u8 saved) { return g_settings ? g_settings->getRecordSize(prefId, saved) : 0; }

bool QXPreferenceLost(u16 prefId, u8 saved) {
  return QXGetPreferenceSize(prefId, saved) > 0 || (g_settingsRead && g_settings && !g_settings->tableDamaged());
}

i32 QXWritePreferences(u16 prefId, u8 saved, const void* data, u32 size) {
  QXTrace(0, "QXWritePreferences: writing %hd bytes from %lx to %s prefs id %hx", size, data, saved ? "saved" : "unsaved",
          prefId);
  return g_settings ? g_settings->writeRecord(prefId, saved, size, data) : QX_ERR_GENERAL;
}

i32 QXWritePreferencesChecked(u16 prefId, u8 saved, void* data, u32 size, u8 checksum) {
  if (checksum && size >= QX_PREFS_CHECKSUM_SIZE) {
    QXStoreU32le(static_cast<u8*>(data), QXComputePrefsChecksum(data, size));
  }
  return QXWritePreferences(prefId, saved, data, size);
}

i32 QXReadPreferencesExact(u16 prefId, u8 saved, void* buffer, u32 size) {
  if (!g_settings || g_settings->getRecordSize(prefId, saved) != size) return QX_ERR_GENERAL;
  return g_settings->readRecord(prefId, saved, size, buffer) == size ? QX_OK : QX_ERR_GENERAL;
}

i32 QXReadPreferences(u16 prefId, u8 saved, void* buffer, u32 size, u8 checksum) {
  const i32 status = QXReadPreferencesExact(prefId, saved, buffer, size);
  if (status != QX_OK || !checksum) return status;
  if (size < QX_PREFS_CHECKSUM_SIZE) return QX_ERR_GENERAL;
  return QXComputePrefsChecksum(buffer, size) == QXByteReader(buffer, size).u32le() ? QX_OK : QX_ERR_GENERAL;
}

namespace {

// A block of one byte value throughout is what a zeroed or erased record leaves: no run writes one.
bool allOneByte(const u8* bytes, size_t size) {
  return std::all_of(bytes, bytes + size, [bytes](u8 b) { return b == bytes[0]; });
}

bool stateWhole(const u8 (&bytes)[QX_PLATFORM_STATE_SIZE]) {
  return !allOneByte(bytes, sizeof bytes) && QXDecodePlatformState(bytes).frameInterval >= -1;
}

// Sets right a field of the saved block that holds a value no run writes: the one allowed value a
// single bit away is what it held; without exactly one, it takes the value a first start gives it.
// Notes the change in `changes`.
template <typename T, typename Allowed>
void setRight(T& value, Allowed allowed, T firstStart, const char* name, std::vector<std::string>& changes) {
  if (allowed(value)) return;
  int found = 0;
  T meant = firstStart;
  for (unsigned bit = 0; bit < 8 * sizeof(T); ++bit) {
    const T near = static_cast<T>(value ^ (T{1} << bit));
    if (allowed(near)) {
      meant = near;
      ++found;
    }
  }
  if (found != 1) meant = firstStart;
  value = meant;
  changes.push_back(std::string(name) + (found == 1 ? " is set right" : " goes back to " + std::to_string(meant)));
}

// Sets right what the saved block itself shows to be wrong: a value out of its range, a language the
// game neither has nor was given by the system, or a flag cleared that the values beside it show set
// (the first run sets the language and the orientation; the first sound start, the volumes). A value
// flipped to another that a run could write cannot be told, and stays. Answers what changed.
std::vector<std::string> setRight(QXPlatformPrefs& p) {
  std::vector<std::string> changes;
  const auto volume = [](u16 v) { return v <= QX_PREFS_VOLUME_MAX; };
  const auto flag = [](u8 v) { return v <= 1; };
  setRight(p.musicVolume, volume, u16{256}, "the music volume", changes);
  setRight(p.effectVolume, volume, u16{256}, "the effects volume", changes);
  setRight(p.musicMuted, flag, u8{0}, "the music mute", changes);
  setRight(p.effectsMuted, flag, u8{0}, "the effects mute", changes);
  setRight(p.orientation, [](u32 v) { return v <= 4; }, u32{2}, "the display orientation", changes);
  const bool ranFirst = p.languageId != 0 || p.orientation != 0;
  const bool soundSet = p.musicVolume != 0 || p.effectVolume != 0;
  setRight(p.firstRunDone, [ranFirst](u8 v) { return v == 1 || (v == 0 && !ranFirst); }, u8{ranFirst},
           "the first-run flag", changes);
  setRight(p.soundInitialised, [soundSet](u8 v) { return v == 1 || (v == 0 && !soundSet); }, u8{soundSet},
           "the sound set-up flag", changes);
  const u16 user = QXGetUserLanguage();
  const bool firstRunDone = p.firstRunDone != 0;
  setRight(
      p.languageId,
      [user, firstRunDone](u16 id) {
        return id == QX_LANGUAGE_GERMAN || id == QX_LANGUAGE_ENGLISH_US || id == QX_LANGUAGE_SPANISH ||
               id == QX_LANGUAGE_FRENCH || id == QX_LANGUAGE_ITALIAN || id == user || (id == 0 && !firstRunDone);
      },
      user, "the language", changes);
  return changes;
}

}  // namespace

i32 QXReadPlatformPrefs() {
  g_prefs = QXPlatformPrefs{};
  g_state = QXPlatformState{10, -1, 512, 512};
  g_prefs.soundMode = 3;
  // A block that is stored but does not read as one a run writes is kept aside and said; the defaults stand.
  u8 state[QX_PLATFORM_STATE_SIZE];
  if (QXReadPreferences(QX_PREFS_ID_PLATFORM, 0, state, sizeof state, 0) == QX_OK && stateWhole(state)) {
    g_state = QXDecodePlatformState(state);
  } else if (QXPreferenceLost(QX_PREFS_ID_PLATFORM, 0)) {
    QXKeepSettingsCopy("the platform's state", " and its defaults stand");
  }
  // What a damaged one still shows whole stays, and what it shows to be wrong is set right.
  u8 prefs[QX_PLATFORM_PREFS_SIZE];
  const char* what = "the volumes, mutes and language";
  if (QXReadPreferences(QX_PREFS_ID_PLATFORM, 1, prefs, sizeof prefs, 0) == QX_OK && !allOneByte(prefs, sizeof prefs)) {
    QXPlatformPrefs read = QXDecodePlatformPrefs(prefs);
    const std::vector<std::string> changes = setRight(read);
    g_prefs = read;
    std::string said;
    for (const std::string& change : changes) said += (said.empty() ? "; the values it holds whole stay, and " : ", ") + change;
    if (!changes.empty()) QXKeepSettingsCopy(what, said);
  } else if (QXPreferenceLost(QX_PREFS_ID_PLATFORM, 1)) {
    QXKeepSettingsCopy(what, " and their defaults stand");
  }
  return QX_OK;
}

i32 QXWritePlatformPrefs() {
  u8 state[QX_PLATFORM_STATE_SIZE];
  u8 prefs[QX_PLATFORM_PREFS_SIZE];
  QXEncodePlatformState(g_state, state);
  QXEncodePlatformPrefs(g_prefs, prefs);
  QXWritePreferences(QX_PREFS_ID_PLATFORM, 0, state, sizeof state);
  QXWritePreferences(QX_PREFS_ID_PLATFORM, 1, prefs, sizeof prefs);
  return QX_OK;
}
