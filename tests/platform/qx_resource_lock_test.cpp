#include "platform/qx_resource_lock.h"

#include <gtest/gtest.h>

#include "platform/qx_memory_source.h"
#include "platform/qx_resource.h"

namespace {

constexpr u32 kFrm = QXFourCC("qFRM");

// Counts the handles given back, so that a test sees each one released exactly once.
class CountingSource : public QXMemorySource {
 public:
  i32 releaseResource(QXResource* handle) override {
    ++released;
    return QXMemorySource::releaseResource(handle);
  }
  int released = 0;
};

std::vector<u8> text(const char* s) { return std::vector<u8>(s, s + std::char_traits<char>::length(s) + 1); }

}  // namespace

TEST(QXResourceLockTest, HoldsOneHandleAndReleasesItWhenTheNextIsTaken) {
  auto* source = new CountingSource;
  QXGetResourceManager().addSource(source);
  source->put(kFrm, 5, {7, 8, 9});
  source->put(QX_TYPE_QSTR, 20, text("caf\xE9"));
  {
    QXResourceLock holder;
    const void* data = holder.lock(kFrm, 5);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(static_cast<const u8*>(data)[2], 9);
    EXPECT_EQ(source->released, 0);

    const QXChar* string = holder.string(20);
    EXPECT_EQ(source->released, 1);
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(QXString(string), u"caf\u00E9");
    EXPECT_EQ(holder.length(), 4);

    // A missing resource or string leaves nothing held.
    EXPECT_EQ(holder.lock(kFrm, 6), nullptr);
    EXPECT_EQ(source->released, 2);
    EXPECT_EQ(holder.handle(), nullptr);
    EXPECT_EQ(holder.length(), 0);
    EXPECT_EQ(holder.string(9999), nullptr);

    holder.lock(kFrm, 5);
  }
  // The holder gives its last handle back when it goes.
  EXPECT_EQ(source->released, 3);
}
