/*
 * Keeps the list of players and the best records in fixed arrays, and reads or writes them as one
 * record. Players fill the first m_userCount slots without gaps, and a player's index is the slot,
 * so a removal changes the indexes after it. The editing methods change memory only;
 * serialiseRecord() carries the same members to or from a stream and repairs what it has read.
 */
#include "game/screens/app_preferences.h"

#include "framework/qxf_error.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_utils.h"
#include "base/qx_status.h"
#include "game/screens/app_form_user.h"
#include "platform/qx_prefs.h"

namespace {

constexpr QXChar kNoHolder[] = u"....";
constexpr i32 kLastHolder = APP_BEST_ROWS * APP_BEST_COLUMNS - 1;
// The final tank's row holds the number of pets saved (higher is better), the others level times (lower
// is better).
constexpr i32 kHigherIsBetterRow = TANK_FINAL;

// The length must stay below the size to leave room for the terminator: a size of 16 would allow
// 15 characters.
bool nameFits(const QXChar* name) { return name && QXFStrLen(name) < APP_NAME_SIZE; }

}  // namespace

CAppPreferences::CAppPreferences(CQXFObject* parent) : CQXFPreferences(parent, APP_PREFERENCES_ID, 1) {
  setDefaults();
}

void CAppPreferences::setDefaults() {
  m_reserved8 = 0;
  m_reserved16 = 0;
  m_reserved32 = 0;
  clearUsers();
  clearBestRecords();
}

bool CAppPreferences::setCurrentUser(i16 index) {
  if (index != APP_NO_USER && !isValidUser(index)) return false;
  m_currentUser = index;
  return true;
}

i32 CAppPreferences::getUserName(i16 index, QXChar out[APP_NAME_SIZE]) const {
  if (!isValidUser(index) || !out) return 0;
  QXFStrCopy(out, APP_NAME_SIZE, m_userNames[index]);
  return 1;
}

// The index stays the same, so m_currentUser needs no change. Unlike addUser(), this does not look
// for another player with the same name.
i32 CAppPreferences::setUserName(i16 index, const QXChar* name) {
  if (!isValidUser(index) || !nameFits(name)) return 0;
  QXFStrCopy(m_userNames[index], APP_NAME_SIZE, name);
  return 1;
}

i32 CAppPreferences::getUserDatabaseName(i16 index, QXChar* out, size_t capacity) const {
  if (!isValidUser(index) || !out || capacity == 0) return 0;
  QXFStrCopy(out, capacity, m_userNames[index]);
  QXFStrCat(out, capacity, APP_USER_DB_SUFFIX);
  return 1;
}

i16 CAppPreferences::findUser(const QXChar* name) const {
  if (!name) return APP_NO_USER;
  for (i16 i = 0; i < m_userCount; ++i) {
    if (QXFStrCompare(m_userNames[i], name) == 0) return i;
  }
  return APP_NO_USER;
}

// Both names are compared as upper-case copies, so "Anna" finds "ANNA" while the list keeps its
// own spelling. A name too long for the buffer cannot be in the list.
i16 CAppPreferences::findUserAnyCase(const QXChar* name) const {
  if (!nameFits(name)) return APP_NO_USER;
  QXChar wanted[APP_NAME_SIZE] = {};
  QXFStrCopy(wanted, APP_NAME_SIZE, name);
  QXFStrUpper(wanted);
  for (i16 i = 0; i < m_userCount; ++i) {
    QXChar listed[APP_NAME_SIZE] = {};
    QXFStrCopy(listed, APP_NAME_SIZE, m_userNames[i]);
    if (QXFStrCompare(QXFStrUpper(listed), wanted) == 0) return i;
  }
  return APP_NO_USER;
}

// All checks come before the first write, so a refusal leaves the list and outIndex untouched.
// With two players listed, the new one gets index 2 and becomes current.
i32 CAppPreferences::addUser(const QXChar* name, i16* outIndex) {
  if (!nameFits(name) || m_userCount >= APP_MAX_USERS || findUserAnyCase(name) != APP_NO_USER) return 0;
  const i16 index = m_userCount;
  QXFStrCopy(m_userNames[index], APP_NAME_SIZE, name);
  if (outIndex) *outIndex = index;
  ++m_userCount;
  m_currentUser = index;
  return 1;
}

i32 CAppPreferences::removeUser(i16 index) {
  if (!isValidUser(index) || m_userCount > APP_MAX_USERS) return 0;
  // Copying upwards from the gap reads each name before it is overwritten.
  for (i16 i = index; i + 1 < m_userCount; ++i) QXFStrCopy(m_userNames[i], APP_NAME_SIZE, m_userNames[i + 1]);
  // The current player has moved down one slot: with 2 current, removing 1 makes it 1.
  if (m_currentUser > index) --m_currentUser;
  --m_userCount;
  return 1;
}

i32 CAppPreferences::clearUsers() {
  m_userCount = 0;
  m_currentUser = APP_NO_USER;
  for (QXChar* name : m_userNames) name[0] = 0;
  return 1;
}

