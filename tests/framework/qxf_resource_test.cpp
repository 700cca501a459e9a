/*
 * Checks the counting of shared graphics resources, the reading of strings and a handle that keeps
 * one resource at a time. The fixture puts a sprite sheet into an in-memory source and starts an
 * application, whose resource manager then loads planes and blob sets by id. Each load adds a use
 * and each unload takes one away; the graphics object goes when the last use does.
 */
#include "framework/qxf_resource.h"

#include <gtest/gtest.h>

#include "base/qx_status.h"
#include "qxf_graphics_stand.h"
#include "tools/lib/resbuild_qpln.h"

using qxf_stand::Solid;
using qxf_stand::Stand;

namespace {

constexpr u16 kSet = 5;

class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    putSheet(10);
    ASSERT_EQ(stand.app->init(), 0);
    resources = stand.app->getResources();
    ASSERT_NE(resources, nullptr);
  }
  // Set 5 holds blob 300 of the given width.
  void putSheet(i16 width) { stand.source().put(QXFourCC("qBST"), kSet, qxf_stand::SpriteSet(300, {Solid(width, 4, 1)})); }

  Stand stand;
  CQXFResourceManager* resources = nullptr;
};

}  // namespace

TEST_F(ResourceTest, PlaneStaysUntilItsLastUserLetsGo) {
  ASSERT_EQ(QXCreatePlane(7, 8, 8, false), 0);
  // The source holds nothing for plane 7, so this load succeeds by adopting the plane that already
  // exists. Creating it did not count as a use.
  EXPECT_EQ(resources->loadPlane(7), 0);
  EXPECT_EQ(resources->loadPlane(7), 0);
  EXPECT_EQ(resources->useCount(QXF_RES_PLANE, 7), 2);
  resources->unloadPlane(7);
  EXPECT_NE(QXGetPlane(7, false), nullptr);
  resources->unloadPlane(7);
  EXPECT_EQ(QXGetPlane(7, false), nullptr);
  EXPECT_FALSE(resources->isLoaded(QXF_RES_PLANE, 7));
  // An unload too many must leave the count at zero; a negative count would upset the next load.
  resources->unloadPlane(7);
  EXPECT_EQ(resources->useCount(QXF_RES_PLANE, 7), 0);
}

TEST_F(ResourceTest, PlaneDeletedBehindTheManagersBackIsLoadedAgain) {
  QXPlnPicture picture;
  picture.width = 4;
  picture.height = 2;
  picture.pixels.assign(8, 0x1234);
  stand.source().put(QXFourCC("qPLN"), 9, QXWritePln(picture));
  ASSERT_EQ(resources->loadPlane(9), 0);
  ASSERT_NE(QXGetPlane(9, false), nullptr);
  // This deletion bypasses the manager, whose count stays at 1. The next load must therefore look
  // for the plane itself and not rely on the count.
  QXDeletePlane(9);
  EXPECT_EQ(resources->loadPlane(9), 0);
  ASSERT_NE(QXGetPlane(9, false), nullptr);
  EXPECT_EQ(stand.graphics().planeWidth(9), 4);
  // The use from before the deletion still counts, so the reload brings the total to 2.
  EXPECT_EQ(resources->useCount(QXF_RES_PLANE, 9), 2);
}

TEST_F(ResourceTest, SetIsLoadedOnceAndSharedByCount) {
  EXPECT_EQ(resources->loadBlobSet(kSet, false, false), 0);
  EXPECT_EQ(resources->loadBlobSet(kSet, false, false), 0);
  EXPECT_EQ(resources->useCount(QXF_RES_BLOB_SET, kSet), 2);
  resources->unloadBlobSet(kSet);
  EXPECT_NE(QXFindBlobSet(kSet), nullptr);
  resources->unloadBlobSet(kSet);
  EXPECT_EQ(QXFindBlobSet(kSet), nullptr);
  EXPECT_EQ(resources->useCount(QXF_RES_BLOB_SET, kSet), 0);
  // Copies are counted under their new id.
  EXPECT_EQ(resources->loadBlobSet(kSet, false, false), 0);
  // Loads the same sheet as set 6 with its blobs numbered from 400, so blob 300 appears again as
  // 400 with the same width of 10.
  EXPECT_EQ(resources->loadBlobSetAs(kSet, 6, 400), 0);
  EXPECT_EQ(stand.graphics().blobWidth(400), 10);
  resources->unloadBlobSet(6);
  EXPECT_EQ(QXFindBlobSet(6), nullptr);
  // Unloading the copy leaves the set it came from alone, as each id has its own count.
  EXPECT_NE(QXFindBlobSet(kSet), nullptr);
}

