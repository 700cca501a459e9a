// Saved state of the gadget kinds: round trips, damaged records and the values a restore corrects.
#include <gtest/gtest.h>

#include "base/qx_bytes.h"
#include "framework/qxf_gadget_button.h"
#include "framework/qxf_gadget_checkbox.h"
#include "framework/qxf_gadget_graphic.h"
#include "framework/qxf_gadget_label.h"
#include "framework/qxf_gadget_sliderbar.h"
#include "framework/qxf_gadget_timer.h"
#include "framework/qxf_gadget_url.h"
#include "framework/qxf_state_stream.h"
#include "host/headless/headless_hooks.h"
#include "qxf_gadget_stand.h"

using namespace qxf_gadgets;

namespace {

// The first pass runs over a default stream that only counts, so its position gives the size of
// the record. The second pass writes into a buffer of exactly that size. Both passes must agree: a
// gadget that counts more than it writes would leave zero bytes at the end.
std::vector<u8> Save(CQXFObject& gadget) {
  CQXFStateStream count;
  EXPECT_EQ(gadget.serialise(count), 0);
  std::vector<u8> bytes(count.position);
  CQXFStateStream write;
  write.mode = QXF_STREAM_WRITE_MEMORY;
  write.data = bytes.data();
  write.size = static_cast<u16>(bytes.size());
  EXPECT_EQ(gadget.serialise(write), 0);
  EXPECT_EQ(write.position, bytes.size());
  return bytes;
}

// Takes the bytes by value because the stream wants a pointer to bytes that are not const. The
// gadget's status goes back unchecked, so the same helper serves records that must fail.
i32 Restore(CQXFObject& gadget, std::vector<u8> bytes) {
  CQXFStateStream read;
  read.mode = QXF_STREAM_READ_MEMORY;
  read.data = bytes.data();
  read.size = static_cast<u16>(bytes.size());
  return gadget.serialise(read);
}

// A gadget without text gives a marker instead of an empty string, so a comparison can tell null
// from a text that is empty.
QXString Text(CQXFGadget* gadget) { return gadget->getText() ? QXString(gadget->getText()) : QXString(u"(none)"); }

// Both forms are built from the same records under different form ids, so saved and fresh start
// out equal. The records are kept because tests walk their ids, which are also the ids for
// getGadget.
struct GadgetStateTest : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(stand.startAll(), 0);
    LinkRecordDesc link;
    link.address = kStrAddress;
    link.altText = kStrAB;
    records = {Record(1, 1, WriteButtonBody(CaptionedButton()), 10, 10),
               Record(2, 3, WriteLabelBody({kStrAB, QX_NONE, QX_NONE, kFont}), 10, 30),
               Record(3, 4, WriteCheckboxBody(CaptionedCheckbox()), 10, 50),
               Record(4, 7, WriteGraphicBody({kPicture, 255, QX_NONE, QX_NONE}), 10, 70),
               Record(5, 2, WriteSliderbarBody({kTrack, 255, QX_NONE, 255, kThumb, 25}), 10, 90),
               Record(6, 10, WriteTimerBody({QX_NONE, QX_NONE, kFont, 30, 0, kStrMarker, kStrTemplate}), 10, 110),
               Record(7, 8, WriteLinkBody(link), 10, 130)};
    saved = stand.push(records, 0, 600);
    fresh = stand.push(records, 0, 601);
    ASSERT_TRUE(saved && fresh);
    ASSERT_EQ(saved->gadgetCount(), records.size());
  }
  std::vector<FormGadgetDesc> records;
  GadgetStand stand;
  CommandForm* saved = nullptr;
  CommandForm* fresh = nullptr;
};

