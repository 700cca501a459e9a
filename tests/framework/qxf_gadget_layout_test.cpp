// Sizes and places of the gadget kinds built from their records, what they draw (each field of a record
// read back from what it changes), and records whose pieces have no size.
#include <gtest/gtest.h>

#include "framework/qxf_gadget_button.h"
#include "framework/qxf_gadget_checkbox.h"
#include "framework/qxf_gadget_graphic.h"
#include "framework/qxf_gadget_label.h"
#include "framework/qxf_gadget_list.h"
#include "framework/qxf_gadget_sliderbar.h"
#include "framework/qxf_gadget_timer.h"
#include "framework/qxf_gadget_url.h"
#include "qxf_gadget_stand.h"
#include "tools/lib/form_list_bodies.h"

using namespace qxf_gadgets;

namespace {

struct GadgetLayoutTest : ::testing::Test {
  void SetUp() override { ASSERT_EQ(stand.startAll(), 0); }
  i16 textWidth(const QXChar* text) { return stand.app->getFonts()->textWidth(text, kFont); }
  // Pushes a form with just this record. The checks are non-fatal because fatal ones can't be used
  // in a function that returns a value. A missing gadget marks the test failed and gives back a
  // rectangle of zeros.
  QXRect rectOf(const FormGadgetDesc& record, u16 padding = 0) {
    CommandForm* form = stand.push({record}, padding);
    EXPECT_NE(form, nullptr);
    QXRect rect{};
    if (form && form->getGadget(record.id)) form->getGadget(record.id)->getRect(&rect);
    else ADD_FAILURE() << "no gadget";
    return rect;
  }
  GadgetStand stand;
};

ButtonRecordDesc Button(u16 caption, u16 middle = kMiddle) {
  ButtonRecordDesc b;
  b.caption = caption;
  b.normal = {kLeft, middle, kRight, 255};
  b.font = kFont;
  return b;
}

// The left cap is 4 wide, the middle 16 and the right cap 5. A width is the caps plus as many
// whole middles as the caption needs: 4 + 16 + 5 = 25 for the short one. Padding counts on both
// sides, so 3 gives 25 + 6 = 31 by 10 + 6 = 16. The record's x is the anchor of the alignment:
// centred starts at 40 - 25 / 2 = 28, right at 40 - 25 = 15.
TEST_F(GadgetLayoutTest, ButtonSizes) {
  const i16 ab = textWidth(u"AB");
  const i16 longText = textWidth(u"AB AB AB AB AB");
  struct Case {
    const char* what;
    ButtonRecordDesc desc;
    u16 padding;
    u8 alignment;
    QXRect rect;
  } cases[] = {
      {"short caption: one middle", Button(kStrAB), 0, 0, {40, 20, 25, 10}},
      {"long caption: middles rounded up", Button(kStrLong), 0, 0,
       {40, 20, static_cast<i16>(9 + (longText + 15) / 16 * 16), 10}},
      {"no caption: the left cap alone", Button(kStrEmpty), 0, 0, {40, 20, 4, 10}},
      {"middle of no width: the caps", Button(kStrAB, kFlat), 0, 0, {40, 20, 9, 10}},
      {"no middle: the left cap", Button(kStrAB, QX_NONE), 0, 0, {40, 20, 4, 10}},
      {"padding", Button(kStrAB), 3, 0, {40, 20, 31, 16}},
      {"centred", Button(kStrAB), 0, 1, {28, 20, 25, 10}},
      {"right", Button(kStrAB), 0, 2, {15, 20, 25, 10}},
      {"no blobs: the caption", [] {
         ButtonRecordDesc b;
         b.caption = kStrAB;
         b.font = kFont;
         return b;
       }(), 0, 0, {40, 20, ab, 8}},
  };
  for (const Case& c : cases) {
    const QXRect r = rectOf(Record(1, 1, WriteButtonBody(c.desc), 40, 20, c.alignment), c.padding);
    EXPECT_EQ(r.x, c.rect.x) << c.what;
    EXPECT_EQ(r.y, c.rect.y) << c.what;
    EXPECT_EQ(r.width, c.rect.width) << c.what;
    EXPECT_EQ(r.height, c.rect.height) << c.what;
  }
  // A fixed width is a lower limit: 100 wins over the 25 pixels the caption asks for, 3 does not.
  ButtonRecordDesc wide = Button(kStrAB);
  wide.fixedWidth = 100;
  EXPECT_EQ(rectOf(Record(1, 1, WriteButtonBody(wide))).width, 100);
  wide.fixedWidth = 3;
  EXPECT_EQ(rectOf(Record(1, 1, WriteButtonBody(wide))).width, 25) << "a smaller fixed width has no effect";
}

// The caps leave 80 - 9 = 71 pixels, which is not a multiple of 16. Four middles laid from the
// left cap end at 4 + 64 = 68, so pixel 70 is green only if a fifth, partly hidden one is drawn.
// The right cap covers 75 to 79.
TEST_F(GadgetLayoutTest, ButtonDrawsItsSkinAndMiddles) {
  ButtonRecordDesc desc = Button(kStrAB);
  desc.fixedWidth = 80;
  desc.focused = {kFocusedLeft, kMiddle, kRight, 255};
  FormGadgetDesc record = Record(1, 1, WriteButtonBody(desc), 0, 0);
  CommandForm* form = stand.push({record});
  ASSERT_NE(form, nullptr);
  auto* button = stand.gadget<CQXFGadgetButton>(form, 1);
  ASSERT_TRUE(button && button->focused());
  stand.redraw();
  const QXRect screen = button->screenRect();
  EXPECT_EQ(FormStand::Pixel(screen.x, screen.y + 1), kGrey) << "focused skin";
  EXPECT_EQ(FormStand::Pixel(screen.x + 79, screen.y + 1), kBlue) << "right cap at the fixed width's end";
  EXPECT_EQ(FormStand::Pixel(screen.x + 70, screen.y + 1), kGreen) << "middles run up to the right cap";

  // The record has no pressed skin, so a press must keep the focused one and not drop back to the
  // normal left cap.
  ASSERT_EQ(button->handlePen(QX_PEN_DOWN, 2, 2), QX_HANDLED);
  stand.redraw();
  EXPECT_EQ(FormStand::Pixel(screen.x, screen.y + 1), kGrey) << "no pressed skin: the focused one";
}

// A check box draws the box of its value, the focused one while it has the focus: each of the four
// from its own field of the record.
TEST_F(GadgetLayoutTest, FocusedCheckboxDrawsTheFocusedBoxOfItsValue) {
  // The four boxes have four different colours: grey and white for off and on, yellow and blue for
  // the same two with the focus. Swapped fields therefore show as a wrong colour.
  CheckboxRecordDesc desc{QX_NONE, QX_NONE, kBoxOff, kBoxOn, 255, kPressedLeft, kPicture, 255, 0, QX_NONE, QX_NONE, kFont};
  CommandForm* form = stand.push({Record(1, 4, WriteCheckboxBody(desc), 0, 0)});
  ASSERT_NE(form, nullptr);
  auto* box = stand.gadget<CQXFGadgetCheckbox>(form, 1);
  ASSERT_TRUE(box && box->focused());
  const struct {
    bool focused;
    i32 value;
    u16 colour;
  } cases[] = {{true, 0, kYellow}, {true, 1, kBlue}, {true, 0, kYellow}, {false, 1, kWhite}, {false, 0, kGrey}};
  for (const auto& c : cases) {
    box->setFocus(c.focused);
    box->setValue(c.value);
    stand.redraw();
    const QXRect screen = box->screenRect();
    EXPECT_EQ(FormStand::Pixel(screen.x + 1, screen.y + 1), c.colour) << "focused " << c.focused << ", value " << c.value;
  }
}

// The skin's alpha and the drawing alpha are added and 255 is taken off, here 100 + 128 - 255 =
// -27. Kept in an unsigned byte that would be 229, nearly opaque, so it has to be held at
// invisible.
TEST_F(GadgetLayoutTest, FadedSkinsVanish) {
  ButtonRecordDesc desc = Button(kStrEmpty);
  desc.normal.alpha = 100;
  CommandForm* form = stand.push({Record(1, 1, WriteButtonBody(desc), 0, 0)});
  ASSERT_NE(form, nullptr);
  stand.graphics().fillArea(0, 0, 240, 240, 0, 255, 0);
  stand.graphics().invalidateAll();
  const QXRect screen = form->getGadget(1)->screenRect();
  form->getGadget(1)->draw(screen, 128);
  stand.graphics().flush();
  // 100 + 128 - 255 is below 0: nothing shows over the black.
  EXPECT_EQ(FormStand::Pixel(screen.x + 1, screen.y + 1), 0);
}

// A frame that redraws one cell at the corner of a gadget with a blended skin, against a whole redraw:
// the gadget draws whenever a cell of it is dirty, and a skin or a caption drawn again over the clean
// cells would blend there twice. The button has the focus, so its opaque focus fill lies under them:
// that too must keep to the redrawn cells.
TEST(GadgetSkins, ABlendedSkinGoesOnlyIntoTheCellsRedrawn) {
  // An alpha of 128 makes a second drawing visible: a channel of 255 over black comes to about 128
  // once and about 192 twice. An opaque skin drawn twice would leave no trace.
  ButtonRecordDesc button = Button(kStrAB);
  button.normal.alpha = 128;
  button.fixedWidth = 100;
  FormTextEntryBody entry;
  entry.maxLength = 10;
  entry.fieldWidth = 100;
  entry.normal = {kLeft, kMiddle, kRight, 128};
  entry.text = kStrAB;
  entry.font = kFont;
  const struct {
    const char* kind;
    FormGadgetDesc record;
  } cases[] = {{"button", Record(1, 1, WriteButtonBody(button), 30, 30)},
               {"text entry", Record(1, 5, WriteTextEntryBody(entry), 30, 30)}};
  for (const auto& c : cases) {
    // A stand for each kind keeps the first gadget's pixels out of the second's frames.
    GadgetStand stand;
    ASSERT_EQ(stand.startAll(), 0);
    CommandForm* form = stand.push({c.record});
    ASSERT_NE(form, nullptr);
    stand.redraw();
    const QXRect screen = form->getGadget(1)->screenRect();
    // The whole redraw above has to come first, as this frame repaints only the corner. One pixel
    // is enough to mark its cell, and the answer counts the pixels that differ.
    EXPECT_EQ(stand.pixelsUnlikeAWholeRedrawAfterRedrawing(QXRect{screen.x, screen.y, 1, 1}), 0u) << c.kind;
  }
}

// The room depends on anchor and alignment. Across 240 pixels a centred label gets twice the
// distance to the nearer edge, 2 * 30 = 60 or 2 * (240 - 200) = 80. A left one gets what lies to
// its right, 240 - 200 = 40, and a right one what lies to its left, 50. A width in the record
// overrides this.
TEST_F(GadgetLayoutTest, LabelWrapsAtTheRoomItIsGiven) {
  stand.source().put(QXFourCC("qSTR"), 20, QXResStringResource("AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB"));
  struct Case {
    const char* what;
    u16 x;
    u8 alignment;
    u16 width, height;
    i16 wrap;
  } cases[] = {
      {"centred near the left edge: twice the distance", 30, 1, QX_NONE, QX_NONE, 60},
      {"centred near the right edge", 200, 1, QX_NONE, QX_NONE, 80},
      {"left: to the right edge", 200, 0, QX_NONE, QX_NONE, 40},
      {"right: to the left edge", 50, 2, QX_NONE, QX_NONE, 50},
      {"given width", 10, 0, 30, QX_NONE, 30},
      {"given height cuts the text", 10, 0, 30, 12, 30},
  };
  for (const Case& c : cases) {
    LabelRecordDesc desc{20, c.width, c.height, kFont};
    CommandForm* form = stand.push({Record(1, 3, WriteLabelBody(desc), c.x, 20, c.alignment)});
    ASSERT_NE(form, nullptr) << c.what;
    auto* label = stand.gadget<CQXFGadgetLabel>(form, 1);
    ASSERT_NE(label, nullptr) << c.what;
    QXRect size{};
    i32 longest = 0, lines = 0;
    // The expected size comes from the font's own wrapping, so the test checks which width the
    // label chose and not how wide the letters are.
    stand.app->getFonts()->measureWrapped(label->getText(), kFont, c.wrap, &size, &longest, &lines);
    EXPECT_EQ(static_cast<i32>(label->lines().lineCount()), lines) << c.what;
    EXPECT_EQ(label->rect().width, size.width) << c.what;
    // A given height replaces the measured one in the rectangle, and the text height is the
    // smaller of the two. The line count is not cut: lines that don't fit are still counted.
    const i16 height = c.height == QX_NONE ? size.height : static_cast<i16>(c.height);
    EXPECT_EQ(label->rect().height, height) << c.what;
    EXPECT_EQ(label->textHeight(), std::min(size.height, height)) << c.what;
  }
}

TEST_F(GadgetLayoutTest, LabelDrawsTheLinesItMeasured) {
  // Centred: the rectangle is the widest line wide, narrower than the wrapping width; each measured
  // line is drawn whole inside it.
  LabelRecordDesc desc{kStrLong, 40, QX_NONE, kFont};
  CommandForm* form = stand.push({Record(1, 3, WriteLabelBody(desc), 0, 0, 0)});
  ASSERT_NE(form, nullptr);
  auto* label = stand.gadget<CQXFGadgetLabel>(form, 1);
  ASSERT_EQ(label->lines().lineCount(), 3u);
  EXPECT_EQ(label->rect().height, 24);
  stand.graphics().fillArea(0, 0, 240, 240, 0, 255, 0);
  stand.redraw();
  const QXRect screen = label->screenRect();
  // One probe for each line, at rows 1, 9 and 17. Row 25 lies below the third line, which ends at
  // 24, and must still show the black fill.
  for (int line = 0; line < 3; ++line) {
    EXPECT_NE(FormStand::Pixel(screen.x + 1, screen.y + 8 * line + 1), 0) << line;
  }
  EXPECT_EQ(FormStand::Pixel(screen.x + 1, screen.y + 25), 0);
}

// With a content height of QX_NONE the form has no height of its own to limit the label, and takes
// one from its gadgets instead. The label starts at y = 20, so the content is 20 plus the label's
// height.
TEST_F(GadgetLayoutTest, LabelInAFormOfAutomaticHeightIsLimitedByTheScreen) {
  FormDesc desc;
  desc.contentWidth = 240;
  desc.contentHeight = QX_NONE;
  desc.gadgets = {Record(1, 3, WriteLabelBody({kStrLong, 30, QX_NONE, kFont}), 0, 20)};
  stand.putForm(kFormId, desc);
  auto* form = new CommandForm;
  ASSERT_EQ(stand.formApp().forms().pushForm(kFormId, form, 0), 0);
  auto* label = stand.gadget<CQXFGadgetLabel>(form, 1);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->rect().height, 8 * static_cast<i16>(label->lines().lineCount()));
  EXPECT_GT(label->lines().lineCount(), 1u);
  EXPECT_EQ(form->contentRect().height, 20 + label->rect().height);
}

