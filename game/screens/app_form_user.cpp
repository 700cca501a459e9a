/*
 * Holds one player's profile and saved games in memory and moves them to and from that player's
 * database. Serialising passes the profile through the stream first and then, if the stream has a
 * database, writes or reads each saved game as a checksummed record of its own. The in-game form's
 * state enters and leaves a slot through storeSavedGame and restoreSavedGame, which touch memory
 * only, so a stored game reaches the database with the next save of the forms. The free functions
 * let other forms find the application and this form.
 */
#include "game/screens/app_form_user.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

#include "base/qx_bytes.h"
#include "base/qx_status.h"
#include "framework/qxf_database.h"
#include "framework/qxf_error.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_preferences.h"
#include "framework/qxf_state_stream.h"
#include "game/screens/app_application.h"
#include "platform/qx_prefs.h"
#include "app_text_names.h"
#include "app_anim_names.h"

namespace {

// The order is the bit order: entry i answers to bit 1 << i, so bit 4 gives the third entry. A new
// animation belongs at the end, or the bits after it change their meaning.
constexpr i16 kAlienAnims[] = {ANIM_SWIMMER_SWIM, ANIM_HUNTER_SWIM, ANIM_GLUTTON_SWIM,
                               ANIM_LAUNCHER_SWIM, ANIM_RAGER_SWIM, ANIM_THROWER_SWIM,
                               ANIM_BONE_LEADING_SWIM, ANIM_FINAL_SWIM, ANIM_MINION_SWIM};
constexpr i16 kFishAnims[] = {ANIM_GUPPY_SMALL_SWIM, ANIM_CARNIVORE_SWIM, ANIM_STARCATCHER_SWIM,
                              ANIM_GUPPYCRUNCHER_SWIM, ANIM_BEETLEMUNCHER_SWIM, ANIM_BREEDER_SMALL_SWIM,
                              ANIM_ULTRAVORE_SWIM, ANIM_GUPPY_POTION_SWIM};

// The animation of a single bit among the first `count` bits, or 0.
i16 AnimOfBit(u32 bit, const i16* anims, u32 count) {
  // The comparison is for equality, so a mask of two bits such as 3 matches no entry and gives 0,
  // as does a bit beyond the table.
  for (u32 i = 0; i < count; ++i) {
    if (bit == (1u << i)) return anims[i];
  }
  return 0;
}

// Whether a player's file holds what the game writes into it and nothing else: saved forms 0 to n-1
// and the saved-game slots, each once. Anything else is an entry whose type or id was damaged.
bool OwnRecordsOnly(const CQXResourceDatabase& database) {
  std::vector<std::pair<u32, u16>> seen;
  u32 type = 0;
  u16 id = 0;
  u32 forms = 0;
  for (u16 index = 0; database.resourceInfo(index, type, id); ++index) {
    // A saved game that is absent does not fail the check; only a foreign type, a slot number of 3
    // or more, or a repeated entry does.
    const bool own = type == QXF_RES_SAVED_FORM || (type == APP_RES_SAVED_GAME && id < APP_SAVED_GAME_SLOTS);
    if (!own || std::find(seen.begin(), seen.end(), std::pair{type, id}) != seen.end()) return false;
    seen.emplace_back(type, id);
    forms += type == QXF_RES_SAVED_FORM;
  }
  // The ids are known to be distinct here, so n forms with every id below n must be exactly 0 to
  // n-1. Forms 0 and 2 make n = 2, and id 2 fails.
  return std::all_of(seen.begin(), seen.end(), [forms](const auto& r) { return r.first != QXF_RES_SAVED_FORM || r.second < forms; });
}

}  // namespace

CAppApplication* AppApplicationOf(const CQXFObject& object) {
  // The casts are unchecked and rest on the ancestor's type id; a null ancestor stays null through
  // both.
  return static_cast<CAppApplication*>(static_cast<CQXFApplication*>(object.findAncestor(QXF_TYPE_APPLICATION)));
}

