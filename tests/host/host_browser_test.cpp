/*
 * Exercises the headless record of opened addresses, which lasts until it is reset, and the result
 * of starting a detached program.
 */
#include <gtest/gtest.h>

#include "host/headless/headless_hooks.h"
#include "host/host_browser.h"

namespace {

TEST(HostBrowser, HeadlessRecordsTheAddress) {
  EXPECT_TRUE(HostStartBrowser(u"http://example.org/"));
  EXPECT_FALSE(HostStartBrowser(nullptr));
  ASSERT_EQ(HostHeadlessBrowserAddresses().size(), 1u);
  EXPECT_EQ(HostHeadlessBrowserAddresses()[0], u"http://example.org/");
  HostResetHeadless();
  EXPECT_TRUE(HostHeadlessBrowserAddresses().empty());
}

TEST(HostBrowser, StartsAProgramAndReportsAMissingOne) {
  // A shell would take the semicolon as the end of one command; here it is plain argument text.
  EXPECT_TRUE(HostSpawnDetached("true", "; exit 1"));
  EXPECT_FALSE(HostSpawnDetached("no-such-program-here", "x"));
}

}  // namespace
