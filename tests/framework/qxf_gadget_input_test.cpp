// Pen sequences, keys and radio groups of the gadget kinds that take input.
#include <gtest/gtest.h>

#include "framework/qxf_gadget_button.h"
#include "framework/qxf_gadget_checkbox.h"
#include "framework/qxf_gadget_sliderbar.h"
#include "framework/qxf_gadget_url.h"
#include "host/headless/headless_hooks.h"
#include "qxf_gadget_stand.h"

using namespace qxf_gadgets;

namespace {

// Offsets from the gadget's top left corner; kEdge stands for its width (x) or height (y), kPast for one
// more.
constexpr i16 kEdge = 1000, kPast = 1001;

// One pen action at an offset from a gadget's corner, so a sequence can be replayed on gadgets of
// different places and sizes.
struct Pen {
  u32 action;
  i16 dx, dy;
};

// Turns an offset into a distance in pixels for one axis. With a width of 110, kEdge gives 110 and
// kPast 111, while other values, negative ones included, pass through unchanged.
i16 Resolve(i16 d, i16 size) { return d == kEdge ? size : d == kPast ? static_cast<i16>(size + 1) : d; }

// One form with a button (1), a check box (2), a link with an address (3) and a slider with a step
// of 25 (4). The tests address them by these ids.
struct GadgetInputTest : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(stand.startAll(), 0);
    LinkRecordDesc link;
    link.address = kStrAddress;
    form = stand.push({Record(1, 1, WriteButtonBody(CaptionedButton()), 10, 10),
                       Record(2, 4, WriteCheckboxBody(CaptionedCheckbox()), 10, 40),
                       Record(3, 8, WriteLinkBody(link), 10, 70),
                       Record(4, 2, WriteSliderbarBody({kTrack, 255, QX_NONE, 255, kThumb, 25}), 10, 100)});
    ASSERT_NE(form, nullptr);
    // A record that did not become a gadget stops the test here, before a lookup by id is used as
    // a pointer.
    ASSERT_EQ(form->gadgetCount(), 4u);
  }
  // Calls the gadget's own handlePen instead of going through the form, so actions outside the
  // rectangle reach it too. Gives one answer per action, in order.
  std::vector<i32> run(u16 id, const std::vector<Pen>& pens) {
    CQXFGadget* g = form->getGadget(id);
    const QXRect r = g->rect();
    std::vector<i32> answers;
    for (const Pen& p : pens) {
      answers.push_back(g->handlePen(p.action, static_cast<i16>(r.x + Resolve(p.dx, r.width)),
                                     static_cast<i16>(r.y + Resolve(p.dy, r.height))));
    }
    return answers;
  }
  // A running total of the addresses handed to the headless browser. Some tests compare it before
  // and after, others expect an exact count, which relies on the list being empty when a test
  // starts.
  size_t opened() const { return HostHeadlessBrowserAddresses().size(); }

  GadgetStand stand;
  CommandForm* form = nullptr;
};