TEST_F(GadgetLayoutTest, LabelWithoutTextHasNoHeight) {
  // Each of these must give a height of 0, not one empty line. The braces make all three u16,
  // since the loop's list needs a single type.
  for (u16 text : {u16{kStrEmpty}, u16{77}, u16{QX_NONE}}) {
    EXPECT_EQ(rectOf(Record(1, 3, WriteLabelBody({text, QX_NONE, QX_NONE, kFont}))).height, 0) << text;
  }
}

// The box is 8 by 8. Without a caption, a padding of 2 gives 8 + 4 = 12 each way. With one, the
// width is the box, the gap of 3 and the text. In the last case the text may be 12 high, more than
// the box, so it sets the height.
TEST_F(GadgetLayoutTest, CheckboxSizes) {
  const i16 ab = textWidth(u"AB");
  struct Case {
    const char* what;
    CheckboxRecordDesc desc;
    u16 x, padding;
    u8 alignment;
    i16 width, height;
  } cases[] = {
      {"no caption", {QX_NONE, QX_NONE, kBoxOff, kBoxOn}, 40, 2, 0, 12, 12},
      {"caption with gap", {kStrAB, QX_NONE, kBoxOff, kBoxOn, 255, QX_NONE, QX_NONE, 255, 3, QX_NONE, QX_NONE, kFont}, 40, 0, 0,
       static_cast<i16>(8 + 3 + ab), 8},
      {"given text height cuts", {kStrLong, QX_NONE, kBoxOff, kBoxOn, 255, QX_NONE, QX_NONE, 255, 0, 30, 12, kFont}, 40,
       0, 0, 0, 12},
  };
  for (const Case& c : cases) {
    const QXRect r = rectOf(Record(1, 4, WriteCheckboxBody(c.desc), c.x, 20, c.alignment), c.padding);
    // A width of 0 in the table means it is not checked, because it depends on where the caption's
    // lines break.
    if (c.width) {
      EXPECT_EQ(r.width, c.width) << c.what;
    }
    EXPECT_EQ(r.height, c.height) << c.what;
  }
  // Centred at x = 40 with an automatic width: the caption wraps at 40 - box - gap.
  CheckboxRecordDesc centred{kStrLong, QX_NONE, kBoxOff, kBoxOn, 255, QX_NONE, QX_NONE, 255, 2, QX_NONE, QX_NONE,
                             kFont};
  // The box and the gap come off the room before the caption wraps: 40 - 8 - 2 = 30. A centred
  // label at the same place would get 2 * 40 = 80.
  CommandForm* form = stand.push({Record(1, 4, WriteCheckboxBody(centred), 40, 20, 1)});
  auto* box = stand.gadget<CQXFGadgetCheckbox>(form, 1);
  ASSERT_NE(box, nullptr);
  i32 lines = 0;
  stand.app->getFonts()->measureWrapped(box->getText(), kFont, 40 - 8 - 2, nullptr, nullptr, &lines);
  EXPECT_EQ(static_cast<i32>(box->lines().lineCount()), lines);
}

