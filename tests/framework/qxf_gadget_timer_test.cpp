/*
 * Checks a countdown gadget by moving the virtual clock by hand, one frame at a time. The count
 * runs in hundredths of a second and the text shows whole seconds, rounded down. Running down to
 * zero sends the form one command, a frame later and only while the form is active. The fixture's
 * push must come before frame, as it makes the timer that frame ticks.
 */
#include <gtest/gtest.h>

#include "framework/qxf_form_handler.h"
#include "framework/qxf_gadget_timer.h"
#include "framework/qxf_ui_metrics.h"
#include "host/host_time.h"
#include "qxf_gadget_stand.h"

using namespace qxf_gadgets;

namespace {

struct GadgetTimerTest : ::testing::Test {
  void SetUp() override { ASSERT_EQ(stand.startAll(), 0); }
  CQXFGadgetTimer* push(u32 seconds, u16 pattern = QX_NONE, u16 placeholder = QX_NONE) {
    form = stand.push({Record(1, 10, WriteTimerBody({QX_NONE, QX_NONE, kFont, seconds, 0, placeholder, pattern}))});
    stand.app->getClock()->update();
    return stand.gadget<CQXFGadgetTimer>(form, 1);
  }
  // One frame that took the given hundredths of a second.
  void frame(CQXFGadgetTimer* timer, u32 hundredths) {
    // The virtual clock runs in milliseconds, hence the 10. It must be moved and updated before
    // tick, or the timer would see no time pass.
    HostAdvanceVirtualClock(hundredths * 10);
    stand.app->getClock()->update();
    timer->tick();
  }
  static QXString Text(CQXFGadget* g) { return g->getText() ? QXString(g->getText()) : QXString(); }

  GadgetStand stand;
  CommandForm* form = nullptr;
};

TEST_F(GadgetTimerTest, CountsDownAndNotifiesOneFrameAfterZero) {
  CQXFGadgetTimer* timer = push(30);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(Text(timer), u"30");
  EXPECT_EQ(timer->getValue(), 0u);
  frame(timer, 10);
  // A tenth of a second takes 3000 to 2990, which already shows as 29.
  EXPECT_EQ(Text(timer), u"29");
  frame(timer, 5000);  // more than is left: stops exactly at 0
  EXPECT_EQ(timer->current(), 0);
  EXPECT_EQ(Text(timer), u"0");
  EXPECT_TRUE(form->commands.empty());
  frame(timer, 10);
  ASSERT_EQ(form->commands.size(), 1u);
  EXPECT_EQ(form->commands[0].code, QXF_CONTROL_TIMER);
  EXPECT_EQ(form->commands[0].gadgetId, 1);
  frame(timer, 10);
  EXPECT_EQ(form->commands.size(), 1u);
}

TEST_F(GadgetTimerTest, SettingZeroStopsWithoutNotice) {
  CQXFGadgetTimer* timer = push(30);
  frame(timer, 250);
  timer->setValue(0);
  EXPECT_FALSE(timer->running());
  frame(timer, 10);
  frame(timer, 10);
  EXPECT_TRUE(form->commands.empty());
  EXPECT_EQ(Text(timer), u"27") << "the text keeps its last number";
}

TEST_F(GadgetTimerTest, TemplatesAroundTheNumber) {
  CQXFGadgetTimer* timer = push(12, kStrTemplate);
  EXPECT_EQ(Text(timer), u"A 12 B");
  // The replacement changes the template and not just the text on show, so the B is still there
  // when the next number is written.
  timer->replaceInText(u"A", u"B");
  frame(timer, 100);
  EXPECT_EQ(Text(timer), u"B 11 B");

  CQXFGadgetTimer* plain = push(12, kStrAB);
  EXPECT_EQ(Text(plain), u"AB") << "a template without the placeholder is shown unchanged";
}

TEST_F(GadgetTimerTest, NoticeWaitsWhileTheFormIsCovered) {
  CQXFGadgetTimer* timer = push(1);
  CommandForm* below = form;
  frame(timer, 100);
  ASSERT_EQ(timer->current(), 0);
  auto* cover = new CommandForm;
  stand.putForm(700, FormDesc{});
  ASSERT_EQ(stand.formApp().forms().pushForm(700, cover, 0), 0);
  ASSERT_FALSE(below->isActive());
  frame(timer, 10);
  frame(timer, 10);
  // The notice is held back, not lost: it goes out on the first tick after the form is active
  // again.
  EXPECT_TRUE(below->commands.empty());
  stand.formApp().forms().closeForm(700);
  stand.formApp().forms().update();
  ASSERT_TRUE(below->isActive());
  frame(timer, 10);
  EXPECT_EQ(below->commands.size(), 1u);
}

TEST_F(GadgetTimerTest, LargeStartValuesStopAtTheLargestCount) {
  // Seconds times 100 would overflow here, so the count stops at 2147483647 hundredths, shown as
  // 21474836. setValue takes hundredths and keeps the same limit.
  CQXFGadgetTimer* timer = push(0xFFFFFFFFu);
  EXPECT_EQ(timer->current(), 0x7FFFFFFF);
  EXPECT_EQ(Text(timer), u"21474836");
  timer->setValue(0xFFFFFFFFu);
  EXPECT_EQ(timer->current(), 0x7FFFFFFF);
}

}  // namespace
