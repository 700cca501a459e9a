/*
 * Checks the player's profile and its saved games on their own, without starting the program. The
 * sample profile and a hand-built byte list describe the same record, so writing the one must give
 * the other, and reading it back and writing again must change nothing. Memory streams stand in
 * for storage, and UserProfilePeer reaches the raw fields. The remaining tests cover the limits
 * and counts behind the accessors, the tables that turn bits into pets and animations, and the
 * saved-game slots.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/qx_status.h"
#include "framework/qxf_state_stream.h"
#include "game/screens/app_form_user.h"
#include "tests/world/app_user_profile_peer.h"

namespace {

// A profile with a distinct value in every field, and its bytes as the stored table lays them out.
UserProfile SampleProfile() {
  // The byte values count upwards from field to field, so a swapped, skipped or wrongly sized
  // field shows at once as a break in the sequence.
  UserProfile p;
  UserProfilePeer::unlockedPets(p) = 0x01020304;
  UserProfilePeer::petStories(p) = 0x05060708;
  UserProfilePeer::alienStories(p) = 0x090A0B0C;
  UserProfilePeer::chosenPets(p) = 0x0D0E0F10;
  UserProfilePeer::shopStage(p) = 0x11;
  // The upper half, 0x0003, is there to be lost: only 0x1213 belongs in the stored record.
  UserProfilePeer::gameMode(p) = 0x00031213;
  UserProfilePeer::completions(p) = 0x1415;
  UserProfilePeer::furthestTank(p) = 0x16;
  UserProfilePeer::furthestLevel(p) = 0x17;
  UserProfilePeer::challengeTanks(p) = 0x1819;
  UserProfilePeer::lastTankMode2(p) = 0x1A;
  UserProfilePeer::lastTankMode3(p) = 0x1B;
  UserProfilePeer::shells(p) = 0x1C1D1E1F;
  UserProfilePeer::newGame(p) = 0x20;
  const char16_t name[] = u"Al\u00e9x";
  // Five characters are copied, the four letters and the closing zero.
  for (size_t i = 0; i < 5; ++i) UserProfilePeer::name(p)[i] = name[i];
  UserProfilePeer::petSlots(p) = 0x21;
  UserProfilePeer::keypadCursor(p) = 0x22;
  UserProfilePeer::allShopPets(p) = 0x23;
  UserProfilePeer::allStories(p) = 0x24;
  UserProfilePeer::sandbox(p) = 0x25;
  UserProfilePeer::returning(p) = 0x26;
  UserProfilePeer::finalTankExits(p) = 0x27;
  UserProfilePeer::currentTank(p) = 0x28;
  UserProfilePeer::currentLevel(p) = 0x29;
  for (int t = 0; t < 5; ++t) {
    UserProfilePeer::recordsMode3(p)[t] = 0x30000000 + t;
    UserProfilePeer::recordsMode2(p)[t] = 0x40000000 + t;
    // Tank and level each get a hex digit of their own: tank 2, level 3 gives 0x50000023, so
    // swapped indexes are easy to spot.
    for (int l = 0; l < 5; ++l) UserProfilePeer::recordsMode1(p)[t][l] = 0x50000000 + t * 16 + l;
  }
  for (int i = 0; i < 10; ++i) UserProfilePeer::reserved(p)[i] = static_cast<u8>(0xA0 + i);
  return p;
}

// Written out by hand instead of through the serialiser, so a mistake there cannot cancel itself
// out. Numbers are stored with the highest byte first, and the parts add up to 213 bytes.
std::vector<u8> SampleBytes() {
  std::vector<u8> b;
  auto u32be = [&](u32 v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<u8>(v >> s));
  };
  u32be(0x01020304);
  u32be(0x05060708);
  u32be(0x090A0B0C);
  u32be(0x0D0E0F10);
  b.insert(b.end(), {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20});
  b.insert(b.end(), {0x00, 'A', 0x00, 'l', 0x00, 0xE9, 0x00, 'x'});
  // Four letters take 8 bytes, and 14 zeros fill the field up to 11 characters of two bytes, 22 in
  // all.
  b.insert(b.end(), 14, 0);  // the rest of the 11 characters
  b.insert(b.end(), {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29});
  // The records of modes 3 and 2 alternate tank by tank, and the whole mode 1 table follows them.
  // This order differs from the grouping by field in the profile.
  for (u32 t = 0; t < 5; ++t) {
    u32be(0x30000000 + t);
    u32be(0x40000000 + t);
  }
  for (u32 t = 0; t < 5; ++t) {
    for (u32 l = 0; l < 5; ++l) u32be(0x50000000 + t * 16 + l);
  }
  for (u8 i = 0; i < 10; ++i) b.push_back(static_cast<u8>(0xA0 + i));
  return b;
}

// The stream only points at the bytes, so the vector must outlive it and must not be resized while
// it is in use. The size is held in 16 bits.
CQXFStateStream MemoryStream(u32 mode, std::vector<u8>& bytes) {
  CQXFStateStream stream;
  stream.mode = mode;
  stream.data = bytes.data();
  stream.size = static_cast<u16>(bytes.size());
  return stream;
}

// A form whose state is only a size it claims.
class SizedForm : public CQXFForm {
 public:
  explicit SizedForm(u32 claimed) : claimed_(claimed) {}
  u32 getSaveSize() override { return claimed_; }

 private:
  u32 claimed_;
};

}  // namespace

TEST(UserProfileTest, StoredBytesMatchTheTableAndReadBackAlike) {
  const std::vector<u8> expected = SampleBytes();
  ASSERT_EQ(expected.size(), APP_USER_PROFILE_SIZE);
  CAppUserForm reporter;
  UserProfile profile = SampleProfile();
  // Filled with 0xEE, a value the expected bytes do not contain, so a byte the writer skips cannot
  // pass unnoticed.
  std::vector<u8> written(APP_USER_PROFILE_SIZE, 0xEE);
  CQXFStateStream writer = MemoryStream(QXF_STREAM_WRITE_MEMORY, written);
  ASSERT_EQ(UserProfileSerialise(reporter, writer, profile), QX_OK);
  EXPECT_EQ(writer.position, APP_USER_PROFILE_SIZE);
  EXPECT_EQ(written, expected);

  UserProfile read;
  std::vector<u8> source = expected;
  CQXFStateStream reader = MemoryStream(QXF_STREAM_READ_MEMORY, source);
  ASSERT_EQ(UserProfileSerialise(reporter, reader, read), QX_OK);
  EXPECT_EQ(UserProfilePeer::gameMode(read), 0x1213u) << "only the low 16 bits of the mode are stored";
  EXPECT_EQ(UserProfilePeer::name(read)[2], u'\u00e9');
  std::vector<u8> again(APP_USER_PROFILE_SIZE, 0);
  CQXFStateStream rewriter = MemoryStream(QXF_STREAM_WRITE_MEMORY, again);
  ASSERT_EQ(UserProfileSerialise(reporter, rewriter, read), QX_OK);
  EXPECT_EQ(again, expected);

  // One byte too few must give a stream error instead of a profile with a made-up end.
  std::vector<u8> shortRecord(APP_USER_PROFILE_SIZE - 1, 0);
  CQXFStateStream cut = MemoryStream(QXF_STREAM_READ_MEMORY, shortRecord);
  EXPECT_EQ(UserProfileSerialise(reporter, cut, read), QX_ERR_STREAM);
}

TEST(UserProfileTest, NewProfileAndAccessors) {
  CAppUserForm user;
  user.resetProfile();
  UserProfile& p = user.profile();
  EXPECT_EQ(p.shells(), 200);
  EXPECT_EQ(p.petSlots(), 3);
  EXPECT_EQ(p.keypadCursor(), 1);
  EXPECT_FALSE(user.hasSavedGame(0) || user.hasSavedGame(1) || user.hasSavedGame(2));

  p.unlockPet(APP_PET_FOURTH_SLOT);
  // 0x5 is two bits, so two pets; the slot unlocked before raises the number of slots but not this
  // count.
  p.unlockPet(0x5);
  EXPECT_EQ(p.petSlots(), 4);
  EXPECT_EQ(p.countUnlockedPets(), 2) << "the fourth slot is no pet";
  // The mask names four bits, yet only two end up chosen, as many as there are unlocked pets.
  p.setPetChosen(0x1000007, true);
  EXPECT_EQ(p.countChosenPets(), 2);
  p.setShells(12345678);
  EXPECT_EQ(p.shells(), 9999999);
  EXPECT_EQ(p.getShopPrice(), 20000);

  // Going back to an earlier level moves the current place to 0/4 but leaves the furthest at 1/3.
  // Tank times ten plus level folds each pair into one number, 4 and 13.
  p.setCurrentLevel(1, 3);
  p.setCurrentLevel(0, 4);
  i32 tank = -1, level = -1;
  p.getFurthestLevel(&tank, &level);
  EXPECT_EQ(tank * 10 + level, 13);
  EXPECT_EQ(p.currentTank() * 10 + p.currentLevel(), 4);

  // The result tells whether the whole collection is now complete: all pet stories alone are not
  // enough, and the alien stories then finish it.
  EXPECT_FALSE(p.unlockPetStory(PET_ALL));
  EXPECT_FALSE(p.hasAllStoriesButBoss());
  EXPECT_TRUE(p.unlockAlienStory(APP_ALIEN_STORIES_ALL));
  EXPECT_EQ(p.allStories(), 1);
  for (int i = 0; i < 25; ++i) p.countFinalTankExit();
  EXPECT_EQ(p.finalTankExits(), 20);
}

TEST(UserProfileTest, PetTables) {
  UserProfile p;
  struct Case {
    i32 tank, level;
    u32 bit;
  };
  // For the first tanks the bit number is tank times five plus level: 2/4 gives bit 14, 0x4000.
  // Tank 3 stops after level 3, and places outside the table give 0.
  for (const Case& c : {Case{0, 0, 0x1}, Case{2, 4, 0x4000}, Case{3, 0, 0x8000}, Case{3, 3, 0x40000}, Case{3, 4, 0},
                        Case{4, 2, 0x80000}, Case{5, 0, 0}, Case{0, -1, 0}}) {
    EXPECT_EQ(p.getLevelPetBit(c.tank, c.level), c.bit) << c.tank << "/" << c.level;
  }
  EXPECT_EQ(p.getShopPetBit(0), 0u) << "no shop bonus before the first completion";
  // Completing the game swaps the two sources: levels no longer give pets, and the shop offers
  // bits 20 to 23 and then the fourth slot.
  p.completeGame();
  EXPECT_EQ(p.getLevelPetBit(0, 0), 0u);
  EXPECT_EQ(p.getShopPetBit(0), 0x100000u);
  EXPECT_EQ(p.getShopPetBit(3), 0x800000u);
  EXPECT_EQ(p.getShopPetBit(4), APP_PET_FOURTH_SLOT);
  EXPECT_EQ(p.getShopPetBit(5), 0u);

  i16 anim = 0;
  u16 texts[3] = {};
  CAppUserForm::getPetInfo(0x10000, &anim, texts);
  EXPECT_EQ(anim, 101);
  EXPECT_EQ(texts[0], 2551);
  EXPECT_EQ(texts[1], 2526);
  EXPECT_EQ(texts[2], 2501);
  CAppUserForm::getPetInfo(APP_PET_FOURTH_SLOT, &anim, texts);
  EXPECT_EQ(anim, 237);
  EXPECT_EQ(texts[0], 2937);
  // Two bits at once match no entry. The animation still held 237 from the call before, so reading
  // 0 proves the function writes its fallback values.
  CAppUserForm::getPetInfo(0x3, &anim, texts);
  EXPECT_EQ(anim, 0);
  EXPECT_EQ(texts[2], 1000);
  EXPECT_EQ(CAppUserForm::getAlienAnim(256), 202);
  EXPECT_EQ(CAppUserForm::getAlienAnim(3), 0);
  EXPECT_EQ(CAppUserForm::getFishAnim(128), 25);
  EXPECT_EQ(CAppUserForm::getFishAnim(256), 0);
}

TEST(UserProfileTest, ASavedGameTooLargeForItsRecordIsRefusedAndTheOldOneStays) {
  CAppUserForm user;
  user.resetProfile();
  CQXFForm game;
  ASSERT_EQ(user.storeSavedGame(1, game), QX_OK);
  const u16 size = user.savedGameSize(1);
  ASSERT_GT(size, 0);
  // 65536 is one more than 16 bits can hold, so cut down to the record's size field it would
  // become 0. It has to be refused before the old game is touched.
  SizedForm huge(65536);
  EXPECT_EQ(user.storeSavedGame(1, huge), QX_ERR_STREAM);
  EXPECT_EQ(user.savedGameSize(1), size);
  // Slots run from 0 to 2, so 3 is refused.
  EXPECT_EQ(user.storeSavedGame(3, game), QX_ERR_GENERAL);

  CQXFForm restored;
  EXPECT_EQ(user.restoreSavedGame(0, restored, true), QX_ERR_GENERAL) << "empty slot";
  // With true as the last argument a successful restore also empties the slot, so the same saved
  // game cannot be loaded twice.
  EXPECT_EQ(user.restoreSavedGame(1, restored, true), QX_OK);
  EXPECT_FALSE(user.hasSavedGame(1));
}