// Each gadget is first moved away from what its record gave it, since a restore that did nothing
// would otherwise pass the comparisons.
TEST_F(GadgetStateTest, EveryKindRoundTrips) {
  saved->getGadget(1)->setText(u"BA");
  saved->getGadget(2)->setText(u"AB AB");
  saved->getGadget(3)->setValue(1);
  saved->getGadget(3)->setText(u"B");
  saved->getGadget(4)->setValue(kBoxOn);
  saved->getGadget(5)->setValue(60);
  auto* timer = stand.gadget<CQXFGadgetTimer>(saved, 6);
  timer->setValue(1234);
  auto* link = stand.gadget<CQXFGadgetURL>(saved, 7);
  link->setAddress(u"other.net");
  link->setLabel(u"AB");
  saved->getGadget(4)->setVisible(false);

  for (const FormGadgetDesc& r : records) {
    ASSERT_EQ(Restore(*fresh->getGadget(r.id), Save(*saved->getGadget(r.id))), 0) << "gadget " << r.id;
    // The timer's text shown is rebuilt from the count; the saved one has not ticked since.
    if (r.id != 6) {
      EXPECT_EQ(Text(fresh->getGadget(r.id)), Text(saved->getGadget(r.id))) << "gadget " << r.id;
    }
    EXPECT_EQ(fresh->getGadget(r.id)->getValue(), saved->getGadget(r.id)->getValue()) << "gadget " << r.id;
    EXPECT_EQ(fresh->getGadget(r.id)->visible(), saved->getGadget(r.id)->visible()) << "gadget " << r.id;
  }
  EXPECT_EQ(fresh->getGadget(3)->getValue(), 1u);
  EXPECT_EQ(stand.gadget<CQXFGadgetLabel>(fresh, 2)->lines().lineCount(),
            stand.gadget<CQXFGadgetLabel>(saved, 2)->lines().lineCount());
  auto* restoredTimer = stand.gadget<CQXFGadgetTimer>(fresh, 6);
  EXPECT_EQ(restoredTimer->current(), 1234);
  EXPECT_TRUE(restoredTimer->running());
  // The count is in hundredths of a second: 1234 shows as 1234 / 100 = 12, between the A and the B
  // of the template.
  EXPECT_EQ(Text(restoredTimer), QXString(u"A 12 B")) << "the saved count is shown at once";
  auto* restoredLink = stand.gadget<CQXFGadgetURL>(fresh, 7);
  EXPECT_EQ(*restoredLink->shownText(), QXString(u"AB"));
  restoredLink->handleKey(QXF_VK_ENTER, 1);
  ASSERT_EQ(HostHeadlessBrowserAddresses().size(), 1u);
  EXPECT_EQ(HostHeadlessBrowserAddresses()[0], QXString(u"http://other.net"));
  EXPECT_FALSE(fresh->getGadget(4)->visible());
}

TEST_F(GadgetStateTest, TagsMakeTheirKinds) {
  TagFactoryList& tags = stand.app->getTagRegistry();
  // The null pointer passed as kind only carries the type to test for. A tag that makes nothing
  // yields a null cast, and the && then keeps getName from being called on a null object.
  const auto made = [&tags](const char* tag, auto* kind) {
    std::unique_ptr<CQXFObject> object(tags.createFromTag(tag));
    using Kind = std::remove_pointer_t<decltype(kind)>;
    return dynamic_cast<Kind*>(object.get()) != nullptr && std::string(object->getName()) == tag;
  };
  EXPECT_TRUE(made("gdtButton", static_cast<CQXFGadgetButton*>(nullptr)));
  EXPECT_TRUE(made("gdtChkBox", static_cast<CQXFGadgetCheckbox*>(nullptr)));
  EXPECT_TRUE(made("gdtGrphc", static_cast<CQXFGadgetGraphic*>(nullptr)));
  EXPECT_TRUE(made("gdtLbl", static_cast<CQXFGadgetLabel*>(nullptr)));
  EXPECT_TRUE(made("gdtSdrbr", static_cast<CQXFGadgetSliderbar*>(nullptr)));
  EXPECT_TRUE(made("gdtTmr", static_cast<CQXFGadgetTimer*>(nullptr)));
  EXPECT_TRUE(made("gdtURL", static_cast<CQXFGadgetURL*>(nullptr)));
}

