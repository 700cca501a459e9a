#include "game/screens/app_form_user.h"

#include <new>
#include <vector>

#include "base/qx_bytes.h"
#include "base/qx_status.h"
#include "framework/qxf_database.h"
#include "framework/qxf_error.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_state_stream.h"
#include "game/screens/app_application.h"
#include "platform/qx_prefs.h"

namespace {

constexpr i16 kAlienAnims[] = {182, 185, 188, 204, 194, 207, 178, 199, 202};
constexpr i16 kFishAnims[] = {1, 28, 34, 61, 37, 43, 66, 25};

// The animation of a single bit among the first `count` bits, or 0.
i16 AnimOfBit(u32 bit, const i16* anims, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    if (bit == (1u << i)) return anims[i];
  }
  return 0;
}

i32 CountPetBits(u32 mask) {
  i32 count = 0;
  for (u32 bits = mask & PET_ALL; bits != 0; bits &= bits - 1) ++count;
  return count;
}

bool ValidPlace(i32 tank, i32 level) { return tank >= 0 && tank <= 4 && level >= 0 && level <= 4; }

}  // namespace

i32 UserProfileSerialise(const CQXFObject& reporter, CQXFStateStream& stream, UserProfile& p) {
  using S = CQXFStateStream;
  u16 mode = static_cast<u16>(p.gameMode);
  i32 status = S::serialiseInt32(stream, &p.unlockedPets, 1, 1);
  if (status == QX_OK) status = S::serialiseInt32(stream, &p.petStories, 1, 1);
  if (status == QX_OK) status = S::serialiseInt32(stream, &p.alienStories, 1, 1);
  if (status == QX_OK) status = S::serialiseInt32(stream, &p.chosenPets, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.shopStage, 1, 1);
  if (status == QX_OK) status = S::serialiseInt16(stream, &mode, 1, 1);
  if (status == QX_OK) status = S::serialiseInt16(stream, &p.completions, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.furthestTank, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.furthestLevel, 1, 1);
  if (status == QX_OK) status = S::serialiseInt16(stream, &p.challengeTanks, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.lastTankMode2, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.lastTankMode3, 1, 1);
  if (status == QX_OK) status = S::serialiseInt32(stream, &p.shells, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.newGame, 1, 1);
  if (status == QX_OK) status = S::serialiseWideChars(stream, APP_USER_NAME_SIZE, p.name, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.petSlots, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.keypadCursor, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.allShopPets, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.allStories, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.sandbox, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.returning, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.finalTankExits, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.currentTank, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.currentLevel, 1, 1);
  for (u32 tank = 0; tank < 5 && status == QX_OK; ++tank) {
    status = S::serialiseInt32(stream, &p.recordsMode3[tank], 1, 1);
    if (status == QX_OK) status = S::serialiseInt32(stream, &p.recordsMode2[tank], 1, 1);
  }
  for (u32 tank = 0; tank < 5 && status == QX_OK; ++tank) {
    status = S::serialiseInt32(stream, p.recordsMode1[tank], 5, 1);
  }
  if (status == QX_OK) status = S::serialiseBytes(stream, sizeof p.reserved, p.reserved, 1);
  if (status != QX_OK) return QXFReport(reporter, status);
  if (stream.mode == QXF_STREAM_READ_DB || stream.mode == QXF_STREAM_READ_MEMORY) p.gameMode = mode;
  return QX_OK;
}

CAppApplication* AppApplicationOf(const CQXFObject& object) {
  return static_cast<CAppApplication*>(static_cast<CQXFApplication*>(object.findAncestor(QXF_TYPE_APPLICATION)));
}