CAppUserForm* AppFindUserForm(const CQXFFormHandler& forms) {
  auto* user = dynamic_cast<CAppUserForm*>(forms.findForm(APP_FORM_USER));
  // A closing user form counts as absent, so callers do not read or change a profile that is on
  // its way out.
  return user && !user->closing ? user : nullptr;
}

CAppUserForm* AppFindUserForm(const CQXFObject& object) {
  CAppApplication* app = AppApplicationOf(object);
  return app && app->formHandler() ? AppFindUserForm(*app->formHandler()) : nullptr;
}

CAppUserForm::CAppUserForm() {
  setName("frmuser");
  anyLanguage = 1;
}

CAppUserForm::~CAppUserForm() = default;

CQXFObject* CAppUserForm::createInstance() { return new (std::nothrow) CAppUserForm(); }

// Does not call the base class, so the id and parameter that it would otherwise be given are
// stored by hand. Both ancestors must be found before the profile is reset to its defaults.
i32 CAppUserForm::loadFromResource(u16 id, u32 param) {
  formId = id;
  parameter = param;
  m_application = AppApplicationOf(*this);
  if (!m_application) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  m_formHandler = static_cast<CQXFFormHandler*>(findAncestor(QXF_TYPE_FORM_HANDLER));
  if (!m_formHandler) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  resetProfile();
  return QX_OK;
}

i32 CAppUserForm::onAppActivate(i32 flag) { return CQXFForm::onAppActivate(flag); }

// Empties the profile and the slots but leaves what the last restore noted about its file, so a
// save that follows still keeps the damaged copy first.
void CAppUserForm::resetProfile() {
  m_profile = UserProfile{};
  for (u16 slot = 0; slot < APP_SAVED_GAME_SLOTS; ++slot) clearSavedGame(slot);
}

i32 CAppUserForm::serialise(CQXFStateStream& stream) {
  const bool reading = stream.mode == QXF_STREAM_READ_DB || stream.mode == QXF_STREAM_READ_MEMORY;
  const i32 status = UserProfileSerialise(*this, stream, m_profile);
  // Changed only by a read, so later saves leave the answer about the last restore alone.
  if (reading) m_profileRead = status == QX_OK;
  if (status != QX_OK || !stream.database) return status;
  if (stream.mode == QXF_STREAM_WRITE_DB || stream.mode == QXF_STREAM_WRITE_MEMORY) return writeSavedGames(stream);
  // The cast may give null; readSavedGames then empties every slot and reports a loss.
  if (reading) readSavedGames(dynamic_cast<CQXFRsrcDatabase*>(stream.database));
  return QX_OK;
}

// One "qpSV" record per slot, an empty slot as its six-byte header. The file holds nothing else but
// the saved forms: a record that a damaged entry table left of another kind or id goes.
i32 CAppUserForm::writeSavedGames(CQXFStateStream& stream) {
  auto* database = dynamic_cast<CQXFRsrcDatabase*>(stream.database);
  if (!database || !database->database()) return QXFReport(*this, QX_ERR_GENERAL);
  u32 type = 0;
  u16 id = 0;
  // The index moves on only past an entry that is kept, since a removal brings the next entry to
  // the same index. Old saved games go too, so each slot is added afresh below.
  for (u16 index = 0; database->database()->resourceInfo(index, type, id);) {
    if (type != QXF_RES_SAVED_FORM) database->removeResource(type, id);
    else ++index;
  }
  for (u16 slot = 0; slot < APP_SAVED_GAME_SLOTS; ++slot) {
    // For a state of 100 bytes the record has 106: 4 for the checksum, 2 for the size and the
    // state. The writer starts behind the checksum and so covers 102.
    const u32 size = APP_SAVED_GAME_HEADER_SIZE + m_saved[slot].size;
    std::vector<u8> record(size, 0);
    CQXFStateStream writer;
    writer.mode = QXF_STREAM_WRITE_MEMORY;
    writer.data = record.data() + QXF_PREFS_CHECKSUM_SIZE;
    writer.size = static_cast<u16>(size - QXF_PREFS_CHECKSUM_SIZE);
    i32 status = serialiseSavedGame(slot, writer);
    if (status != QX_OK) return status;
    // The checksum leaves out its own bytes.
    QXStoreU32be(record.data(), QXComputePrefsChecksum(record.data(), size));
    status = database->addResource(APP_RES_SAVED_GAME, slot, size, record.data());
    if (status != QX_OK) return QXFReport(*this, QX_ERR_GENERAL);
  }
  return QX_OK;
}