// The same actions on a button, a check box and a link: a press starts on a pen-down inside, fires on
// the pen-up inside (the right and bottom edges are inside), and ends for good outside. The button
// passes on the actions inside that do not start or end a press; the others keep them.
TEST_F(GadgetInputTest, PenSequences) {
  constexpr i32 T = QX_HANDLED, P = QX_NOT_HANDLED;
  // The button has its own expected answers because it passes on a move inside that the check box
  // and link keep. An answer of T does not mean a press is on: after "out and back" the pen-up is
  // kept by those two, yet nothing fires.
  struct Case {
    const char* what;
    std::vector<Pen> pens;
    std::vector<i32> button, others;
    bool fires;
  } cases[] = {
      {"down, move, up inside", {{QX_PEN_DOWN, 2, 2}, {QX_PEN_MOVE, 3, 2}, {QX_PEN_UP, 3, 2}}, {T, P, T}, {T, T, T},
       true},
      {"up on the right and bottom edges", {{QX_PEN_DOWN, 0, 0}, {QX_PEN_UP, kEdge, kEdge}}, {T, T}, {T, T}, true},
      {"up just past the right edge", {{QX_PEN_DOWN, 2, 2}, {QX_PEN_UP, kPast, 2}}, {T, P}, {T, P}, false},
      {"up just below", {{QX_PEN_DOWN, 2, 2}, {QX_PEN_UP, 2, kPast}}, {T, P}, {T, P}, false},
      {"out and back", {{QX_PEN_DOWN, 2, 2}, {QX_PEN_MOVE, -1, 2}, {QX_PEN_MOVE, 2, 2}, {QX_PEN_UP, 2, 2}},
       {T, P, P, P}, {T, P, T, T}, false},
      {"down outside, up inside", {{QX_PEN_DOWN, -1, -1}, {QX_PEN_UP, 2, 2}}, {P, P}, {P, T}, false},
  };
  // The gadgets are not reset between cases, so each sequence has to leave no press behind, and
  // firing is measured as a difference in counts.
  for (const Case& c : cases) {
    for (u16 id : {u16{1}, u16{2}, u16{3}}) {
      const size_t commandsBefore = form->commands.size();
      const size_t openedBefore = opened();
      EXPECT_EQ(run(id, c.pens), id == 1 ? c.button : c.others) << c.what << ", gadget " << id;
      // A link fires by opening its address, the button and check box by sending the form a
      // command.
      const size_t fired = id == 3 ? opened() - openedBefore : form->commands.size() - commandsBefore;
      EXPECT_EQ(fired, c.fires ? 1u : 0u) << c.what << ", gadget " << id;
    }
  }
  EXPECT_EQ(HostHeadlessBrowserAddresses().front(), QXString(u"http://example.org/x"));
}

TEST_F(GadgetInputTest, ButtonPressIsCancelledOutside) {
  auto* button = stand.gadget<CQXFGadgetButton>(form, 1);
  // The press lives in the gadget, so a sequence may be split over several runs to look at it in
  // between.
  run(1, {{QX_PEN_DOWN, 1, 1}});
  EXPECT_TRUE(button->pressed());
  run(1, {{QX_PEN_MOVE, -5, 1}});
  EXPECT_FALSE(button->pressed());
  run(1, {{QX_PEN_MOVE, 1, 1}});
  EXPECT_FALSE(button->pressed()) << "coming back does not renew the press";
}

// Enter works on the button and check box only with the navigation flag set; the same code without
// it is declined and sends nothing. The table covers keys that send a command or do nothing, and
// the link's Enter follows the loop because its effect is an opened address.
TEST_F(GadgetInputTest, Keys) {
  struct Case {
    u16 id, key;
    u8 navigation;
    i32 answer;
    u32 code;  // 0: no event
  } cases[] = {
      {1, QXF_VK_ENTER, 1, QX_HANDLED, QXF_CONTROL_BUTTON}, {1, QXF_VK_ENTER, 0, QX_NOT_HANDLED, 0},
      {1, QXF_VK_SPACE, 1, QX_NOT_HANDLED, 0},               {2, QXF_VK_ENTER, 1, QX_HANDLED, QXF_CONTROL_CHECKBOX},
      {2, QXF_VK_ENTER, 0, QX_NOT_HANDLED, 0},               {2, QXF_VK_LEFT, 1, QX_NOT_HANDLED, 0},
      {3, QXF_VK_ENTER, 0, QX_NOT_HANDLED, 0},               {4, QXF_VK_RIGHT, 1, QX_HANDLED, QXF_CONTROL_SLIDER},
      {4, QXF_VK_LEFT, 0, QX_NOT_HANDLED, 0},                {4, QXF_VK_UP, 1, QX_NOT_HANDLED, 0},
  };
  for (const Case& c : cases) {
    form->commands.clear();
    EXPECT_EQ(form->getGadget(c.id)->handleKey(c.key, c.navigation), c.answer) << c.id << " key " << c.key;
    // Must stop the test on a wrong count, since the first command is read right after.
    ASSERT_EQ(form->commands.size(), c.code ? 1u : 0u) << c.id << " key " << c.key;
    if (c.code) {
      EXPECT_EQ(form->commands[0].code, c.code);
      EXPECT_EQ(form->commands[0].gadgetId, c.id);
    }
  }
  EXPECT_EQ(form->getGadget(3)->handleKey(QXF_VK_ENTER, 1), QX_HANDLED);
  // Exactly one also shows that the table's Enter without the flag opened nothing.
  EXPECT_EQ(opened(), 1u);
}

