/*
 * Checks the small helpers that gadgets share: aligning, counting and drawing cap strips, choosing
 * a skin, tracking a press, wrapping text and saving it. The arithmetic, skin and press tests need
 * no application, while the strip and text block tests start a FormStand first for its graphics,
 * resources or fonts. Drawing tests clear the surface, draw, flush and then read single pixels.
 * The saved text tests send a text through Written and then Read, so the bytes of one stream feed
 * the next.
 */
#include <gtest/gtest.h>

#include "framework/qxf_events.h"
#include "framework/qxf_gadget_parts.h"
#include "framework/qxf_state_stream.h"
#include "base/qx_status.h"
#include "qxf_form_stand.h"

using namespace qxf_forms;

namespace {

// Alignment 0 keeps x as the left edge, 2 ends the width at x and 1 centres on it. Half the width
// is truncated towards zero: 21 gives 40 - 10 = 30, and -21 gives 40 + 10 = 50. The last case
// would come to -32778, below what an i16 holds, so it stays at -32768 instead of wrapping to a
// positive value.
TEST(GadgetParts, AlignmentAndRoom) {
  struct Case {
    i16 x, width;
    u32 alignment;
    i16 left;
  } cases[] = {{40, 21, 0, 40}, {40, 21, 2, 19}, {40, 21, 1, 30}, {40, -21, 1, 50}, {-32768, 10, 2, -32768}};
  for (const Case& c : cases) EXPECT_EQ(QXFAlignedX(c.x, c.width, c.alignment), c.left) << c.x << " " << c.alignment;
  // The room is 240 - 30 = 210 for alignment 0 and x itself for alignment 2. A centred item is
  // limited by its nearer side, so 30 gives 30 and 200 gives 240 - 200 = 40.
  EXPECT_EQ(QXFRoomBeside(30, 240, 0), 210);
  EXPECT_EQ(QXFRoomBeside(30, 240, 2), 30);
  EXPECT_EQ(QXFRoomBeside(30, 240, 1), 30);
  EXPECT_EQ(QXFRoomBeside(200, 240, 1), 40);
}

// A partly covered middle counts as a whole one: a span of 50 over 16 gives 4. A middle or span of
// zero or less gives 0.
TEST(GadgetParts, MiddleCountRoundsUpAndNeverDividesByZero) {
  struct Case {
    i32 span;
    i16 middle;
    u32 count;
  } cases[] = {{50, 16, 4}, {48, 16, 3}, {1, 16, 1}, {0, 16, 0}, {50, 0, 0}, {50, -3, 0}, {-5, 16, 0}};
  for (const Case& c : cases) EXPECT_EQ(QXFMiddleCount(c.span, c.middle), c.count) << c.span << "/" << c.middle;
}

// Blobs: 300 left cap 4 x 10 (red), 301 middle 16 x 10 (green), 302 right cap 5 x 10 (blue), 303 a
// middle of no width.
constexpr u16 kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F;

struct CapStripTest : ::testing::Test {
  // The sprites are put in the source before the start, and the set is loaded after it because the
  // resources are reached through the app. The fatal assertions keep a test from going on with
  // blobs that did not load.
  void SetUp() override {
    stand.source().put(QXFourCC("qBST"), 3,
                       qxf_stand::SpriteSet(300, {qxf_stand::Solid(4, 10, kRed), qxf_stand::Solid(16, 10, kGreen),
                                                  qxf_stand::Solid(5, 10, kBlue), qxf_stand::Solid(0, 10, kGreen)}));
    ASSERT_EQ(stand.start(), 0);
    ASSERT_EQ(stand.app->getResources()->loadBlobSet(3, false, false), 0);
  }
  CQXFGraphics& graphics() { return stand.graphics(); }
  FormStand stand;
};

TEST_F(CapStripTest, Sizing) {
  struct Case {
    u16 middle;
    i32 span;
    i16 width;
  } cases[] = {
      {301, 50, 4 + 5 + 64},  // four middles
      {301, 0, 9},            // no span: the caps alone
      {303, 50, 9},           // a middle of no width is skipped
      {QX_NONE, 50, 9},       // no middle
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QXFCapStripWidth(graphics(), QXFCapSet{300, c.middle, 302}, c.span), c.width) << c.middle << " " << c.span;
  }
}

