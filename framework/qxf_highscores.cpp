/*
 * Keeps a set of high-score tables in memory between init and shutdown, each tied by its index to
 * one preference block and one default string. init allocates every table first, then fills each
 * from its block, repaired by SetRight where needed, or from its default string. The other methods
 * reach a table through one range check, so a bad index gives null, -1 or false, or is ignored.
 * saveAll writes the tables back; shutdown runs it, and so does the destructor while tables are
 * still held.
 */
#include "framework/qxf_highscores.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string>

#include "framework/qxf_error.h"
#include "base/qx_status.h"
#include "platform/qx_prefs.h"

namespace {

// No holder's name holds a control character, half a surrogate pair or a non-character.
bool InName(QXChar c) { return c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && !(c >= 0xD800 && c <= 0xDFFF) && c < 0xFFFE; }

// What a table whose scores read whole still shows to be wrong, the checksum guarding its scores only:
// an order its scores contradict, or that no run writes, takes the order they show; a name holding a
// character no name holds ends before it, and one with characters past its end ends where it did.
// Answers whether it found any.
bool SetRight(QXHighscoreTable& table) {
  bool higherFirst = true, lowerFirst = true;
  for (size_t i = 1; i < table.entries.size(); ++i) {
    higherFirst = higherFirst && table.entries[i].score <= table.entries[i - 1].score;
    lowerFirst = lowerFirst && table.entries[i].score >= table.entries[i - 1].score;
  }
  bool wrong = table.sortOrder > 1 || !(table.sortOrder == 0 ? higherFirst : lowerFirst);
  // Scores 10, 20, 30 under order 0 leave only lowerFirst true, so the order becomes 1. When both
  // flags agree (all scores equal, or in no order at all) the scores decide nothing and the low
  // bit of the stored order stays: 3 becomes 1. The entries are not sorted.
  if (wrong) table.sortOrder = higherFirst == lowerFirst ? (table.sortOrder & 1) : (lowerFirst ? 1 : 0);
  for (QXHighscoreEntry& entry : table.entries) {
    // A zero fails InName too, so end is the terminator or the first bad character, whichever
    // comes first. A name of good characters that fills the whole array passes without a
    // terminator.
    QXChar* end = std::find_if_not(std::begin(entry.name), std::end(entry.name), InName);
    wrong = wrong || !std::all_of(end, std::end(entry.name), [](QXChar c) { return c == 0; });
    std::fill(end, std::end(entry.name), 0);
  }
  return wrong;
}

}  // namespace

CQXFHighscores::CQXFHighscores(CQXFObject* parent) : CQXFObject(parent) { setType(QXF_TYPE_HIGHSCORES, this); }

CQXFHighscores::~CQXFHighscores() {
  if (!m_tables.empty()) shutdown();
}

i32 CQXFHighscores::init(u16 tableCount, u16 entriesPerTable, u16 firstStringId) {
  // Tables from an earlier init are dropped here without being saved.
  m_tables.clear();
  try {
    m_tables.resize(tableCount);
  } catch (const std::bad_alloc&) {
    return QXFReport(*this, QX_ERR_NO_MEMORY);
  }
  m_firstStringId = firstStringId;
  m_count = tableCount;
  m_entries = entriesPerTable;
  for (auto& t : m_tables) {
    t = QXCreateHighscoreTable(entriesPerTable, 0);
    if (!t) {
      // One failed allocation drops them all, so the loops elsewhere can dereference every element
      // and the destructor does not save a half-built set.
      m_tables.clear();
      m_count = 0;
      return QXFReport(*this, QX_ERR_NO_MEMORY);
    }
  }
  i32 first = QX_OK;
  for (u16 t = 0; t < tableCount; ++t) {
    const u16 prefId = static_cast<u16>(QXF_HIGHSCORE_PREFS_ID + t);
    if (QXReadHighscoreTable(*m_tables[t], prefId) >= 0) {
      if (SetRight(*m_tables[t])) {
        QXKeepSettingsCopy("the high-score table " + std::to_string(t + 1),
                           "; its scores stay, and its order and holders' names are set right where they can be");
      }
      continue;
    }
    // A stored table that does not read is kept aside and said before its defaults replace it.
    if (QXPreferenceLost(prefId, 1)) {
      QXKeepSettingsCopy("the high-score table " + std::to_string(t + 1), " and its default scores stand");
    }
    // Index t picks both ids: with firstStringId 500, table 2 uses block 0x6832 and string 502. A
    // failure is remembered but the loop goes on, so later tables are still set up.
    i32 status = QXResetHighscoreTable(*m_tables[t], static_cast<u16>(firstStringId + t));
    if (status < 0 && first == QX_OK) first = status;
  }
  return QXFReport(*this, first);
}

