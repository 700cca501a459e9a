/*
 * Exercises the coordinate scalers and the text, number, memory and formatting helpers with edge
 * values: negative and overflowing numbers, full buffers, null pointers and overlapping ranges.
 * Most tests of bounded writes use a Guarded buffer, which lets them check both the resulting text
 * and the units just past the capacity. Calls within one test often share a buffer, so a check may
 * rest on what the calls before it left there.
 */
#include "framework/qxf_utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/qx_status.h"

namespace {

// A buffer with guard units after the capacity, so that a write past it shows.
template <size_t Capacity>
struct Guarded {
  static constexpr QXChar kGuard = 0xBEEF;
  QXChar units[Capacity + 4];
  // Fills the usable units too, so a fresh buffer holds no terminator until the helper under test
  // writes one.
  Guarded() {
    for (QXChar& u : units) u = kGuard;
  }
  QXChar* data() { return units; }
  static constexpr size_t capacity() { return Capacity; }
  // Looks at just the four units after the capacity; a write that lands further out is not noticed
  // here.
  bool guardIntact() const {
    for (size_t i = Capacity; i < Capacity + 4; ++i) {
      if (units[i] != kGuard) return false;
    }
    return true;
  }
  // Reads up to the first zero unit, so it may be called only after a helper has terminated the
  // text; otherwise it would run through the guard and off the array.
  std::u16string text() const { return std::u16string(units); }
};

TEST(QXFScale, DownRoundsByFamilyAndWrapsTo16Bits) {
  struct Case {
    QXFScaleDownFn down;
    i32 world;
    i16 screen;
  };
  // Factors 128 and 64 round down, so -1 gives -1 and -129 / 128 gives -2, while 117 and 86 round
  // toward zero, so -116 / 117 gives 0. The quotient is then cut to 16 bits: 800000 / 20 = 40000
  // becomes -25536, and INT32_MIN / 32 has sixteen zero low bits, hence 0.
  const Case cases[] = {
      {QXFScaleDown<128>, -1, -1},   {QXFScaleDown<128>, -128, -1}, {QXFScaleDown<128>, -129, -2},
      {QXFScaleDown<117>, -116, 0},  {QXFScaleDown<117>, -117, -1}, {QXFScaleDown<64>, -1, -1},
      {QXFScaleDown<86>, -1, 0},     {QXFScaleDown<86>, 20639, 239}, {QXFScaleDown<64>, 20479, 319},
      {QXFScaleDown<20>, 20 * 40000, static_cast<i16>(40000 - 65536)},
      {QXFScaleDown<32>, INT32_MIN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.down(c.world), c.screen) << c.world;
}

TEST(QXFScale, UpMultipliesAndWrapsWithoutOverflow) {
  EXPECT_EQ(QXFScaleUp<86>(240), 20640);
  EXPECT_EQ(QXFScaleUp<64>(320), 20480);
  EXPECT_EQ(QXFScaleUp<128>(-1), -128);
  // (2^31 - 1) * 128 is 2^38 - 128, whose low 32 bits read as -128.
  EXPECT_EQ(QXFScaleUp<128>(INT32_MAX), -128);
  EXPECT_EQ(QXFScaleUp<117>(INT32_MIN), INT32_MIN);
  // 42949672 * 99 = 4252017528 exceeds INT32_MAX. The expected value is therefore multiplied as
  // u32, because signed overflow would be undefined.
  EXPECT_EQ(QXFScaleUp<99>(INT32_MAX / 50), static_cast<i32>(static_cast<u32>(INT32_MAX / 50) * 99u));
}

TEST(QXFStr, CopyAndCatStayInsideTheirCapacity) {
  Guarded<5> buffer;
  // The capacity counts the terminator: four letters and the zero fill all five units.
  EXPECT_EQ(QXFStrCopy(buffer.data(), buffer.capacity(), u"abcd"), QX_OK);
  EXPECT_EQ(buffer.text(), u"abcd");
  // A text that does not fit is refused whole, not cut: the buffer must still read "abcd" after
  // this and after the failed copy below.
  EXPECT_EQ(QXFStrCat(buffer.data(), buffer.capacity(), u"ef"), QX_ERR_FULL);
  EXPECT_EQ(buffer.text(), u"abcd");
  EXPECT_EQ(QXFStrCopy(buffer.data(), buffer.capacity(), u"abcdefgh"), QX_ERR_FULL);
  EXPECT_EQ(buffer.text(), u"abcd");
  EXPECT_EQ(QXFStrCopy(buffer.data(), buffer.capacity(), u"ab"), QX_OK);
  EXPECT_EQ(QXFStrCat(buffer.data(), buffer.capacity(), u"cd"), QX_OK);
  EXPECT_EQ(buffer.text(), u"abcd");
  EXPECT_TRUE(buffer.guardIntact());
  // With capacity 0 there is no room even for a terminator, so nothing may be written.
  EXPECT_EQ(QXFStrCopy(buffer.data(), 0, u"x"), QX_ERR_FULL);
  EXPECT_EQ(buffer.text(), u"abcd");
}

TEST(QXFStr, CompareFindUpperAndNumbers) {
  EXPECT_EQ(QXFStrCompare(u"a", u"ab"), -1);
  EXPECT_EQ(QXFStrCompare(u"ab", u"a"), 1);
  EXPECT_EQ(QXFStrCompare(u"", u""), 0);
  // Units compare as unsigned; taken as a signed 16-bit number, 0xFFFF would be -1 and sort before
  // "a".
  EXPECT_EQ(QXFStrCompare(u"\xFFFF", u"a"), 1);
  const QXChar* text = u"Level #a of #a";
  EXPECT_EQ(QXFStrFind(text, u"#a"), text + 6);
  EXPECT_EQ(QXFStrFind(text, u"#b"), nullptr);
  // Capitals are not all 0x20 below their small letters: U+00FF goes to U+0178 and U+0153 to
  // U+0152, while the division sign U+00F7 lies among the letters and must stay.
  QXChar upper[] = u"abz\u00e0\u00f7\u00ff\u0153\u00df";
  EXPECT_EQ(std::u16string(QXFStrUpper(upper)), u"ABZ\u00c0\u00f7\u0178\u0152\u00df") << "\u00df has no capital of its own";
  // Leading spaces are skipped and parsing stops at the first unit that is no digit; values out of
  // range are held at the i32 limits.
  EXPECT_EQ(QXFStrToInt(u"  -205x"), -205);
  EXPECT_EQ(QXFStrToInt(u"+17"), 17);
  EXPECT_EQ(QXFStrToInt(u"99999999999"), INT32_MAX);
  EXPECT_EQ(QXFStrToInt(u"-99999999999"), INT32_MIN);
  // The length comes back modulo 65536, so 70000 units report 4464.
  EXPECT_EQ(QXFStrLen(std::u16string(70000, u'x').c_str()), 70000 - 65536);
}

TEST(QXFStr, NCopyPadsAndDoesNotTerminateALongerSource) {
  QXChar buffer[6] = {9, 9, 9, 9, 9, 9};
  QXFStrNCopy(buffer, u"ab", 4);
  // The explicit length keeps the embedded zeros in the comparison; the two 9s show that nothing
  // past the count of 4 was touched.
  EXPECT_EQ(std::u16string(buffer, 6), std::u16string(u"ab\0\0\x09\x09", 6));
  // Writes three letters and no terminator. The zero expected at index 3 is padding left by the
  // previous call.
  QXFStrNCopy(buffer, u"abcdef", 3);
  EXPECT_EQ(std::u16string(buffer, 4), std::u16string(u"abc\0", 4));
  char tag[10];
  QXFStrNCopyAscii(tag, "gdtButton", sizeof tag);
  EXPECT_STREQ(tag, "gdtButton");
  EXPECT_EQ(QXFStrCmpAscii("gdtLbl", "gdtLst"), -1);
  EXPECT_EQ(QXFStrLenAscii("gdtTable"), 8);
}

TEST(QXFStrReplace, ReplacesTheFirstOccurrenceWithinCapacity) {
  struct Case {
    const char16_t* text;
    const char16_t* placeholder;
    const char16_t* replacement;
    size_t capacity;
    i32 status;
    const char16_t* result;
  };
  // The replaced text is not searched again, so "#a" may become "#a#a". "Time 10:00" needs 10
  // units and a terminator: capacity 11 succeeds, and 10 fails with the text unchanged.
  const Case cases[] = {
      {u"Level #a of #a", u"#a", u"5", 32, QX_OK, u"Level 5 of #a"},
      {u"Level #a", u"#b", u"5", 32, QX_ERR_NOT_FOUND, u"Level #a"},
      {u"#a", u"#a", u"#a#a", 32, QX_OK, u"#a#a"},
      {u"x#ay", u"#a", u"", 32, QX_OK, u"xy"},
      {u"Time #TIMER#", u"#TIMER#", u"10:00", 11, QX_OK, u"Time 10:00"},
      {u"Time #TIMER#", u"#TIMER#", u"10:00", 10, QX_ERR_FULL, u"Time #TIMER#"},
  };
  for (const Case& c : cases) {
    Guarded<32> buffer;
    // Copies with the full 32 units because "Time #TIMER#" needs 13 itself; the smaller case
    // capacity limits just the replacement.
    QXFStrCopy(buffer.data(), buffer.capacity(), c.text);
    EXPECT_EQ(QXFStrReplace(buffer.data(), c.capacity, c.placeholder, c.replacement), c.status);
    EXPECT_EQ(buffer.text(), c.result);
    EXPECT_TRUE(buffer.guardIntact());
  }
  QXChar text[8] = u"#a";
  EXPECT_EQ(QXFStrReplace(text, 8, nullptr, u"5"), QX_ERR_NOT_FOUND);
  EXPECT_EQ(QXFStrReplace(text, 8, u"#a", nullptr), QX_ERR_NOT_FOUND);
  EXPECT_EQ(QXFStrReplace(nullptr, 8, u"#a", u"5"), QX_ERR_NOT_FOUND);
  EXPECT_EQ(std::u16string(text), u"#a");
}

TEST(QXFStrReplace, AReplacementTakenFromTheTextItselfIsKept) {
  QXChar text[32] = u"ab#a";
  // The replacement is the buffer being edited, so its units must be used as they were before the
  // edit: "ab" followed by the old "ab#a".
  EXPECT_EQ(QXFStrReplace(text, 32, u"#a", text), QX_OK);
  EXPECT_EQ(std::u16string(text), u"abab#a");
}

TEST(QXFNumbers, DecimalTextsOfEveryRange) {
  struct Case {
    i64 value;
    const char16_t* text;
  };
  // INT64_MIN has no positive counterpart in i64, so its digits cannot come from plain negation.
  const Case cases[] = {{0, u"0"}, {-1, u"-1"}, {-205, u"-205"}, {INT64_MAX, u"9223372036854775807"},
                        {INT64_MIN, u"-9223372036854775808"}};
  for (const Case& c : cases) {
    Guarded<QXF_INT64_TEXT_SIZE> buffer;
    EXPECT_EQ(std::u16string(QXFInt64ToStr(buffer.data(), buffer.capacity(), c.value)), c.text);
    EXPECT_TRUE(buffer.guardIntact());
  }
  Guarded<QXF_INT64_TEXT_SIZE> unsignedText;
  EXPECT_EQ(std::u16string(QXFUInt64ToStr(unsignedText.data(), unsignedText.capacity(), UINT64_MAX)),
            u"18446744073709551615");
  Guarded<QXF_INT_TEXT_SIZE> small;
  EXPECT_EQ(std::u16string(QXFIntToStr(small.data(), small.capacity(), INT32_MIN)), u"-2147483648");
  EXPECT_TRUE(small.guardIntact());
  Guarded<4> tight;
  // "-205" needs five units with its terminator, so capacity 4 yields an empty text and not a cut
  // number; "205" fits exactly.
  EXPECT_EQ(std::u16string(QXFIntToStr(tight.data(), tight.capacity(), -205)), u"");
  EXPECT_EQ(std::u16string(QXFIntToStr(tight.data(), tight.capacity(), 205)), u"205");
  EXPECT_TRUE(tight.guardIntact());
}

TEST(QXFMem, SetTakesTheCountBeforeTheValue) {
  u8 bytes[6] = {};
  // The count precedes the value, the reverse of memset; swapped arguments would write 255 bytes
  // into this array of six.
  QXFMemSet(bytes, 4, 0xFF);
  EXPECT_EQ(bytes[3], 0xFF);
  EXPECT_EQ(bytes[4], 0);
  QXFMemMove(bytes + 1, bytes, 4);
  EXPECT_EQ(bytes[4], 0xFF);
  EXPECT_EQ(bytes[0], 0xFF);
}

TEST(QXFSprintf, FormatsTheProgramsTexts) {
  struct Case {
    // Owns a copy, since the calls below all write to the same b and each would otherwise show the
    // last text.
    std::u16string result;
    const char16_t* expected;
  };
  QXChar b[128];
  // An argument of the wrong kind prints nothing but is used up: in "%s and %d" the 5 goes to %s
  // and leaves none for %d. %hd keeps 16 bits, so 70000 prints 4464. Unknown or unfinished
  // specifiers are copied as they stand.
  const Case cases[] = {
      {QXFSprintf(b, 128, u"%s\\%s", u"C:\\Data", u"music.mod"), u"C:\\Data\\music.mod"},
      {QXFSprintf(b, 128, u"Button %d", 3), u"Button 3"},
      {QXFSprintf(b, 128, u"File: %hs\nLine: %d\nError: %d", ".\\qxf_form", 120, -9),
       u"File: .\\qxf_form\nLine: 120\nError: -9"},
      {QXFSprintf(b, 128, u"%05d|%-4d|%4d|%x|%X|%u", -42, 7, 7, 255u, 255u, 4000000000u), u"-0042|7   |   7|ff|FF|4000000000"},
      {QXFSprintf(b, 128, u"%lld %llu %hd", INT64_MIN, UINT64_MAX, 70000), u"-9223372036854775808 18446744073709551615 4464"},
      {QXFSprintf(b, 128, u"%u", -1), u"4294967295"},
      {QXFSprintf(b, 128, u"%c%c %.2s %%", u'O', u'K', u"abc"), u"OK ab %"},
      {QXFSprintf(b, 128, u"%s and %d", 5), u" and "},
      {QXFSprintf(b, 128, u"%q %"), u"%q %"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
}

TEST(QXFSprintf, CutsToCapacity) {
  Guarded<8> buffer;
  // Unlike copy and cat, formatting keeps what fits: seven units and the terminator, with the
  // digits dropped.
  QXFSprintf(buffer.data(), buffer.capacity(), u"%s-%d", u"abcdef", 12345);
  EXPECT_EQ(buffer.text(), u"abcdef-");
  EXPECT_TRUE(buffer.guardIntact());
  Guarded<1> single;
  QXFSprintf(single.data(), single.capacity(), u"%d", 5);
  EXPECT_EQ(single.text(), u"");
  EXPECT_TRUE(single.guardIntact());
}

// A width from a damaged string resource pads only what fits, instead of counting to the width.
TEST(QXFSprintf, AHugeWidthStopsAtTheCapacity) {
  Guarded<8> number;
  // The padding comes before the digit and uses all seven units, so the 5 itself is cut off.
  QXFSprintf(number.data(), number.capacity(), u"%18446744073709551615d", 5);
  EXPECT_EQ(number.text(), u"       ");
  EXPECT_TRUE(number.guardIntact());
  Guarded<8> text;
  // Left-aligned, so the text goes in first and five spaces fill the rest.
  QXFSprintf(text.data(), text.capacity(), u"%-4000000000000s", u"ab");
  EXPECT_EQ(text.text(), u"ab     ");
  EXPECT_TRUE(text.guardIntact());
}

}  // namespace
