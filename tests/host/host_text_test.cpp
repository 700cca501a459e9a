#include "host/host_text.h"

#include <gtest/gtest.h>

TEST(HostText, RoundTripsThroughUtf8) {
  const std::u16string text = u"Glimmer \u00e9\u4e2d \U0001F41F";
  EXPECT_EQ(HostFromUtf8(HostToUtf8(text)), text);
  EXPECT_EQ(HostToUtf8(u"A\u00e9"), "A\xC3\xA9");
}

TEST(HostText, MalformedInputBecomesReplacement) {
  struct Case {
    std::string utf8;
    std::u16string expected;
  } cases[] = {
      {"\xC3", u"\uFFFD"},          // truncated sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"}, // overlong form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"a\xFF" "b", u"a\uFFFDb"},
  };
  for (const Case& c : cases) EXPECT_EQ(HostFromUtf8(c.utf8), c.expected) << c.utf8;
  EXPECT_EQ(HostToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");  // lone surrogate
}

TEST(HostText, WrapsAtSpacesWithinTheWidth) {
  struct Case {
    std::u16string text;
    std::u16string expected;
  } cases[] = {
      {u"short one", u"short one"},
      {u"the game data is missing", u"the game\ndata is\nmissing"},
      {u"a verylongfoldername here", u"a\nverylongfoldername\nhere"},
      {u"kept\nbreaks stay here", u"kept\nbreaks\nstay here"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(HostWrapText(c.text, 9), c.expected) << HostToUtf8(c.text);
}