i32 CQXFHighscores::saveAll() {
  i32 first = QX_OK;
  for (size_t t = 0; t < m_tables.size(); ++t) {
    i32 status = QXWriteHighscoreTable(*m_tables[t], static_cast<u16>(QXF_HIGHSCORE_PREFS_ID + t));
    if (status < 0 && first == QX_OK) first = status;
  }
  return QXFReport(*this, first);
}

i32 CQXFHighscores::resetAll() {
  i32 first = QX_OK;
  for (size_t t = 0; t < m_tables.size(); ++t) {
    i32 status = QXResetHighscoreTable(*m_tables[t], static_cast<u16>(m_firstStringId + t));
    if (status < 0 && first == QX_OK) first = status;
  }
  return first;
}

QXHighscoreTable* CQXFHighscores::table(i32 t) const {
  return t >= 0 && static_cast<size_t>(t) < m_tables.size() ? m_tables[static_cast<size_t>(t)].get() : nullptr;
}

i32 CQXFHighscores::scoreRank(i32 t, u32 score) const {
  QXHighscoreTable* scores = table(t);
  return scores != nullptr ? QXGetHighscorePosition(*scores, score) : -1;
}

i32 CQXFHighscores::insertScore(i32 t, u32 score, const QXChar* name, u32 extra) {
  QXHighscoreTable* scores = table(t);
  return scores != nullptr ? QXInsertHighscore(*scores, score, name, extra) : -1;
}

const QXHighscoreEntry* CQXFHighscores::entry(i32 t, i32 e) const {
  QXHighscoreTable* scores = table(t);
  if (scores == nullptr || e < 0 || static_cast<size_t>(e) >= scores->entries.size()) return nullptr;
  // The pointer leads into the table itself, so it must not be used once init or shutdown has
  // freed the table.
  return &scores->entries[static_cast<size_t>(e)];
}

void CQXFHighscores::setAscending(i32 t) {
  // Only the flag changes; entries already in the table keep their places.
  if (QXHighscoreTable* scores = table(t)) scores->sortOrder = 1;
}

bool CQXFHighscores::makeSubmissionCode(i32 t, QXString& out) const {
  QXHighscoreTable* scores = table(t);
  if (scores == nullptr || scores->entries.empty()) return false;
  auto defaults = QXGetDefaultHighscoreTable(static_cast<u16>(m_firstStringId + t));
  if (!defaults || defaults->entries.empty()) return false;
  u32 builtInBest = defaults->entries.front().score;
  u32 best = scores->entries.front().score;
  // The first entry counts as the best on both sides. Against a built-in 5000, order 0 needs at
  // least 5001 and order 1 at most 4999.
  bool beats = scores->sortOrder == 0 ? best > builtInBest : best < builtInBest;
  if (!beats) return false;
  return QXEncodeHighscore(kQXFHighscoreApplicationNumber, scores->tableVersion, static_cast<u16>(t), best, 0, 0,
                           out) >= 0;
}

i32 CQXFHighscores::shutdown() {
  i32 status = saveAll();
  // The tables are freed even when a write failed; a second call finds none and writes nothing.
  m_tables.clear();
  m_count = 0;
  m_entries = 0;
  return status;
}
