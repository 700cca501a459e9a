/*
 * Checks a list that maps short text tags to functions creating objects. Each factory notes its
 * number in a shared variable, which the test resets before every lookup to learn which one ran.
 */
#include "framework/qxf_tag_factory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "framework/qxf_object.h"

namespace {

int g_made = 0;
CQXFObject* makeFirst() {
  g_made = 1;
  return new CQXFObject;
}
CQXFObject* makeSecond() {
  g_made = 2;
  return new CQXFObject;
}

TagFactoryEntry entry(const char* tag, TagFactory factory) {
  TagFactoryEntry e;
  // A tag of the full ten characters fills the field and leaves no terminator, so comparisons must
  // be bounded by the field size.
  std::memcpy(e.tag, tag, std::min(std::strlen(tag), QXF_TAG_SIZE));
  e.factory = factory;
  return e;
}

TEST(TagFactoryList, FirstMatchingTagCreates) {
  TagFactoryList list;
  EXPECT_EQ(list.createFromTag("gdtLbl"), nullptr);
  list.append(entry("gdtLbl", makeFirst));
  list.append(entry("gdtLbl", makeSecond));
  list.append(entry("gdtSclTxt", makeSecond));   // nine characters
  list.append(entry("ABCDEFGHIJ", makeSecond));  // ten, no terminator
  EXPECT_EQ(list.count(), 4u);
  struct Case {
    const char* tag;
    // The expected factory, or 0 for none. Only ten characters count, so "ABCDEFGHIJKL" matches
    // the ten-character entry, whereas the shorter "gdtLb" does not match "gdtLbl".
    int made;
  } cases[] = {{"gdtLbl", 1}, {"gdtSclTxt", 2}, {"ABCDEFGHIJ", 2}, {"ABCDEFGHIJKL", 2}, {"gdtlbl", 0}, {"gdtLb", 0}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    g_made = 0;
    CQXFObject* object = list.createFromTag(c.tag);
    EXPECT_EQ(object != nullptr, c.made != 0);
    EXPECT_EQ(g_made, c.made);
    delete object;
  }
}

}  // namespace
