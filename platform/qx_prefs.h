// The preferences database "<title>-Settings" (type "PREF") and the preference blocks kept in it: the
// platform's own two blocks, and whatever blocks the other parts of the program store by preference id.
// Blocks change the database in memory; the file is rewritten when it is closed at shut-down.
#pragma once

#include <string>

#include <memory>

#include "base/qx_types.h"
#include "platform/qx_database.h"

constexpr u32 QX_TYPE_PREF = QXFourCC("PREF");
constexpr u16 QX_PREFS_SAVED = 0x5341;    // "SA"
constexpr u16 QX_PREFS_UNSAVED = 0x554E;  // "UN"
constexpr u16 QX_PREFS_ID_PLATFORM = 0x5158;  // "QX"
constexpr u16 QX_PLATFORM_STATE_SIZE = 12;
constexpr u16 QX_PLATFORM_PREFS_SIZE = 200;
// The loudest stored volume: the sound settings' slider at full, twice the sound interface's default.
constexpr u16 QX_PREFS_VOLUME_MAX = 512;

// The platform's unsaved block ('QXUN'), little-endian on storage.
struct QXPlatformState {
  u16 timerValue = 0;
  i16 frameInterval = 0;  // hundredths of a second; -1 while the frame timer is stopped
  u32 currentRequest = 0;
  u32 pendingRequest = 0;  // 256 means quit
};

// The platform's saved block ('QXSA'), little-endian on storage; bytes not named are zero.
struct QXPlatformPrefs {
  u32 soundMode = 0;  // 1 = sound effects off
  u8 firstRunDone = 0;
  u8 soundInitialised = 0;
  u16 musicVolume = 0;   // 0..QX_PREFS_VOLUME_MAX
  u16 effectVolume = 0;  // 0..QX_PREFS_VOLUME_MAX
  u8 musicMuted = 0;
  u8 effectsMuted = 0;
  u16 languageId = 0;
  u32 orientation = 0;  // 1..4
};

// The two blocks in force for the whole run; QXReadPlatformPrefs fills them.
QXPlatformState& QXGetPlatformState();
QXPlatformPrefs& QXGetPlatformPrefs();

// Stored form of the blocks.
void QXEncodePlatformState(const QXPlatformState& state, u8 out[QX_PLATFORM_STATE_SIZE]);
QXPlatformState QXDecodePlatformState(const u8 in[QX_PLATFORM_STATE_SIZE]);
void QXEncodePlatformPrefs(const QXPlatformPrefs& prefs, u8 out[QX_PLATFORM_PREFS_SIZE]);
QXPlatformPrefs QXDecodePlatformPrefs(const u8 in[QX_PLATFORM_PREFS_SIZE]);

// The checksum that a checked block begins with.
constexpr u32 QX_PREFS_CHECKSUM_SIZE = 4;

// The 32-bit checksum of the bytes of a block after its first QX_PREFS_CHECKSUM_SIZE, which hold it.
u32 QXComputePrefsChecksum(const void* data, u32 size);
// The length of the record that the bytes start with, as its checksum (the first four bytes, big-endian)
// tells it: the longest length of at least QX_PREFS_CHECKSUM_SIZE whose checksum holds, or 0 when none
// does. Bytes past it belong to a neighbour that a damaged entry table ran the record into.
u32 QXChecksummedLength(const void* data, u32 size);

// The holder of the open preferences database.
class QXSettingsDatabase {
 public:
  QXSettingsDatabase();
  i32 open();
  i32 create();
  i32 close();
  i32 save();
  i32 deleteFile();
  i32 writeRecord(u16 prefId, u8 saved, u32 size, const void* data);
  u32 readRecord(u16 prefId, u8 saved, u32 maximum, void* buffer);
  u32 getRecordSize(u16 prefId, u8 saved);

  CQXResourceDatabase* database() const { return database_.get(); }
  // Whether the open file is still the empty database that create wrote.
  bool neverSaved() const;
  // Whether a file is open: without one the blocks live in memory only.
  bool isOpen() const { return open_; }
  // From now on the blocks live in memory only and the file stays as it is.
  void keepFileAsItIs() { keepFile_ = true; }
  // Whether the open read around a damaged entry table, or found a block under a damaged key.
  bool tableDamaged() const { return keysMended_ || (database_ && database_->tableDamaged()); }

 private:
  // Every block is stored under id 0 and a type that ends in "SA" or "UN": a record under any other
  // key had its entry damaged. Where the key it stood for is plain (the id alone changed, or one bit of
  // the type's end) and free, the record is put back under it; any other goes. Answers whether any did.
  bool mendKeys();

  std::unique_ptr<CQXResourceDatabase> database_;
  bool keysMended_ = false;
  bool open_ = false;
  bool keepFile_ = false;
};

// The holder in use, none before QXOpenPreferences and after QXClosePreferences.
QXSettingsDatabase* QXGetSettingsDatabase();

i32 QXOpenPreferences();
i32 QXClosePreferences();
// Closes the preferences and puts the platform's state and preference records back (QXReset).
void QXResetPreferences();
i32 QXSavePreferences();
u32 QXGetPreferenceSize(u16 prefId, u8 saved);
// Whether a block that did not read was lost to damage, so that its defaults replace it only after the
// file is kept (QXKeepSettingsCopy): it is stored, or it is missing from a file that a shut-down wrote
// (every shut-down stores every block) and no damaged entry table said so already.
bool QXPreferenceLost(u16 prefId, u8 saved);
// A block of the settings file that is stored but cannot be read: the file is kept in a copy beside
// it (as a damaged file is moved aside) and one line on stderr says which block (`what`), where the
// copy is (or why none could be written) and `then`. Without a copy, the file holds the only one: the
// run then keeps its settings in memory only. Answers the copy's path, empty when none could be written.
QXString QXKeepSettingsCopy(const std::string& what, const std::string& then);
// What kept the start from the settings file, when the system refused it: its bytes (the file is left
// as it is) or the save folder itself. Either way this run keeps its settings in memory only.
enum QXSettingsRefusal { QX_SETTINGS_NOT_REFUSED, QX_SETTINGS_FILE_REFUSED, QX_SETTINGS_FOLDER_REFUSED };
QXSettingsRefusal QXSettingsRefused();
// What befell the settings file at this start, beyond the lines said on stderr, for the player to be
// told in the window: a set of these.
enum QXSettingsNotice : u32 {
  QX_SETTINGS_PART_KEPT = 1,  // a part was damaged: what could be read stands, a copy of the file is kept
  QX_SETTINGS_PUT_ASIDE = 2,  // the file did not open: it is moved aside and the defaults stand
  QX_SETTINGS_NO_COPY = 4,    // damaged, and no copy could be kept: the file stays and this run saves nothing
  QX_SETTINGS_NOT_MADE = 8,   // no file could be made: this run saves nothing
};
u32 QXSettingsNotices();
i32 QXWritePreferences(u16 prefId, u8 saved, const void* data, u32 size);
// With checksum set, stores the block's checksum in the first four bytes of data first.
i32 QXWritePreferencesChecked(u16 prefId, u8 saved, void* data, u32 size, u8 checksum);
// 0 when the block is stored with exactly size bytes and was read, else -1.
i32 QXReadPreferencesExact(u16 prefId, u8 saved, void* buffer, u32 size);
i32 QXReadPreferences(u16 prefId, u8 saved, void* buffer, u32 size, u8 checksum);
i32 QXReadPlatformPrefs();
i32 QXWritePlatformPrefs();