// The picture is 20 by 10 in a frame of 30 by 30, so it starts at (30 - 20) / 2 = 5 across and (30
// - 10) / 2 = 10 down. The probes beside and above that corner must stay black.
TEST_F(GadgetLayoutTest, GraphicCentresItsBlob) {
  CommandForm* form = stand.push({Record(1, 7, WriteGraphicBody({kPicture, 255, 30, 30}), 0, 0)});
  ASSERT_NE(form, nullptr);
  auto* graphic = stand.gadget<CQXFGadgetGraphic>(form, 1);
  EXPECT_EQ(graphic->rect().width, 30);
  stand.graphics().fillArea(0, 0, 240, 240, 0, 255, 0);
  stand.redraw();
  const QXRect screen = graphic->screenRect();
  EXPECT_EQ(FormStand::Pixel(screen.x + 4, screen.y + 10), 0);
  EXPECT_EQ(FormStand::Pixel(screen.x + 5, screen.y + 10), kBlue);
  EXPECT_EQ(FormStand::Pixel(screen.x + 5, screen.y + 9), 0);

  // Given sides hold whatever happens to the blob. Only a record without them takes its blob's
  // size, which is 0 wide for one that can't be found.
  graphic->setValue(QX_NONE);
  EXPECT_EQ(graphic->rect().width, 30) << "no blob keeps the size";
  graphic->setValue(kMissing);
  EXPECT_EQ(graphic->rect().width, 30) << "a given size stays";
  EXPECT_EQ(rectOf(Record(1, 7, WriteGraphicBody({kMissing, 255, QX_NONE, QX_NONE}))).width, 0);
  EXPECT_EQ(rectOf(Record(1, 7, WriteGraphicBody({kPicture, 255, QX_NONE, QX_NONE}))).height, 10);
}

