#include "host/host_instance.h"

#include <gtest/gtest.h>
#include <unistd.h>


namespace {

TEST(HostInstance, OneHolderAtATimeFoundThroughItsProcessId) {
  EXPECT_EQ(HostFindRunningInstance(u"InstanceTest", u"Title / with: odd characters"), 0);
  {
    HostInstanceLock first, second;
    ASSERT_TRUE(first.acquire(u"InstanceTest", u"Title / with: odd characters"));
    EXPECT_FALSE(second.acquire(u"InstanceTest", u"Title / with: odd characters"));
    EXPECT_TRUE(second.acquire(u"InstanceTest", u"Another title"));
    EXPECT_EQ(HostFindRunningInstance(u"InstanceTest", u"Title / with: odd characters"), getpid());
    HostRaiseRunningInstance(getpid());  // never signals itself
    EXPECT_EQ(HostRaiseRequests(), 1u);
  }
  EXPECT_EQ(HostFindRunningInstance(u"InstanceTest", u"Title / with: odd characters"), 0);
}

}  // namespace
