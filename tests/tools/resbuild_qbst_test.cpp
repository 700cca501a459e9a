// The qBST manifest form gives the same bytes as the writer it stands for.
#include <gtest/gtest.h>

#include <string>

#include "platform/qx_blob.h"
#include "tests/tools/resbuild_block.h"
#include "tools/lib/resbuild_qbst.h"

namespace {

TEST(ResBuildQbst, ManifestFormMatchesTheWriter) {
  QXBstSet set;
  set.format = QX_BLOB_FORMAT_RGBA4444;
  set.packing = QX_BLOB_PACK_ZLIB;
  set.blobs.push_back({3, 2, 1, {}, {0x1234, 0xF00F}});
  // The last argument is the key from the blob line. The blob's six pixels come from two pixels
  // lines, which are joined row after row.
  set.blobs.push_back(QXBstMaskedBlob(2100, 3, 2, {0, 5, 0, 6, 0, 0}, 0));
  std::vector<u8> bytes;
  std::string error;
  ASSERT_TRUE(QXTestBuildBlock("resource qBST 7 {\n format 19\n packing zlib\n blob 3 2 1\n pixels 0x1234 0xF00F\n"
                    " blob 2100 3 2 key 0\n pixels 0 5 0\n pixels 6 0 0\n}\n",
                    bytes, error))
      << error;
  EXPECT_EQ(bytes, QXWriteBst(set));

  // In turn: an unknown format, an unknown packing, pixels before any blob, three pixels for a
  // blob of 2 by 2, and a negative width.
  for (const char* block : {
           "resource qBST 1 {\n format 18\n}\n",
           "resource qBST 1 {\n packing rle\n}\n",
           "resource qBST 1 {\n pixels 1 2\n}\n",
           "resource qBST 1 {\n blob 1 2 2\n pixels 1 2 3\n}\n",
           "resource qBST 1 {\n blob 1 -2 2\n}\n",
       }) {
    // Cleared each time, or the message of the case before would satisfy the check below.
    error.clear();
    EXPECT_FALSE(QXTestBuildBlock(block, bytes, error)) << block;
    EXPECT_FALSE(error.empty()) << block;
  }
}

}  // namespace