void CAppPreferences::submitBestRecord(i32 row, i32 column, const QXChar* holder, i16 value) {
  if (row < 0 || row >= APP_BEST_ROWS || column < 0 || column >= APP_BEST_COLUMNS || !holder) return;
  const i32 slot = row * APP_BEST_COLUMNS + column;
  const i32 stored = m_bestValues[slot];
  // A stored 0 marks an empty slot, which takes any value. Otherwise a tie keeps the earlier
  // holder: against a level time of 90, 80 replaces it but 90 and 95 do not.
  if (stored != 0) {
    const bool keep = row == kHigherIsBetterRow ? stored >= value : stored <= value;
    if (keep) return;
  }
  m_bestValues[slot] = value;
  QXFStrCopy(m_bestHolders[slot], APP_NAME_SIZE, holder);
}

void CAppPreferences::getBestRecord(i32 row, i32 column, QXChar* outHolder, i16* outValue) const {
  if (row < 0 || row >= APP_BEST_ROWS || column < 0 || column >= APP_BEST_COLUMNS || !outHolder) return;
  const i32 slot = row * APP_BEST_COLUMNS + column;
  QXFStrCopy(outHolder, APP_NAME_SIZE, m_bestHolders[slot]);
  if (outValue) *outValue = static_cast<i16>(m_bestValues[slot]);
}

void CAppPreferences::clearBestRecords() {
  for (i32 i = 0; i <= kLastHolder; ++i) {
    m_bestValues[i] = 0;
    QXFStrCopy(m_bestHolders[i], APP_NAME_SIZE, kNoHolder);
  }
}

// Splits each character into two bytes, low byte first, so only the first half of the name array
// fits. Without a current player the last record's holder supplies the bytes.
void CAppPreferences::tailBytes(u8 out[APP_NAME_SIZE]) const {
  const QXChar* name = m_currentUser >= 0 && m_currentUser < APP_MAX_USERS ? m_userNames[m_currentUser]
                                                                           : m_bestHolders[kLastHolder];
  for (size_t i = 0; i < APP_NAME_SIZE; ++i) {
    const QXChar ch = name[i / 2];
    out[i] = static_cast<u8>(i % 2 == 0 ? ch & 0xFF : ch >> 8);
  }
}

// The order of the calls is the record's layout and serves both directions, so moving one would
// misread stored records. After the first failure the remaining fields are skipped.
i32 CAppPreferences::serialiseRecord(CQXFStateStream& stream) {
  const bool reading = stream.mode == QXF_STREAM_READ_MEMORY || stream.mode == QXF_STREAM_READ_DB;
  i32 status = QXFReport(*this, CQXFStateStream::serialiseInt8(stream, &m_reserved8, 1, 1));
  if (status >= 0) status = QXFReport(*this, CQXFStateStream::serialiseInt16(stream, &m_reserved16, 1, 1));
  if (status >= 0) status = QXFReport(*this, CQXFStateStream::serialiseInt32(stream, &m_reserved32, 1, 1));
  for (QXChar* name : m_userNames) {
    if (status >= 0) status = QXFReport(*this, CQXFStateStream::serialiseWideChars(stream, APP_NAME_SIZE, name, 1));
  }
  for (i32 i = 0; i <= kLastHolder && status >= 0; ++i) {
    status = QXFReport(*this, CQXFStateStream::serialiseInt32(stream, &m_bestValues[i], 1, 1));
    if (status >= 0) {
      status = QXFReport(*this, CQXFStateStream::serialiseWideChars(stream, APP_NAME_SIZE, m_bestHolders[i], 1));
    }
  }
  if (status >= 0) status = QXFReport(*this, CQXFStateStream::serialiseInt16(stream, &m_userCount, 1, 1));
  if (status >= 0) status = QXFReport(*this, CQXFStateStream::serialiseInt16(stream, &m_currentUser, 1, 1));
  // Written for the record's layout only: on reading, the names above already hold these bytes.
  u8 tail[APP_NAME_SIZE];
  // When reading, m_currentUser has just come from the stream unchecked, which is why tailBytes()
  // tests its range itself.
  tailBytes(tail);
  if (status >= 0) status = QXFReport(*this, CQXFStateStream::serialiseBytes(stream, APP_NAME_SIZE, tail, 1));
  if (status < 0 || !reading) return status;
  // A damaged record never leaves an unterminated name or a count past the list behind.
  for (QXChar* name : m_userNames) name[APP_NAME_SIZE - 1] = 0;
  for (QXChar* holder : m_bestHolders) holder[APP_NAME_SIZE - 1] = 0;
  // A count out of range empties the list instead of being cut to the limit.
  if (m_userCount < 0 || m_userCount > APP_MAX_USERS) m_userCount = 0;
  if (!isValidUser(m_currentUser)) m_currentUser = APP_NO_USER;
  return QX_OK;
}

i32 CAppPreferences::loadOrKeepAside() {
  const i32 status = load();
  // Every shut-down stores the record, so settings that a shut-down wrote without it are damaged too.
  if (status == QX_ERR_RECORD && QXPreferenceLost(prefId(), isSaved())) {
    QXKeepSettingsCopy("the list of players", " and the list is made again from the players' files");
  }
  // The load's status is passed on unchanged, whether or not a copy was kept.
  return status;
}