TEST_F(GadgetLayoutTest, SliderAndLinkSizes) {
  // The padding of 1 is part of the 112 by 14, and centring uses the padded width: 120 - 112 / 2 =
  // 64.
  SliderbarRecordDesc slider{kTrack, 255, QX_NONE, 255, kThumb, 25};
  const QXRect s = rectOf(Record(1, 2, WriteSliderbarBody(slider), 120, 20, 1), 1);
  EXPECT_EQ(s.width, 112);
  EXPECT_EQ(s.height, 14);
  EXPECT_EQ(s.x, 64);

  LinkRecordDesc link;
  link.address = kStrAddress;
  const QXRect l = rectOf(Record(1, 8, WriteLinkBody(link)), 2);
  // The system font must be selected before it is measured, and is put back afterwards. The added
  // 4 is the padding of 2 on both sides.
  stand.graphics().switchSystemFont(0);
  EXPECT_EQ(l.width, stand.graphics().systemTextWidth(u"example.org/x") + 4);
  EXPECT_EQ(l.height, stand.graphics().systemFontHeight() + 4);
  stand.graphics().restoreSystemFont();
}

// Records whose pieces or sizes are 0 must neither divide by zero nor loop, in sizing, drawing, keys
// and pen actions.
TEST_F(GadgetLayoutTest, ZeroSizeRecordsAreSafe) {
  // A fixed width of 200 has to be filled by a middle of no width: a loop that steps by the
  // middle's width would never get to the end.
  ButtonRecordDesc flat = Button(kStrLong, kFlat);
  flat.fixedWidth = 200;
  ButtonRecordDesc empty = Button(kStrLong);
  empty.normal = {kEmpty, kEmpty, kEmpty, 255};
  TimerRecordDesc timer{0, 0, kFont, 5, 0, kStrMarker, kStrTemplate};
  LinkRecordDesc link;
  link.width = 0;
  link.font = kFont;
  link.altText = kStrLong;
  const std::vector<FormGadgetDesc> records = {
      Record(1, 1, WriteButtonBody(flat), 0, 0),
      Record(2, 1, WriteButtonBody(empty), 0, 20),
      Record(3, 3, WriteLabelBody({kStrLong, 0, 0, kFont}), 0, 40),
      Record(4, 4, WriteCheckboxBody({kStrLong, QX_NONE, kEmpty, kEmpty, 255, QX_NONE, QX_NONE, 255, 0, 0, 0, kFont}),
             0, 60),
      Record(5, 2, WriteSliderbarBody({kEmpty, 255, QX_NONE, 255, kEmpty, 0}), 0, 80),
      Record(6, 2, WriteSliderbarBody({kMissing, 255, QX_NONE, 255, kThumb, 10}), 0, 100),
      Record(7, 7, WriteGraphicBody({kEmpty, 255, 0, 0}), 0, 120),
      Record(8, 10, WriteTimerBody(timer), 0, 140),
      Record(9, 8, WriteLinkBody(link), 0, 160),
  };
  CommandForm* form = stand.push(records);
  ASSERT_NE(form, nullptr);
  // Each record must have become a gadget, or the loop below would call through a null pointer.
  ASSERT_EQ(form->gadgetCount(), records.size());
  stand.redraw();
  for (const FormGadgetDesc& r : records) {
    CQXFGadget* g = form->getGadget(r.id);
    const QXRect rect = g->rect();
    // The answers are ignored: what counts is that each call returns.
    for (u32 action : {QX_PEN_DOWN, QX_PEN_MOVE, QX_PEN_UP}) g->handlePen(action, rect.x, rect.y);
    g->handleKey(QXF_VK_RIGHT, 1);
    g->handleKey(QXF_VK_ENTER, 1);
  }
  // Turning a pen position into a value needs the track's width. Without a track the record's 10
  // has to survive both the pen and the keys.
  EXPECT_EQ(stand.gadget<CQXFGadgetSliderbar>(form, 6)->getValue(), 10u) << "no track: the pen sets nothing";
  EXPECT_EQ(stand.gadget<CQXFGadgetButton>(form, 1)->rect().width, 200);
  stand.redraw();
}

}  // namespace