// A record that is missing or damaged leaves its slot empty; the profile and the other slots stay.
void CAppUserForm::readSavedGames(CQXFRsrcDatabase* database) {
  m_lostSavedGame = false;
  // Remembered for keepDamagedCopy, which needs the path of the file that was read.
  m_restoredFrom = database && database->database() ? database->database()->filePath() : QXString();
  m_readDamagedTable = database && database->database() && (database->database()->tableDamaged() || !OwnRecordsOnly(*database->database()));
  for (u16 slot = 0; slot < APP_SAVED_GAME_SLOTS; ++slot) {
    const u32 size = database ? database->getResourceSize(APP_RES_SAVED_GAME, slot) : 0;
    u8* data = size ? database->getResource(APP_RES_SAVED_GAME, slot) : nullptr;
    bool read = false;
    // A record that a damaged entry table ran into its neighbour still reads as far as its checksum.
    const u32 length = data && size <= 0xFFFF ? QXChecksummedLength(data, size) : 0;
    if (length >= APP_SAVED_GAME_HEADER_SIZE) {
      CQXFStateStream reader;
      reader.mode = QXF_STREAM_READ_MEMORY;
      reader.data = data + QXF_PREFS_CHECKSUM_SIZE;
      reader.size = static_cast<u16>(length - QXF_PREFS_CHECKSUM_SIZE);
      // The record must be used up exactly. If 102 bytes follow the checksum but the size field
      // says 90, reading stops at 92 and the record is refused.
      read = serialiseSavedGame(slot, reader) == QX_OK && reader.position == reader.size;
    }
    // Can be released here whatever the outcome, because the state was read into the slot's own
    // buffer.
    if (data) database->releaseResource(APP_RES_SAVED_GAME, slot);
    if (!read) {
      clearSavedGame(slot);
      // A missing record counts as lost too, since the writer stores a header even for an empty
      // slot.
      m_lostSavedGame = true;
    }
  }
}

// A slot's SavedGameRecord after its checksum: the size of the in-game form's state, then the state.
i32 CAppUserForm::serialiseSavedGame(u16 slot, CQXFStateStream& stream) {
  if (slot >= APP_SAVED_GAME_SLOTS) return QXFReport(*this, QX_ERR_GENERAL);
  SavedGame& game = m_saved[slot];
  // One path serves both directions: a write sends out this starting value, a read replaces it.
  u16 size = game.size;
  i32 status = CQXFStateStream::serialiseInt16(stream, &size, 1, 1);
  if (status != QX_OK) return QXFReport(*this, status);
  const bool reading = stream.mode == QXF_STREAM_READ_DB || stream.mode == QXF_STREAM_READ_MEMORY;
  if (reading && size != game.size) {
    // The old buffer does not fit the new size. Clearing first also leaves the slot consistently
    // empty if the allocation fails or the new size is 0.
    clearSavedGame(slot);
    if (size) {
      game.buffer.reset(new (std::nothrow) u8[size]);
      if (!game.buffer) return QXFReport(*this, QX_ERR_NO_MEMORY);
      game.size = size;
    }
  }
  status = CQXFStateStream::serialiseBytes(stream, size, game.buffer.get(), 1);
  if (status != QX_OK) {
    // A failed read may have filled the buffer in part, so the slot is emptied; a failed write
    // leaves it as it was.
    if (reading) clearSavedGame(slot);
    return QXFReport(*this, status);
  }
  return QX_OK;
}

