// The qPLN manifest form gives the same bytes as the writer it stands for.
#include <gtest/gtest.h>

#include <string>

#include "platform/qx_picture.h"
#include "tests/tools/resbuild_block.h"
#include "tools/lib/resbuild_qpln.h"

namespace {

TEST(ResBuildQpln, ManifestFormMatchesTheWriter) {
  QXPlnPicture picture;
  picture.width = 3;
  picture.height = 2;
  picture.encoding = QX_PLN_PALETTE_LZ;
  // This is a palette index, while the manifest's transparent line gives a colour. The palette
  // takes colours in the order they first appear: 0xF800 is 0, 0 is 1 and 0x07E0 is 2, so
  // transparent 0 becomes index 1.
  picture.transparentIndex = 1;
  picture.palette = {0xF800, 0x0000, 0x07E0};
  picture.indices = {0, 1, 2, 2, 1, 0};
  std::vector<u8> bytes;
  std::string error;
  ASSERT_TRUE(QXTestBuildBlock("resource qPLN 4 {\n size 3 2\n encoding palette\n transparent 0\n"
                    " pixels 0xF800 0 0x07E0 0x07E0 0 0xF800\n}\n",
                    bytes, error))
      << error;
  EXPECT_EQ(bytes, QXWritePln(picture));
  ASSERT_TRUE(QXTestBuildBlock("resource qPLN 5 {\n size 2 1\n encoding zlib\n pixels 7 8\n}\n", bytes, error)) << error;
  // Without a palette the pixel values are stored as they are, in a different member from the
  // indices above.
  EXPECT_EQ(bytes, QXWritePln({2, 1, QX_PLN_ZLIB, {}, {}, {}, {7, 8}, {}}));

  // The last two refuse a transparent colour that no pixel has, and a transparent colour with raw
  // encoding. The others are an unknown encoding and one pixel where the size asks for two.
  for (const char* block : {
           "resource qPLN 1 {\n size 2 1\n encoding jpeg\n}\n",
           "resource qPLN 1 {\n size 2 1\n pixels 1\n}\n",
           "resource qPLN 1 {\n size 2 1\n encoding palette\n transparent 9\n pixels 1 2\n}\n",
           "resource qPLN 1 {\n size 2 1\n encoding raw\n transparent 1\n pixels 1 2\n}\n",
       }) {
    error.clear();
    EXPECT_FALSE(QXTestBuildBlock(block, bytes, error)) << block;
    EXPECT_FALSE(error.empty()) << block;
  }
}

}  // namespace