// Each side of a graphic and a timer comes from its own field.
TEST_F(GadgetLayoutTest, GraphicAndTimerTakeEachSideFromItsOwnField) {
  // The sides differ, so swapped fields would show. For the timer the 40 is only an upper limit to
  // its text, which takes 32, while the 14 is used as it stands.
  const QXRect graphic = rectOf(Record(1, 7, WriteGraphicBody({kPicture, 255, 30, 24})));
  EXPECT_EQ(graphic.width, 30);
  EXPECT_EQ(graphic.height, 24);
  const QXRect timer = rectOf(Record(1, 10, WriteTimerBody({40, 14, kFont, 5, 0, kStrMarker, kStrTemplate})));
  EXPECT_EQ(timer.width, 32) << "its text on one line, within the 40 given";
  EXPECT_EQ(timer.height, 14);
}

// A spinner draws the skin of its pressed field while pressed and of its focused field while it has
// the focus.
TEST_F(GadgetLayoutTest, SpinnerDrawsItsPressedAndFocusedSkinsEachFromItsField) {
  FormSpinnerBody body;
  body.text = kStrAB;
  // Only the left caps differ, in red, yellow and grey, so one pixel there tells the three skins
  // apart.
  body.normal = {kLeft, kMiddle, kRight, 255};
  body.pressed = {kPressedLeft, kMiddle, kRight, 255};
  body.focused = {kFocusedLeft, kMiddle, kRight, 255};
  body.font = kFont;
  body.highest = 4;
  CommandForm* form = stand.push({Record(1, 13, WriteSpinnerBody(body), 0, 0)});
  ASSERT_NE(form, nullptr);
  CQXFGadget* spinner = form->getGadget(1);
  ASSERT_TRUE(spinner && spinner->focused());
  const QXRect screen = spinner->screenRect();
  stand.redraw();
  EXPECT_EQ(FormStand::Pixel(screen.x + 1, screen.y + 1), kGrey) << "focused";
  // The spinner keeps the focus here, so yellow also shows that pressed goes before focused.
  spinner->handlePen(QX_PEN_DOWN, 1, 1);
  stand.redraw();
  EXPECT_EQ(FormStand::Pixel(screen.x + 1, screen.y + 1), kYellow) << "pressed";
  spinner->handlePen(QX_PEN_UP, 1, 1);
  spinner->setFocus(false);
  stand.redraw();
  EXPECT_EQ(FormStand::Pixel(screen.x + 1, screen.y + 1), kRed) << "neither";
}