i32 CAppUserForm::storeSavedGame(u16 slot, CQXFForm& form) {
  if (slot >= APP_SAVED_GAME_SLOTS) return QXFReport(*this, QX_ERR_GENERAL);
  // The record keeps the state's size in 16 bits: a larger state would be cut into a corrupt save.
  const u32 size = form.getSaveSize();
  if (size > 0xFFFF) return QXFReport(*this, QX_ERR_STREAM);
  // The state goes into a separate buffer, so any failure below keeps the slot's earlier game. At
  // least one byte is allocated, but a state of size 0 still counts as no saved game.
  std::unique_ptr<u8[]> buffer(new (std::nothrow) u8[size ? size : 1]);
  if (!buffer) return QXFReport(*this, QX_ERR_NO_MEMORY);
  CQXFStateStream stream;
  stream.mode = QXF_STREAM_WRITE_MEMORY;
  stream.data = buffer.get();
  stream.size = static_cast<u16>(size);
  const i32 status = form.saveState(stream, nullptr);
  if (status != QX_OK) return status;
  // A form that writes less than it announced would leave a state that cannot be trusted to
  // restore.
  if (stream.position != size) return QXFReport(*this, QX_ERR_STREAM);
  m_saved[slot].buffer = std::move(buffer);
  m_saved[slot].size = static_cast<u16>(size);
  return QX_OK;
}

i32 CAppUserForm::restoreSavedGame(u16 slot, CQXFForm& form, bool freeAfterwards) {
  // Covers an empty slot and a slot number out of range alike.
  if (!hasSavedGame(slot)) return QX_ERR_GENERAL;
  CQXFStateStream stream;
  stream.mode = QXF_STREAM_READ_MEMORY;
  stream.data = m_saved[slot].buffer.get();
  stream.size = m_saved[slot].size;
  const i32 status = form.restoreState(stream, nullptr);
  // Freed only after a successful restore, since the stream reads straight from the slot's buffer
  // and a failed restore keeps the game.
  if (status == QX_OK && freeAfterwards) clearSavedGame(slot);
  return status;
}

void CAppUserForm::clearSavedGame(u16 slot) {
  if (slot >= APP_SAVED_GAME_SLOTS) return;
  m_saved[slot].buffer.reset();
  m_saved[slot].size = 0;
}

void CAppUserForm::clearSavedGameSlot(u16 slot) { clearSavedGame(slot); }

void CAppUserForm::getPetInfo(u32 petBit, i16* animation, u16 textIds[APP_PET_INFO_TEXTS]) {
  i16 anim = 0;
  // These texts and animation 0 are the answer for a bit that is neither a pet nor the fourth
  // slot.
  u16 texts[APP_PET_INFO_TEXTS] = {TEXT_GAME_NAME, TEXT_GAME_NAME, TEXT_GAME_NAME};
  if (petBit == APP_PET_FOURTH_SLOT) {
    anim = ANIM_AWARD_SHOP;
    texts[0] = TEXT_FOURTH_SLOT;
    texts[1] = TEXT_FOURTH_SLOT_TITLE;
    texts[2] = TEXT_FOURTH_SLOT_BUTTON;
  }
  if (AppIsPet(petBit)) {
    const PetRow& pet = AppPetRow(petBit);
    anim = pet.swim;
    texts[0] = AppPetText(pet, PET_TEXT_DESCRIPTION);
    texts[1] = AppPetText(pet, PET_TEXT_NAME);
    texts[2] = AppPetText(pet, PET_TEXT_TRADE);
  }
  // Either output may be null when the caller needs only the other.
  if (animation) *animation = anim;
  if (textIds) {
    std::copy(std::begin(texts), std::end(texts), textIds);
  }
}

// The table has nine entries, so bits 1 to 256 have an animation and 512 gives 0.
i16 CAppUserForm::getAlienAnim(u32 alienBit) { return AnimOfBit(alienBit, kAlienAnims, std::size(kAlienAnims)); }

i16 CAppUserForm::getFishAnim(u32 fishBit) { return AnimOfBit(fishBit, kFishAnims, std::size(kFishAnims)); }