TEST_F(GadgetStateTest, TheGadgetHandlerRestoresEveryKindByTag) {
  saved->getGadget(5)->setValue(70);
  saved->gadgetHandler->setFocus(3);
  ASSERT_EQ(Restore(*fresh->gadgetHandler, Save(*saved->gadgetHandler)), 0);
  EXPECT_EQ(fresh->getGadget(5)->getValue(), 70u);
  EXPECT_EQ(fresh->gadgetHandler->focusedId(), 3);
}

TEST_F(GadgetStateTest, CutRecordsFailWithoutOverrun) {
  for (const FormGadgetDesc& r : records) {
    const std::vector<u8> whole = Save(*saved->getGadget(r.id));
    // Every length short of the whole record is tried, from 0 up. The cut is a copy of just that
    // many bytes, so the rest of the record is not there to be read by mistake. The same fresh
    // gadget takes all the cuts, so a failed restore must leave it fit for the next one.
    for (size_t size = 0; size < whole.size(); ++size) {
      const std::vector<u8> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
      EXPECT_EQ(Restore(*fresh->getGadget(r.id), cut), QX_ERR_STREAM) << "gadget " << r.id << ", " << size << " bytes";
    }
  }
}

TEST_F(GadgetStateTest, StoredTextsAreTerminatedAndAnEmptyOneKeepsTheResourceText) {
  // Button: fixed width, caption length 0: the caption from the record stays.
  QXByteWriter none;
  none.u16be(QX_NONE);
  none.u16be(0);
  none.u8v(1);
  ASSERT_EQ(Restore(*fresh->getGadget(1), none.bytes()), 0);
  EXPECT_EQ(Text(fresh->getGadget(1)), QXString(u"AB"));

  // A label text of the length of the current one, without a terminator: read apart, cut at the end.
  QXByteWriter unterminated;
  // The stored length counts the terminator: AB takes 3, like the text the label has now. Here the
  // third place holds a B, and the restore puts the end there, so BAB becomes BA.
  unterminated.u16be(3);
  for (QXChar c : QXString(u"BAB")) unterminated.u16be(c);
  unterminated.u8v(1);
  ASSERT_EQ(Restore(*fresh->getGadget(2), unterminated.bytes()), 0);
  EXPECT_EQ(Text(fresh->getGadget(2)), QXString(u"BA"));
}

TEST_F(GadgetStateTest, RestoredSliderValuesAreClamped) {
  // -5 is stored as 0xFFFFFFFB and has to be read back as a signed number: taken as unsigned it
  // would clamp to 100, not 0. 42 shows that a value inside the range passes unchanged.
  for (auto [stored, value] : {std::pair<i32, u32>{250, 100}, {-5, 0}, {42, 42}}) {
    QXByteWriter w;
    w.u32be(static_cast<u32>(stored));
    w.u8v(1);
    ASSERT_EQ(Restore(*fresh->getGadget(5), w.bytes()), 0);
    EXPECT_EQ(fresh->getGadget(5)->getValue(), value) << stored;
  }
}

TEST_F(GadgetStateTest, RestoredStoppedTimerShowsItsSavedCount) {
  QXByteWriter w;
  w.u32be(1200);  // current
  w.u32be(0);     // target
  w.u8v(0);       // stopped
  w.u16be(0);     // the template and placeholder of the record stay
  w.u16be(0);
  w.u8v(1);
  auto* timer = stand.gadget<CQXFGadgetTimer>(fresh, 6);
  // The record starts at 30 seconds, so the 12 seen below can only come from the stored 1200
  // hundredths.
  EXPECT_EQ(Text(timer), QXString(u"A 30 B"));
  ASSERT_EQ(Restore(*timer, w.bytes()), 0);
  EXPECT_FALSE(timer->running());
  EXPECT_EQ(Text(timer), QXString(u"A 12 B"));
}

}  // namespace