TEST_F(ResourceTest, FailedLoadTakesItsUseBack) {
  EXPECT_EQ(resources->loadBlobSet(9, false, false), QX_ERR_NOT_FOUND);
  EXPECT_EQ(resources->useCount(QXF_RES_BLOB_SET, 9), 0);
  // Unloading after a failed load must not push the count below zero, or the good load that
  // follows would not reach 1.
  resources->unloadBlobSet(9);
  stand.source().put(QXFourCC("qBST"), 9, qxf_stand::SpriteSet(500, {Solid(3, 3, 1)}));
  EXPECT_EQ(resources->loadBlobSet(9, false, false), 0);
  EXPECT_EQ(resources->useCount(QXF_RES_BLOB_SET, 9), 1);
  resources->unloadBlobSet(9);
  EXPECT_EQ(QXFindBlobSet(9), nullptr) << "no stale use keeps the set";
  EXPECT_EQ(resources->loadPlane(8), QX_ERR_NOT_FOUND);
  EXPECT_EQ(resources->useCount(QXF_RES_PLANE, 8), 0);
}

TEST_F(ResourceTest, RestartReleasesEverySetWhateverItsCount) {
  ASSERT_EQ(stand.graphics().loadBlobSet(kSet), 0);
  // The second load raises the count to 2, so a restart that dropped just one use would keep the
  // old set alive.
  ASSERT_EQ(stand.graphics().loadBlobSet(kSet), 0);
  EXPECT_EQ(stand.graphics().blobWidth(300), 10);
  // Replacing the sheet in the source does not alter the loaded set; the new width of 20 shows up
  // only after the restart and a fresh load.
  putSheet(20);  // the new language's sheet
  ASSERT_EQ(stand.app->restart(), 0);
  EXPECT_EQ(QXFindBlobSet(kSet), nullptr);
  ASSERT_EQ(stand.graphics().loadBlobSet(kSet), 0);
  EXPECT_EQ(stand.graphics().blobWidth(300), 20);
  // Asks the application for its manager again, because the fixture's pointer was taken before the
  // restart.
  EXPECT_EQ(stand.app->getResources()->useCount(QXF_RES_BLOB_SET, kSet), 1);
}

TEST_F(ResourceTest, Strings) {
  const char text[] = "Hello";
  // The stored bytes include the terminating zero, six in all, while stringLength reports 5.
  stand.source().put(QXFourCC("qSTR"), 40, std::vector<u8>(text, text + sizeof text));
  EXPECT_EQ(resources->stringLength(40), 5);
  EXPECT_EQ(resources->stringLength(41), 0);
  QXChar buffer[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
  resources->loadString(41, buffer, 8);
  EXPECT_EQ(buffer[0], u'x') << "a missing string leaves the buffer";
  resources->loadString(40, buffer, 0);
  EXPECT_EQ(buffer[0], u'x') << "no room at all";
  // The size counts the terminator: room for 1 gives an empty string, and room for 4 gives "Hel"
  // and a zero.
  resources->loadString(40, buffer, 1);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], u'x');
  resources->loadString(40, buffer, 4);
  EXPECT_EQ(QXString(buffer), u"Hel");
  resources->loadString(40, buffer, 8);
  EXPECT_EQ(QXString(buffer), u"Hello");
}

TEST(ResourceHandle, HoldsOneResourceAtATime) {
  Stand stand;
  stand.source().put(QXFourCC("qFRM"), 3, {1, 2, 3});
  stand.source().put(QXFourCC("qFRM"), 4, {9});
  CQXFResourceHandle handle;
  const auto* data = static_cast<const u8*>(handle.get(QXFourCC("qFRM"), 3));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[2], 3);
  EXPECT_EQ(handle.size(), 3u);
  // The second get replaces the first resource, so pointers from an earlier get must not be used
  // after it.
  data = static_cast<const u8*>(handle.get(QXFourCC("qFRM"), 4));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[0], 9);
  EXPECT_EQ(handle.get(QXFourCC("qFRM"), 5), nullptr);
  // A failed get also lets go of the resource held before, which leaves the size at 0 and release
  // with nothing to free.
  EXPECT_EQ(handle.size(), 0u);
  handle.release();
}