// A list and a scroll text draw their frame, fill, scroll bar track and thumb each in the colour of its
// own field: the frame on the box's edge, the fill inside, the thumb at the track's top while the first
// row or line shows, the track below it.
TEST_F(GadgetLayoutTest, ListAndScrollTextDrawFrameFillTrackAndThumbEachFromItsField) {
  const FormColourDesc red{255, {255, 0, 0}}, blue{255, {0, 0, 255}}, green{255, {0, 255, 0}},
      white{255, {255, 255, 255}};
  FormScrollDesc scroll;
  for (u16& arrow : scroll.arrows) arrow = kBoxOff;
  scroll.track = green;
  scroll.thumb = white;
  FormListBody list;
  list.width = 60;
  list.height = 50;
  list.frame = red;
  list.background = blue;
  list.flags = 2;
  list.scroll = scroll;
  FormScrollTextBody text;
  text.text = kStrLong;
  text.width = 40;
  text.height = 30;
  text.font = kFont;
  text.frame = red;
  text.fill = blue;
  text.scroll = scroll;
  CommandForm* form = stand.push({Record(1, 9, WriteListBody(list), 0, 0), Record(2, 11, WriteScrollTextBody(text), 100, 0)});
  ASSERT_NE(form, nullptr);
  auto* rows = stand.gadget<CQXFGadgetList>(form, 1);
  ASSERT_NE(rows, nullptr);
  // Ten rows of 10 pixels are more than a list 50 high can show, so the thumb is shorter than the
  // track and both can be seen.
  for (u16 i = 0; i < 10; ++i) {
    GadgetCreateDesc desc;
    desc.id = static_cast<u16>(100 + i);
    auto* row = new ProbeGadget(QXRect{0, 0, 20, 10}, false);
    ASSERT_EQ(rows->addRow(desc, row), 0);
    row->layout();
  }
  // The list was first laid out without rows, so it needs another layout before they count for the
  // scroll bar.
  rows->layout();
  stand.redraw();
  for (u16 id : {1, 2}) {
    const QXRect box = form->getGadget(id)->screenRect();
    // The arrows are 8 wide, so 4 from the right edge is inside the bar. Row 9 is just past the
    // upper arrow, where the thumb starts while the first row shows, and 10 from the bottom is
    // just above the lower arrow.
    const i16 bar = static_cast<i16>(box.x + box.width - 4);
    EXPECT_EQ(FormStand::Pixel(box.x, box.y + box.height / 2), kRed) << id << ": frame";
    EXPECT_EQ(FormStand::Pixel(box.x + 1, box.y + box.height - 2), kBlue) << id << ": fill";
    EXPECT_EQ(FormStand::Pixel(bar, box.y + 9), kWhite) << id << ": thumb";
    EXPECT_EQ(FormStand::Pixel(bar, box.y + box.height - 10), kGreen) << id << ": track";
  }
}