TEST_F(GadgetInputTest, SingleBoxToggles) {
  CQXFGadget* box = form->getGadget(2);
  // The box starts unchecked and each tap flips it, so the order of the expected values matters.
  // The command carries the new state, not the one before the tap.
  for (u8 expected : {1, 0, 1}) {
    form->commands.clear();
    run(2, {{QX_PEN_DOWN, 1, 1}, {QX_PEN_UP, 1, 1}});
    ASSERT_EQ(form->commands.size(), 1u);
    EXPECT_EQ(form->commands[0].checkboxGroup, QX_NONE);
    EXPECT_EQ(form->commands[0].checkboxState, expected);
    EXPECT_EQ(box->getValue(), expected);
  }
}

TEST_F(GadgetInputTest, SliderKeysStepAndClamp) {
  CQXFGadget* slider = form->getGadget(4);
  // With a step of 25, 90 would become 115 and is held at 100. Going left from 10 would pass below
  // zero, which the unsigned value cannot hold, so it must stop at 0 and not wrap.
  struct Case {
    u32 start;
    u16 key;
    u32 value;
  } cases[] = {{90, QXF_VK_RIGHT, 100}, {100, QXF_VK_RIGHT, 100}, {10, QXF_VK_LEFT, 0}, {0, QXF_VK_LEFT, 0},
               {50, QXF_VK_LEFT, 25}};
  for (const Case& c : cases) {
    slider->setValue(c.start);
    // Cleared after setValue, so that the count below belongs to the key alone.
    form->commands.clear();
    slider->handleKey(c.key, 1);
    EXPECT_EQ(slider->getValue(), c.value) << c.start;
    ASSERT_EQ(form->commands.size(), 1u) << "sent even at the end of the range";
    EXPECT_EQ(form->commands[0].sliderValue, c.value);
  }
}

TEST_F(GadgetInputTest, SliderPenSetsTheValueWhereItLands) {
  // The rectangle is 110 wide: the 100-pixel track starts 5 pixels in.
  CQXFGadget* slider = form->getGadget(4);
  // An offset of 42 less the 5 pixels before the track gives 37. Offset 2 lies before the track
  // and gives 0; 109 gives 104, held at 100. Offset 111 is past the 110-pixel width and is
  // refused, as is an action the slider does not take, even inside. The rows run in order: the
  // refused ones expect the 100 left by the pen-up.
  struct Case {
    u32 action;
    i16 dx;
    i32 answer;
    u32 value;
  } cases[] = {{QX_PEN_DOWN, 42, QX_HANDLED, 37}, {QX_PEN_MOVE, 2, QX_HANDLED, 0}, {QX_PEN_UP, 109, QX_HANDLED, 100},
               {QX_PEN_MOVE, 111, QX_NOT_HANDLED, 100}, {QX_PEN_MOVE_RIGHT, 42, QX_NOT_HANDLED, 100}};
  for (const Case& c : cases) {
    form->commands.clear();
    EXPECT_EQ(run(4, {{c.action, c.dx, 3}})[0], c.answer) << c.dx;
    EXPECT_EQ(slider->getValue(), c.value) << c.dx;
    EXPECT_EQ(form->commands.size(), c.answer == QX_HANDLED ? 1u : 0u) << c.dx;
  }
}