// The 30 passed here is the width of the whole strip with its caps, unlike the span in Sizing. The
// left cap covers 10 to 13 and the right cap starts at 10 + 30 - 5 = 35, which leaves 14 to 34 for
// the middles.
TEST_F(CapStripTest, DrawsCapsAndMiddlesAndEndsOnZeroWidthMiddles) {
  graphics().fillArea(0, 0, 240, 240, 0, 255, 0);
  QXFDrawCapStrip(graphics(), QXFCapSet{300, 301, 302}, 10, 10, 30, true, 255);
  graphics().flush();
  EXPECT_EQ(FormStand::Pixel(10, 12), kRed);
  EXPECT_EQ(FormStand::Pixel(14, 12), kGreen);
  EXPECT_EQ(FormStand::Pixel(34, 12), kGreen);  // the second middle starts at 30, under the right cap's left
  EXPECT_EQ(FormStand::Pixel(35, 12), kBlue);
  EXPECT_EQ(FormStand::Pixel(39, 12), kBlue);

  // Clearing again removes the first strip, so a 0 below means that this round drew nothing there.
  // The strips are 10 high at 10 and 30, so their rows do not overlap.
  graphics().fillArea(0, 0, 240, 240, 0, 255, 0);
  QXFDrawCapStrip(graphics(), QXFCapSet{300, 303, 302}, 10, 10, 30, true, 255);
  QXFDrawCapStrip(graphics(), QXFCapSet{300, 301, 302}, 10, 30, 30, false, 255);
  graphics().flush();
  EXPECT_EQ(FormStand::Pixel(14, 12), 0) << "no middles of no width";
  EXPECT_EQ(FormStand::Pixel(35, 12), kBlue);
  EXPECT_EQ(FormStand::Pixel(10, 32), kRed);
  EXPECT_EQ(FormStand::Pixel(14, 32), 0) << "without the right cap only the left cap";
}

// The first two arguments must both be true for the pressed skin, which wins over the focused one;
// that needs the last two in the same way. Otherwise the normal skin is used.
TEST(GadgetParts, SkinChoice) {
  EXPECT_EQ(QXFPickSkin(true, true, true, true), QXF_SKIN_PRESSED);
  EXPECT_EQ(QXFPickSkin(true, false, true, true), QXF_SKIN_FOCUSED);
  EXPECT_EQ(QXFPickSkin(true, false, true, false), QXF_SKIN_NORMAL);
  EXPECT_EQ(QXFPickSkin(false, true, false, true), QXF_SKIN_NORMAL);
}

// The right and bottom edges belong to the rectangle: x 30 and y 20 are inside, 31 and 21 are not.
// Leaving it ends the press, so a pen that comes back reports Inside and its release does not
// fire.
TEST(GadgetParts, PressSequences) {
  const QXRect rect{10, 10, 20, 10};
  struct Pen {
    u32 action;
    i16 x, y;
    QXFPress result;
  };
  struct Case {
    const char* what;
    std::vector<Pen> pens;
  } cases[] = {
      {"down, move, up inside",
       {{QX_PEN_DOWN, 15, 15, QXFPress::Down}, {QX_PEN_MOVE, 16, 15, QXFPress::Inside},
        {QX_PEN_UP, 16, 15, QXFPress::Fire}}},
      {"up on the right and bottom edges",
       {{QX_PEN_DOWN, 10, 10, QXFPress::Down}, {QX_PEN_UP, 30, 20, QXFPress::Fire}}},
      {"dragged out and back",
       {{QX_PEN_DOWN, 15, 15, QXFPress::Down}, {QX_PEN_MOVE, 31, 15, QXFPress::Cancel},
        {QX_PEN_MOVE, 15, 15, QXFPress::Inside}, {QX_PEN_UP, 15, 15, QXFPress::Inside}}},
      {"down outside, up inside",
       {{QX_PEN_DOWN, 9, 15, QXFPress::Outside}, {QX_PEN_UP, 15, 15, QXFPress::Inside}}},
      {"up outside", {{QX_PEN_DOWN, 15, 21, QXFPress::Outside}, {QX_PEN_DOWN, 15, 20, QXFPress::Down},
                      {QX_PEN_UP, 15, 21, QXFPress::Cancel}}},
  };
  for (const Case& c : cases) {
    // Each sequence gets a new tracker, since a result depends on the pens before it, and has to
    // end with nothing pressed.
    QXFPressTracker tracker;
    for (const Pen& p : c.pens) EXPECT_EQ(tracker.onPen(p.action, rect, p.x, p.y), p.result) << c.what;
    EXPECT_EQ(tracker.pressed, 0) << c.what;
  }
}

struct TextBlockTest : ::testing::Test {
  void SetUp() override { ASSERT_EQ(stand.start(), 0); }
  CQXFFontManager& fonts() { return *stand.app->getFonts(); }
  FormStand stand;
};

