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

// A path keeps the bytes that are not UTF-8 (a name in another encoding), each as U+DC00 + byte, and
// gives them back; text other than paths takes the replacement for them, and every path that is UTF-8
// reads as text does.
TEST(HostText, PathsKeepTheBytesThatAreNotUtf8) {
  struct Case {
    std::string native;
    std::u16string path;
  } cases[] = {
      {"/home/j\xF6rg", u"/home/j\xDCF6rg"},              // Latin-1
      {"\xC3", u"\xDCC3"},                                 // truncated sequence
      {"\xC0\xAF", u"\xDCC0\xDCAF"},                     // overlong form
      {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},         // encoded surrogate
      {"/h\xC3\xB6me/\xF0\x9F\x90\x9F", u"/h\u00F6me/\U0001F41F"},
      {"\xEF\xBF\xBD", u"\uFFFD"},                       // the replacement itself
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostPathFromNative(c.native), c.path) << c.native;
    EXPECT_EQ(HostPathToNative(c.path), c.native) << c.native;
  }
  EXPECT_EQ(HostPathToNative(u"\xD800\xDC41"), HostToUtf8(u"\xD800\xDC41"));  // a pair stays a pair
  EXPECT_EQ(HostPathToNative(std::u16string(1, u'\xDC41')), "\xEF\xBF\xBD");   // no byte stands there
  EXPECT_EQ(HostToUtf8(u"j\xDCF6rg"), "j\xEF\xBF\xBDrg");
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