TEST_F(GadgetInputTest, SliderStepOfZeroStillSends) {
  // The last number of the slider's description is its step; with 0 the key is still handled and
  // sends one command, though the value stays at 40.
  CommandForm* other = stand.push({Record(1, 2, WriteSliderbarBody({kTrack, 255, QX_NONE, 255, kThumb, 0}))}, 0, 501);
  ASSERT_NE(other, nullptr);
  other->getGadget(1)->setValue(40);
  EXPECT_EQ(other->getGadget(1)->handleKey(QXF_VK_RIGHT, 1), QX_HANDLED);
  EXPECT_EQ(other->getGadget(1)->getValue(), 40u);
  EXPECT_EQ(other->commands.size(), 1u);
}

TEST_F(GadgetInputTest, RadioGroups) {
  std::vector<FormGadgetDesc> records;
  for (u16 id = 1; id <= 3; ++id) {
    CheckboxRecordDesc box = CaptionedCheckbox();
    // Sharing group 7 is what ties the three boxes together; the fourth keeps the default and
    // stays independent.
    box.group = 7;
    records.push_back(Record(id, 4, WriteCheckboxBody(box), 10, static_cast<u16>(20 * id)));
  }
  CQXFGadget* alone = nullptr;
  records.push_back(Record(4, 4, WriteCheckboxBody(CaptionedCheckbox()), 10, 100));
  CommandForm* group = stand.push(records, 0, 502);
  ASSERT_NE(group, nullptr);
  alone = group->getGadget(4);
  // Checked beforehand, so that a tap in the group wrongly clearing it would show at the end.
  alone->setValue(1);
  group->setRadioGroup(7, 1);
  const auto states = [group] {
    return std::vector<u32>{group->getGadgetValue(1), group->getGadgetValue(2), group->getGadgetValue(3)};
  };
  // Tapping 3 a second time leaves it checked, where a box without a group would toggle off. Each
  // tap sends a single command with state 1, so the box that loses its mark sends none of its own.
  struct Step {
    u16 tap;
    std::vector<u32> states;
  } steps[] = {{1, {1, 0, 0}}, {3, {0, 0, 1}}, {3, {0, 0, 1}}, {2, {0, 1, 0}}};
  for (const Step& s : steps) {
    group->commands.clear();
    CQXFGadget* g = group->getGadget(s.tap);
    g->handlePen(QX_PEN_DOWN, g->rect().x, g->rect().y);
    g->handlePen(QX_PEN_UP, g->rect().x, g->rect().y);
    EXPECT_EQ(states(), s.states) << "tap " << s.tap;
    ASSERT_EQ(group->commands.size(), 1u);
    EXPECT_EQ(group->commands[0].checkboxGroup, 7);
    EXPECT_EQ(group->commands[0].checkboxState, 1);
  }
  EXPECT_EQ(alone->getValue(), 1u) << "a box outside the group is left alone";
}

TEST_F(GadgetInputTest, PlainTextLinkTakesNoFocus) {
  LinkRecordDesc plain;
  plain.altText = kStrAB;
  // Gives the form one gadget that can take the focus. The link comes first, so the focus landing
  // on 2 shows that it was passed over.
  ButtonRecordDesc button;
  button.normal = {kLeft, kMiddle, kRight, 255};
  CommandForm* other = stand.push({Record(1, 8, WriteLinkBody(plain)), Record(2, 1, WriteButtonBody(button), 10, 50)},
                                  0, 503);
  ASSERT_NE(other, nullptr);
  auto* link = stand.gadget<CQXFGadgetURL>(other, 1);
  EXPECT_FALSE(link->canFocus());
  EXPECT_FALSE(link->focusable());
  EXPECT_EQ(other->gadgetHandler->focusedId(), 2);
  // Pen and key go straight to the link, past the focus rules, to show that without an address it
  // opens nothing even when they arrive.
  link->handlePen(QX_PEN_DOWN, link->rect().x, link->rect().y);
  link->handlePen(QX_PEN_UP, link->rect().x, link->rect().y);
  link->handleKey(QXF_VK_ENTER, 1);
  EXPECT_EQ(opened(), 0u);
}

}  // namespace
