/*
 * Checks which link addresses become browser commands, which of a link's strings is shown and how
 * wrapped text sizes the gadget. The first test calls the command function directly; the others
 * start a stand, put the strings they need in its source, then push a form holding one link record
 * and examine the gadget made from it.
 */
#include <gtest/gtest.h>

#include "framework/qxf_gadget_url.h"
#include "host/headless/headless_hooks.h"
#include "qxf_gadget_stand.h"

using namespace qxf_gadgets;

namespace {

TEST(GadgetURL, OnlyPlainAddressesBecomeCommands) {
  // The longest address accepted: 92 characters, 99 with the prefix; one more gives an empty
  // command.
  const QXString longest(92, u'a');
  struct Case {
    QXString address;
    QXString command;
  } cases[] = {
      {u"example.org/a?b=1&c=%20", u"http://example.org/a?b=1&c=%20"},
      {longest, u"http://" + longest},
      {longest + u"a", u""},
      {u"", u""},
      {u"exa mple.org", u""},
      {u"example.org\t", u""},
      {u"example.org\n--x", u""},
      {u"a\"b", u""},
      {u"a'b", u""},
      {u"a`b", u""},
      {u"caf\u00E9.org", u""},
      {QXString(u"a\x7F"), u""},
  };
  for (const Case& c : cases) EXPECT_EQ(QXFLinkCommand(c.address), c.command);
}

struct GadgetURLTest : ::testing::Test {
  // A fatal failure here makes the test framework skip the test body, so push never runs on a
  // stand that failed to start.
  void SetUp() override { ASSERT_EQ(stand.startAll(), 0); }
  CQXFGadgetURL* push(LinkRecordDesc desc, u16 x = 40, u8 alignment = 0) {
    form = stand.push({Record(1, 8, WriteLinkBody(desc), x, 20, alignment)});
    return stand.gadget<CQXFGadgetURL>(form, 1);
  }
  GadgetStand stand;
  CommandForm* form = nullptr;
};

TEST_F(GadgetURLTest, ShownText) {
  stand.source().put(QXFourCC("qSTR"), 30, QXResStringResource("BB"));
  struct Case {
    u16 label, address, alt;
    const QXChar* shown;
  } cases[] = {
      {kStrAB, kStrAddress, 30, u"AB"},
      {kStrEmpty, kStrAddress, 30, u"BB"},
      {kStrEmpty, kStrAddress, kStrEmpty, u"example.org/x"},
      {kStrAB, QX_NONE, 30, u"BB"},
      {kStrAB, kStrEmpty, QX_NONE, u"AB"},
  };
  // A non-empty label wins unless the address is QX_NONE, even if the address string is empty;
  // otherwise the alt text shows, and if that is empty too, the address.
  for (const Case& c : cases) {
    LinkRecordDesc desc;
    desc.label = c.label;
    desc.address = c.address;
    desc.altText = c.alt;
    CQXFGadgetURL* link = push(desc);
    ASSERT_NE(link, nullptr);
    ASSERT_NE(link->shownText(), nullptr);
    EXPECT_EQ(*link->shownText(), c.shown);
  }
}

TEST_F(GadgetURLTest, RefusedAddressesStartNothing) {
  stand.source().put(QXFourCC("qSTR"), 31, QXResStringResource("evil.org\" --new-window"));
  LinkRecordDesc desc;
  desc.address = 31;
  CQXFGadgetURL* link = push(desc);
  // The gadget still counts as a link and consumes the key; the quote and space in its address
  // only keep the browser from starting.
  ASSERT_TRUE(link->isLink());
  EXPECT_EQ(link->handleKey(QXF_VK_ENTER, 1), QX_HANDLED);
  EXPECT_TRUE(HostHeadlessBrowserAddresses().empty());
}

TEST_F(GadgetURLTest, PlainTextWrapsInItsFont) {
  // Centred at x = 100 in a 240-wide form with an automatic width: wrapped at 200 pixels.
  stand.source().put(QXFourCC("qSTR"), 32, QXResStringResource("AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB"));
  LinkRecordDesc desc;
  desc.font = kFont;
  desc.altText = 32;
  CQXFGadgetURL* link = push(desc, 100, 1);
  i32 lines = 0;
  QXRect size{};
  stand.app->getFonts()->measureWrapped(link->shownText()->c_str(), kFont, 200, &size, nullptr, &lines);
  EXPECT_EQ(link->rect().width, size.width);
  EXPECT_EQ(link->rect().height, size.height);
  // With a single line, the size checks above would not exercise wrapping.
  EXPECT_GT(lines, 1);
  stand.redraw();
}

}  // namespace