TEST_F(TextBlockTest, KeepsTheLinesOfTheFontManagersWrapping) {
  // Glyphs are 6 pixels wide; a space advances by the font's space width.
  struct Case {
    const QXChar* text;
    i16 width;
  } cases[] = {{u"AB AB AB", 30}, {u"AAAA BBBB\nAB", 40}, {u"\nAB", 40}, {u"AB\n\nAB", 40}, {u"ABABABAB", 20},
               {u"AB   AB", 14}, {u"", 40}, {u"AB", -5}};
  for (const Case& c : cases) {
    QXFTextBlock block;
    block.measure(fonts(), c.text, kFont, c.width);
    QXRect size{};
    i32 longest = 0, lines = 0;
    fonts().measureWrapped(c.text, kFont, c.width, &size, &longest, &lines);
    EXPECT_EQ(static_cast<i32>(block.lineCount()), lines) << c.width;
    EXPECT_EQ(block.width(), size.width) << c.width;
    EXPECT_EQ(block.height(), size.height) << c.width;
    // ABABABAB has no space to break at and is wider than 20, so it passes the width check only if
    // it is split inside the word.
    for (size_t i = 0; i < block.lineCount(); ++i) {
      EXPECT_LE(fonts().textWidth(block.line(i).c_str(), kFont), c.width);
      EXPECT_EQ(block.line(i).find(u'\n'), QXString::npos);
    }
  }
}

// Wrapping at the width of one word gives each AB its own line. A line whose top is at the bottom
// limit is still drawn in full height: row 17 lies in the third line (16 to 23), row 25 in the
// fourth (24 to 31).
TEST_F(TextBlockTest, DrawsTheMeasuredLinesWithinTheBottom) {
  QXFTextBlock block;
  block.measure(fonts(), u"AB AB AB AB", kFont, fonts().textWidth(u"AB", kFont));
  ASSERT_EQ(block.lineCount(), 4u);
  stand.graphics().fillArea(0, 0, 240, 240, 0, 255, 0);
  stand.graphics().invalidateAll();
  // Lines of 8 pixels at 0, 8, 16: the third starts at 16, the bottom; the fourth is not drawn.
  block.draw(fonts(), 0, 0, 20, 16, QXF_ALIGN_LEFT, 255);
  stand.graphics().flush();
  EXPECT_NE(FormStand::Pixel(1, 17), 0);
  EXPECT_EQ(FormStand::Pixel(1, 25), 0);
}

// Runs the serialiser twice: a stream in its default mode advances the position, which sizes the
// buffer, and the second pass fills it. Both passes must cover the same fields or the size would
// be wrong.
std::vector<u8> Written(const std::optional<QXString>& text) {
  CQXFStateStream count;
  std::optional<QXString> restored;
  EXPECT_EQ(QXFSerialiseText(count, text, &restored), 0);
  std::vector<u8> bytes(count.position);
  CQXFStateStream write;
  write.mode = QXF_STREAM_WRITE_MEMORY;
  write.data = bytes.data();
  write.size = static_cast<u16>(bytes.size());
  EXPECT_EQ(QXFSerialiseText(write, text, &restored), 0);
  EXPECT_FALSE(restored);
  return bytes;
}

i32 Read(std::vector<u8> bytes, std::optional<QXString>* restored) {
  CQXFStateStream read;
  read.mode = QXF_STREAM_READ_MEMORY;
  read.data = bytes.data();
  read.size = static_cast<u16>(bytes.size());
  // This differs from the texts the tests expect, so it would be noticed if a read handed the
  // current text back as the restored one.
  const std::optional<QXString> current = QXString(u"resource");
  return QXFSerialiseText(read, current, restored);
}

TEST(GadgetParts, SavedTexts) {
  std::optional<QXString> restored;
  EXPECT_EQ(Read(Written(QXString(u"Play")), &restored), 0);
  EXPECT_EQ(restored, QXString(u"Play"));
  EXPECT_EQ(Read(Written(QXString()), &restored), 0);
  EXPECT_EQ(restored, QXString());

  const std::vector<u8> none = Written(std::nullopt);
  EXPECT_EQ(none, (std::vector<u8>{0, 0}));
  // The optional still holds the empty text of the read before, so this also shows that a read
  // clears an old value.
  EXPECT_EQ(Read(none, &restored), 0);
  EXPECT_FALSE(restored) << "a stored length of 0 keeps the current text";

  // Length 3 and "ABC" with no terminator: the last character becomes one.
  EXPECT_EQ(Read({0, 3, 0, 'A', 0, 'B', 0, 'C'}, &restored), 0);
  EXPECT_EQ(restored, QXString(u"AB"));
  // A length of 9 needs 18 bytes but 2 follow, so the read fails and must drop the AB restored
  // before.
  EXPECT_EQ(Read({0, 9, 0, 'A'}, &restored), QX_ERR_STREAM);
  EXPECT_FALSE(restored);
}

}  // namespace
