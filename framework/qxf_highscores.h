// The application's high-score tables: each loaded from its preference block (h0, h1, ...) or, when
// that fails, from its default string; ranks, insertion, entries, saving and submission codes.
#pragma once

#include <memory>
#include <vector>

#include "framework/qxf_object.h"
#include "platform/qx_highscore.h"

// The application number that submission codes carry.
constexpr u16 kQXFHighscoreApplicationNumber = 211;
// Table t is stored as the saved preference block of this id + t.
constexpr u16 QXF_HIGHSCORE_PREFS_ID = 0x6830;  // "h0"

class CQXFHighscores : public CQXFObject {
 public:
  explicit CQXFHighscores(CQXFObject* parent);
  ~CQXFHighscores() override;

  // A table that can be neither read nor reset from its defaults starts empty; the first such
  // failure is reported and answered once every table is set up.
  i32 init(u16 tableCount, u16 entriesPerTable, u16 firstStringId);
  // Writes every table; the first failure is reported and answered.
  i32 saveAll();
  i32 resetAll();
  i32 scoreRank(i32 table, u32 score) const;
  i32 insertScore(i32 table, u32 score, const QXChar* name, u32 extra);
  const QXHighscoreEntry* entry(i32 table, i32 entry) const;
  void setAscending(i32 table);
  // The code of the table's best entry when it beats the built-in default table strictly.
  bool makeSubmissionCode(i32 table, QXString& out) const;
  // Saves and frees every table; the save's status.
  i32 shutdown();

  u16 tableCount() const { return m_count; }
  u16 entriesPerTable() const { return m_entries; }

 private:
  QXHighscoreTable* table(i32 t) const;

  u16 m_firstStringId = 0;
  u16 m_count = 0;
  u16 m_entries = 0;
  std::vector<std::unique_ptr<QXHighscoreTable>> m_tables;
};
