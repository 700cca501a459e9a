/*
 * Exercises the parent chain and the short name of an object. Objects are linked by the parent
 * given to their constructors, and the searches hand back the interface pointer stored with a
 * matching type.
 */
#include "framework/qxf_object.h"

#include <gtest/gtest.h>

namespace {

TEST(CQXFObject, FindAncestorStartsAtTheParent) {
  CQXFObject top;
  int topInterface = 0;
  top.setType(5, &topInterface);
  CQXFObject middle(&top);
  int middleInterface = 0;
  middle.setType(7, &middleInterface);
  CQXFObject leaf(&middle);
  // The leaf shares type 5 with the top, so a search that began at the leaf itself would return
  // the leaf.
  leaf.setType(5, &leaf);

  EXPECT_EQ(leaf.findAncestor(5), &topInterface);
  EXPECT_EQ(leaf.findAncestor(7), &middleInterface);
  EXPECT_EQ(middle.findAncestor(7), nullptr);
  EXPECT_EQ(leaf.findAncestor(9), nullptr);
  EXPECT_EQ(leaf.getApplicationOfParent(), &middleInterface);
  EXPECT_EQ(top.getApplicationOfParent(), nullptr);
  EXPECT_EQ(CQXFObject().getType(), QXF_TYPE_NONE);
}

TEST(CQXFObject, TagKeepsNineCharactersAndAZero) {
  CQXFObject object;
  EXPECT_STREQ(object.getName(), "");
  object.setName("gdtSdrbrAndMore");
  EXPECT_STREQ(object.getName(), "gdtSdrbrA");
  object.setName("gdtLbl");
  EXPECT_STREQ(object.getName(), "gdtLbl");
  // Index 7 held the second "r" of the longer name, so a shorter name must also clear what follows
  // it.
  EXPECT_EQ(object.getName()[7], 0);
  EXPECT_EQ(object.getName()[9], 0);
  object.setName(nullptr);
  EXPECT_STREQ(object.getName(), "");
}

}  // namespace