CAppUserForm* AppFindUserForm(const CQXFFormHandler& forms) {
  auto* user = dynamic_cast<CAppUserForm*>(forms.findForm(APP_FORM_USER));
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

void CAppUserForm::resetProfile() {
  m_profile = UserProfile{};
  m_profile.shells = 200;
  m_profile.petSlots = 3;
  m_profile.keypadCursor = 1;
  for (u16 slot = 0; slot < APP_SAVED_GAME_SLOTS; ++slot) clearSavedGame(slot);
}

i32 CAppUserForm::serialise(CQXFStateStream& stream) {
  const bool reading = stream.mode == QXF_STREAM_READ_DB || stream.mode == QXF_STREAM_READ_MEMORY;
  const i32 status = UserProfileSerialise(*this, stream, m_profile);
  if (reading) m_profileRead = status == QX_OK;
  if (status != QX_OK || !stream.database) return status;
  if (stream.mode == QXF_STREAM_WRITE_DB || stream.mode == QXF_STREAM_WRITE_MEMORY) return writeSavedGames(stream);
  if (reading) readSavedGames(dynamic_cast<CQXFRsrcDatabase*>(stream.database));
  return QX_OK;
}

// One "qpSV" record per slot, an empty slot as its six-byte header.
i32 CAppUserForm::writeSavedGames(CQXFStateStream& stream) {
  auto* database = dynamic_cast<CQXFRsrcDatabase*>(stream.database);
  if (!database) return QXFReport(*this, QX_ERR_GENERAL);
  for (u16 slot = 0; slot < APP_SAVED_GAME_SLOTS; ++slot) {
    const u32 size = APP_SAVED_GAME_HEADER_SIZE + m_saved[slot].size;
    std::vector<u8> record(size, 0);
    CQXFStateStream writer;
    writer.mode = QXF_STREAM_WRITE_MEMORY;
    writer.data = record.data() + 4;
    writer.size = static_cast<u16>(size - 4);
    i32 status = serialiseSavedGame(slot, writer);
    if (status != QX_OK) return status;
    // The checksum leaves out its own four bytes.
    QXStoreU32be(record.data(), QXComputePrefsChecksum(record.data(), size));
    database->removeResource(APP_RES_SAVED_GAME, slot);
    status = database->addResource(APP_RES_SAVED_GAME, slot, size, record.data());
    if (status != QX_OK) return QXFReport(*this, QX_ERR_GENERAL);
  }
  return QX_OK;
}

// A record that is missing or damaged leaves its slot empty; the profile and the other slots stay.
void CAppUserForm::readSavedGames(CQXFRsrcDatabase* database) {
  m_lostSavedGame = false;
  m_restoredFrom = database && database->database() ? database->database()->filePath() : QXString();
  for (u16 slot = 0; slot < APP_SAVED_GAME_SLOTS; ++slot) {
    const u32 size = database ? database->getResourceSize(APP_RES_SAVED_GAME, slot) : 0;
    u8* data = size ? database->getResource(APP_RES_SAVED_GAME, slot) : nullptr;
    bool read = false;
    if (data && size >= APP_SAVED_GAME_HEADER_SIZE && size <= 0xFFFF &&
        QXByteReader(data, size).u32be() == QXComputePrefsChecksum(data, size)) {
      CQXFStateStream reader;
      reader.mode = QXF_STREAM_READ_MEMORY;
      reader.data = data + 4;
      reader.size = static_cast<u16>(size - 4);
      read = serialiseSavedGame(slot, reader) == QX_OK && reader.position == reader.size;
    }
    if (data) database->releaseResource(APP_RES_SAVED_GAME, slot);
    if (!read) {
      clearSavedGame(slot);
      m_lostSavedGame = true;
    }
  }
}

i32 CAppUserForm::serialiseSavedGame(u16 slot, CQXFStateStream& stream) {
  if (slot >= APP_SAVED_GAME_SLOTS) return QXFReport(*this, QX_ERR_GENERAL);
  SavedGame& game = m_saved[slot];
  u16 size = game.size;
  i32 status = CQXFStateStream::serialiseInt16(stream, &size, 1, 1);
  if (status != QX_OK) return QXFReport(*this, status);
  const bool reading = stream.mode == QXF_STREAM_READ_DB || stream.mode == QXF_STREAM_READ_MEMORY;
  if (reading && size != game.size) {
    clearSavedGame(slot);
    if (size) {
      game.buffer.reset(new (std::nothrow) u8[size]);
      if (!game.buffer) return QXFReport(*this, QX_ERR_NO_MEMORY);
      game.size = size;
    }
  }
  status = CQXFStateStream::serialiseBytes(stream, size, game.buffer.get(), 1);
  if (status != QX_OK) {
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
  std::unique_ptr<u8[]> buffer(new (std::nothrow) u8[size ? size : 1]);
  if (!buffer) return QXFReport(*this, QX_ERR_NO_MEMORY);
  CQXFStateStream stream;
  stream.mode = QXF_STREAM_WRITE_MEMORY;
  stream.data = buffer.get();
  stream.size = static_cast<u16>(size);
  const i32 status = form.saveState(stream, nullptr);
  if (status != QX_OK) return status;
  if (stream.position != size) return QXFReport(*this, QX_ERR_STREAM);
  m_saved[slot].buffer = std::move(buffer);
  m_saved[slot].size = static_cast<u16>(size);
  return QX_OK;
}

i32 CAppUserForm::restoreSavedGame(u16 slot, CQXFForm& form, bool freeAfterwards) {
  if (!hasSavedGame(slot)) return QX_ERR_GENERAL;
  CQXFStateStream stream;
  stream.mode = QXF_STREAM_READ_MEMORY;
  stream.data = m_saved[slot].buffer.get();
  stream.size = m_saved[slot].size;
  const i32 status = form.restoreState(stream, nullptr);
  if (status == QX_OK && freeAfterwards) clearSavedGame(slot);
  return status;
}

void CAppUserForm::clearSavedGame(u16 slot) {
  if (slot >= APP_SAVED_GAME_SLOTS) return;
  m_saved[slot].buffer.reset();
  m_saved[slot].size = 0;
}

void CAppUserForm::clearSavedGameSlot(u16 slot) { clearSavedGame(slot); }

void CAppUserForm::unlockPet(u32 bit) {
  m_profile.unlockedPets |= bit;
  if (bit & APP_PET_FOURTH_SLOT) m_profile.petSlots = 4;
}

i32 CAppUserForm::countUnlockedPets() const { return CountPetBits(m_profile.unlockedPets); }

i32 CAppUserForm::countChosenPets() const { return CountPetBits(m_profile.unlockedPets & m_profile.chosenPets); }

void CAppUserForm::setPetChosen(u32 mask, bool flag) {
  if (flag) m_profile.chosenPets |= mask;
  else m_profile.chosenPets &= ~mask;
}

void CAppUserForm::getPetInfo(u32 petBit, i16* animation, u16 textIds[3]) {
  i16 anim = 0;
  u16 texts[3] = {1000, 1000, 1000};
  if (petBit == APP_PET_FOURTH_SLOT) {
    anim = 237;
    texts[0] = 2937;
    texts[1] = 2935;
    texts[2] = 2936;
  }
  if (AppIsPet(petBit)) {
    const PetRow& pet = AppPetRow(petBit);
    anim = pet.swim;
    texts[0] = AppPetText(pet, PET_TEXT_DESCRIPTION);
    texts[1] = AppPetText(pet, PET_TEXT_NAME);
    texts[2] = AppPetText(pet, PET_TEXT_TRADE);
  }
  if (animation) *animation = anim;
  if (textIds) {
    for (int i = 0; i < 3; ++i) textIds[i] = texts[i];
  }
}

u32 CAppUserForm::getLevelPetBit(i32 tank, i32 level) const {
  if (m_profile.completions != 0 || !ValidPlace(tank, level)) return 0;
  if (tank <= 2) return 1u << (5 * tank + level);
  if (tank == 3) return level == 4 ? 0 : 0x8000u << level;
  return PET_PRESTO;
}

u32 CAppUserForm::getShopPetBit(i32 stage) const {
  if (m_profile.completions == 0 || stage < 0 || stage > 4) return 0;
  return stage == 4 ? APP_PET_FOURTH_SLOT : 0x100000u << stage;
}

void CAppUserForm::setCurrentLevel(i32 tank, i32 level) {
  m_profile.currentTank = static_cast<u8>(tank);
  m_profile.currentLevel = static_cast<u8>(level);
  if (tank * 5 + level > m_profile.furthestTank * 5 + m_profile.furthestLevel) {
    m_profile.furthestTank = static_cast<i8>(tank);
    m_profile.furthestLevel = static_cast<i8>(level);
  }
}

void CAppUserForm::getFurthestLevel(i32* tank, i32* level) const {
  if (tank) *tank = m_profile.furthestTank;
  if (level) *level = m_profile.furthestLevel;
}

void CAppUserForm::raiseChallengeTanks(i16 n) {
  if (n > m_profile.challengeTanks) m_profile.challengeTanks = n;
}

void CAppUserForm::completeGame() {
  ++m_profile.completions;
  m_profile.furthestTank = 0;
  m_profile.furthestLevel = 0;
}

bool CAppUserForm::unlockPetStory(u32 mask) {
  m_profile.petStories |= mask;
  m_profile.allStories = hasAllStories() ? 1 : 0;
  return m_profile.allStories != 0;
}

bool CAppUserForm::unlockAlienStory(u32 mask) {
  m_profile.alienStories |= mask;
  m_profile.allStories = hasAllStories() ? 1 : 0;
  return m_profile.allStories != 0;
}

bool CAppUserForm::hasAllStories() const {
  return m_profile.petStories == PET_ALL && m_profile.alienStories == APP_ALIEN_STORIES_ALL;
}

bool CAppUserForm::hasAllStoriesButBoss() const {
  return m_profile.petStories == PET_ALL && m_profile.alienStories == (APP_ALIEN_STORIES_ALL & ~0x80u);
}

void CAppUserForm::countFinalTankExit() {
  if (m_profile.finalTankExits < 20) ++m_profile.finalTankExits;
}

i32 CAppUserForm::getRecord(u32 mode, i32 tank, i32 level) const {
  if (!ValidPlace(tank, mode == GAME_MODE_ADVENTURE ? level : 0)) return -1;
  switch (mode) {
    case GAME_MODE_ADVENTURE:
      return m_profile.recordsMode1[tank][level];
    case GAME_MODE_TIME_TRIAL:
      return m_profile.recordsMode2[tank];
    case GAME_MODE_CHALLENGE:
      return m_profile.recordsMode3[tank];
    default:
      return -1;
  }
}

void CAppUserForm::clearRecords() {
  for (i32 tank = 0; tank < 5; ++tank) {
    m_profile.recordsMode2[tank] = 0;
    m_profile.recordsMode3[tank] = 0;
    for (i32 level = 0; level < 5; ++level) m_profile.recordsMode1[tank][level] = 0;
  }
}

i16 CAppUserForm::getAlienAnim(u32 alienBit) { return AnimOfBit(alienBit, kAlienAnims, 9); }

i16 CAppUserForm::getFishAnim(u32 fishBit) { return AnimOfBit(fishBit, kFishAnims, 8); }
