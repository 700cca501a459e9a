/*
 * Checks how a form's gadget handler moves the focus along links, routes the pen, places attached
 * gadgets and saves its state. The fixture starts the stand, pushes a probe form and fills it with
 * six linked probe gadgets, so every test begins with a working handler. Tests then change gadgets
 * through the form, drive the handler directly, and read the outcome from the focused id, the
 * gadget rectangles or the pens the probes recorded.
 */
#include <gtest/gtest.h>

#include "framework/qxf_gadget_handler.h"
#include "framework/qxf_state_stream.h"
#include "base/qx_status.h"
#include "qxf_form_stand.h"

using namespace qxf_forms;

namespace {

// Gadgets on a grid:   1 2 3
//                      4 5 6
// linked left/right within a row and up/down within a column.
struct GadgetHandlerTest : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(stand.start(), 0);
    form = stand.pushProbe(100, 100);
    ASSERT_NE(form, nullptr);
    for (u16 id = 1; id <= 6; ++id) {
      // The ids alone give the links, in the order up, right, down, left that Desc is passed
      // below. For id 5 they are 2, 6, none and 4; id 3 has no right link because 3 % 3 is 0, and
      // id 4 no left link because 4 % 3 is 1.
      const u16 up = id > 3 ? static_cast<u16>(id - 3) : QX_NONE;
      const u16 down = id <= 3 ? static_cast<u16>(id + 3) : QX_NONE;
      const u16 right = id % 3 ? static_cast<u16>(id + 1) : QX_NONE;
      const u16 left = id % 3 != 1 ? static_cast<u16>(id - 1) : QX_NONE;
      auto* g = new ProbeGadget(QXRect{static_cast<i16>(((id - 1) % 3) * 20), static_cast<i16>(((id - 1) / 3) * 20), 10, 10});
      gadgets[id] = g;
      ASSERT_EQ(form->addGadget(Desc(id, {up, right, down, left}), g), 0);
    }
  }
  CQXFGadgetHandler& handler() { return *form->gadgetHandler; }
  // Returns the focus after the key, not the key's answer, so a key that moves nothing gives the
  // id that had the focus before.
  u16 press(u16 key) {
    handler().handleKey(key, 1);
    return handler().focusedId();
  }

  FormStand stand;
  ProbeForm* form = nullptr;
  // Indexed by gadget id, so slot 0 stays null.
  ProbeGadget* gadgets[7] = {};
};

TEST_F(GadgetHandlerTest, FirstFocusableGadgetTakesTheFocus) {
  EXPECT_EQ(handler().focusedId(), 1);
  EXPECT_EQ(form->events.back(), QXF_FORM_GADGET_FOCUSED);
}

TEST_F(GadgetHandlerTest, ArrowsAndTabFollowTheLinks) {
  // Each step starts from the focus the previous one left, so the rows cannot be reordered. Tab on
  // 3 finds no right link and takes the down link to 6; back-tab on 4 finds no left link and takes
  // the up link to 1.
  struct Step {
    u16 key;
    u16 focus;
  } steps[] = {
      {QXF_VK_RIGHT, 2}, {QXF_VK_DOWN, 5}, {QXF_VK_DOWN, 5},  // no link below: stays
      {QXF_VK_TAB, 6},   {QXF_VK_TAB, 6},                     // end of the last row
      {QXF_VK_UP, 3},    {QXF_VK_TAB, 6},                     // right end: Tab continues downwards
      {QXF_KEY_BACK_TAB, 5}, {QXF_VK_LEFT, 4}, {QXF_KEY_BACK_TAB, 1},  // left end: up
      {QXF_VK_ENTER, 1},                                      // Enter never moves
  };
  for (const Step& s : steps) EXPECT_EQ(press(s.key), s.focus) << "key " << s.key;
}

TEST_F(GadgetHandlerTest, WalksSkipHiddenAndUnfocusableGadgets) {
  form->setGadgetVisible(2, false);
  EXPECT_EQ(press(QXF_VK_RIGHT), 3);
  press(QXF_VK_LEFT);
  EXPECT_EQ(handler().focusedId(), 1);
}

TEST_F(GadgetHandlerTest, ARingWithoutFocusableGadgetsEnds) {
  // 7 and 8 link to each other and cannot take the focus; the walk from 3 must end.
  auto* a = new ProbeGadget(QXRect{}, false);
  auto* b = new ProbeGadget(QXRect{}, false);
  ASSERT_EQ(form->addGadget(Desc(7, {QX_NONE, 8, QX_NONE, QX_NONE}), a), 0);
  ASSERT_EQ(form->addGadget(Desc(8, {QX_NONE, 7, QX_NONE, QX_NONE}), b), 0);
  // Puts the focus inside the ring although 7 cannot take it by itself, so the walk has only 7 and
  // 8 to visit. It has to give up, leave the key unhandled and keep the focus where it was.
  handler().setFocus(7);
  EXPECT_EQ(handler().handleKey(QXF_VK_RIGHT, 1), QX_NOT_HANDLED);
  EXPECT_EQ(handler().focusedId(), 7);
}

TEST_F(GadgetHandlerTest, RemovingAGadgetRelinksAndRefocuses) {
  handler().setFocus(2);
  form->removeGadget(2);
  EXPECT_EQ(handler().focusedId(), 1) << "the first focusable gadget";
  EXPECT_EQ(press(QXF_VK_RIGHT), 3) << "1's right link now names 2's right neighbour";
  // 5's up link named 2 and inherits 2's own up link, which is empty because 2 stood in the top
  // row.
  EXPECT_EQ(form->getGadgetLink(5, QXF_LINK_UP), QX_NONE);
}

TEST_F(GadgetHandlerTest, PenGoesToTheLastAddedVisibleGadget) {
  auto* over = new ProbeGadget(QXRect{0, 0, 10, 10});
  ASSERT_EQ(form->addGadget(Desc(9), over), 0);
  // Both gadgets cover the same square and both would take the pen, so only the order of adding
  // decides who gets it.
  over->takePen = true;
  gadgets[1]->takePen = true;
  EXPECT_EQ(handler().routePen(QX_PEN_DOWN, 5, 5), QX_HANDLED);
  EXPECT_EQ(over->pens.size(), 1u);
  EXPECT_TRUE(gadgets[1]->pens.empty());
  form->setGadgetVisible(9, false);
  handler().routePen(QX_PEN_DOWN, 5, 5);
  EXPECT_EQ(over->pens.size(), 1u) << "hidden gadgets never see the pen";
  EXPECT_EQ(gadgets[1]->pens.size(), 1u);
}

TEST_F(GadgetHandlerTest, AttachedPlacementFollowsAnchors) {
  // 10 hangs below 11's bottom edge (y mode 4) and right of 11's right edge (x mode 2); 11 is hidden
  // and itself attached to 1, so 10 is placed on 1.
  GadgetCreateDesc hidden = Desc(11);
  hidden.x = GadgetAttachSpec{0, 1, 1, 2, 0};
  auto* anchor = new ProbeGadget(QXRect{0, 0, 30, 30});
  ASSERT_EQ(form->addGadget(hidden, anchor), 0);
  form->setGadgetVisible(11, false);
  GadgetCreateDesc attached = Desc(10);
  attached.x = GadgetAttachSpec{0, 1, 11, 2, 5};
  attached.y = GadgetAttachSpec{0, 1, 11, 4, 1};
  auto* g = new ProbeGadget(QXRect{0, 0, 4, 4});
  ASSERT_EQ(form->addGadget(attached, g), 0);
  // The x chain passes through hidden 11 to gadget 1, giving 15. Anchored on 11 itself, which
  // starts at 10 and is 30 wide, it would be 45.
  EXPECT_EQ(g->rect().x, 0 + 10 + 5) << "gadget 1's right edge, plus the offset";
  // y: 11 is hidden and its y desc is absolute, so 11 itself anchors: its bottom edge.
  EXPECT_EQ(g->rect().y, anchor->rect().y + 30 + 1);
  GadgetCreateDesc missing = Desc(12);
  missing.x = GadgetAttachSpec{0, 1, 77, 0, 3};
  auto* lone = new ProbeGadget(QXRect{});
  ASSERT_EQ(form->addGadget(missing, lone), 0);
  EXPECT_EQ(lone->rect().x, 3) << "an anchor that does not exist places at the offset from 0";
}

TEST_F(GadgetHandlerTest, StateIsMatchedByCountAndTag) {
  std::vector<u8> buffer(200, 0);
  CQXFStateStream write;
  write.mode = QXF_STREAM_WRITE_MEMORY;
  write.data = buffer.data();
  write.size = static_cast<u16>(buffer.size());
  handler().setFocus(5);
  form->setGadgetVisible(3, false);
  ASSERT_EQ(handler().serialise(write), 0);

  // The live state is changed away from the saved one first, so the checks after the read can pass
  // only if the read restored it.
  form->setGadgetVisible(3, true);
  handler().setFocus(1);
  // The copy shares the written buffer and the write's position, so it must be rewound before
  // reading.
  CQXFStateStream read = write;
  read.mode = QXF_STREAM_READ_MEMORY;
  read.position = 0;
  ASSERT_EQ(handler().serialise(read), 0);
  EXPECT_EQ(handler().focusedId(), 5);
  EXPECT_FALSE(handler().isVisible(3));

  form->removeGadget(6);
  read.position = 0;
  EXPECT_EQ(handler().serialise(read), QX_ERR_MISSING_OBJECT) << "a gadget less than was saved";
  // A stream too short for the gadgets' flags is an overrun, not a success.
  CQXFStateStream shortRead = write;
  shortRead.mode = QXF_STREAM_READ_MEMORY;
  shortRead.position = 0;
  shortRead.size = 20;
  // Brings the count back to the six that were saved; otherwise the read would stop at the missing
  // gadget and not reach the end of the shortened stream.
  form->addGadget(Desc(6), new ProbeGadget(QXRect{}));
  EXPECT_EQ(handler().serialise(shortRead), QX_ERR_STREAM);
}

}  // namespace
