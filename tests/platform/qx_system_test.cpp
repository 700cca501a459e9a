/*
 * Checks the platform's small services: random numbers, device and version tests, language
 * mapping, text handling, time and battery. Most cases compare plain inputs with fixed answers,
 * and the text cases also pin what happens when a buffer is too small. The random sequence, the
 * host settings and the virtual clock are shared state without a fixture around them, so the order
 * of calls inside a test matters.
 */
#include "platform/qx_system.h"

#include <gtest/gtest.h>

#include <string>

#include "host/host_settings.h"
#include "host/host_time.h"
#include "platform/qx_prefs.h"

namespace {

TEST(SystemServices, RandomFollowsTheHandheldGenerator) {
  // A limit of 0 must answer 0 instead of dividing by it.
  EXPECT_EQ(QXRandom(0), 0u);
  QXSeedRandom(1);
  // The handheld C library's first values for seed 1: 41, 18467, 6334.
  EXPECT_EQ(QXRandom(32768), 41u);
  EXPECT_EQ(QXRandom(32768), 18467u);
  // The limit is applied as a remainder: 6334 % 100 = 34.
  EXPECT_EQ(QXRandom(100), 6334u % 100);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(QXRandom(1), 0u);
  // This answer and the next depend on the place reached in the seeded sequence, so adding or
  // removing draws above can change them.
  EXPECT_FALSE(QXRandomBool());
  EXPECT_EQ(QXRandomBoolOr255(), 255);
  QXSeedRandom(1234);
  // The declarators are evaluated from left to right, so a is the first draw and b the second, as
  // in the replay below.
  const u32 a = QXRandom(1000), b = QXRandom(1000);
  QXSeedRandom(1234);
  EXPECT_EQ(QXRandom(1000), a);
  EXPECT_EQ(QXRandom(1000), b);
}

TEST(SystemServices, DeviceTypeFromVersionAndPlatformText) {
  // The platform text is matched with its case, so "pocketpc" gives 0. Without a text the error
  // decides: 5 gives a 0x4xx type for 3.0 and 5.1 but 0 for 5.2, and 87 gives 0.
  struct Case {
    u32 major, minor;
    const char* text;
    u32 error;
    u32 type;
  } cases[] = {
      {3, 0, "Palm PC2", 0, 0x300}, {3, 0, "PocketPC", 0, 0x302}, {3, 0, nullptr, 5, 0x402},
      {4, 21, "PocketPC", 0, 0x303}, {4, 21, "SmartPhone", 0, 0x403}, {5, 1, "PocketPC", 0, 0x305},
      {5, 1, nullptr, 5, 0x405},     {5, 2, "PocketPC", 0, 0x306},   {5, 2, "SmartPhone", 0, 0x406},
      {5, 2, nullptr, 5, 0},         {5, 1, "pocketpc", 0, 0},       {2, 0, "PocketPC", 0, 0},
      {5, 1, nullptr, 87, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QXDeviceTypeFrom(c.major, c.minor, c.text, c.error), c.type) << c.major << "." << c.minor;
  }
  EXPECT_EQ(QXGetDeviceType(), 0x305u);
  EXPECT_EQ(QXGetPlatformCode(), 771u);
  HostSettings phone = HostGetSettings();
  phone.device = HostDevice::Smartphone;
  HostSetSettings(phone);
  // The type follows the settings at each call; the 0x305 answered earlier is not kept.
  EXPECT_EQ(QXGetDeviceType(), 0x405u);
  EXPECT_FALSE(QXHasTouchScreen());
}

TEST(SystemServices, VersionComparison) {
  // The major number decides first, so 5.1 passes against 4.20 although 1 is less than 20. The
  // minor counts only when the majors are equal.
  EXPECT_TRUE(QXVersionAtLeast(5, 1, 4, 20));
  EXPECT_TRUE(QXVersionAtLeast(4, 21, 4, 20));
  EXPECT_TRUE(QXVersionAtLeast(4, 20, 4, 20));
  EXPECT_FALSE(QXVersionAtLeast(4, 10, 4, 20));
  EXPECT_FALSE(QXVersionAtLeast(3, 99, 4, 0));
}

TEST(SystemServices, UserLanguageMapsToSupportedLocales) {
  // Some regional variants keep their own locale, such as 0x0809 (2057) and 0x080A (2058). Others
  // fall back to their language's main one, as 0x0C09 does to 1033, and a language without support
  // gets 1033 too.
  struct Case {
    u16 id;
    u16 locale;
  } cases[] = {
      {0x0409, 1033}, {0x0809, 2057}, {0x0C09, 1033}, {0x0407, 1031}, {0x040C, 1036}, {0x0C0A, 1034},
      {0x040A, 1034}, {0x080A, 2058}, {0x0416, 1046}, {0x0816, 2070}, {0x0404, 1028}, {0x0804, 1028},
      {0x0419, 1049}, {0x041D, 1053}, {0x0403, 1033}, {0x041E, 1033}, {0x0405, 1033},
  };
  for (const Case& c : cases) EXPECT_EQ(QXMapLanguage(c.id), c.locale) << std::hex << c.id;
  QXSetLanguageFromUser();
  EXPECT_EQ(QXGetLanguage(), 1033);
}

TEST(SystemServices, UrlEncodingKeepsToItsCapacity) {
  QXChar out[32];
  ASSERT_TRUE(QXUrlEncode(out, 32, u"a b/c"));
  EXPECT_EQ(QXString(out), u"a+b%2Fc");
  ASSERT_TRUE(QXUrlEncode(out, 32, u"*-._~\u00e9\u4e2d"));
  // A unit above 0xFF is written as one four-digit code, %4E2D, not as UTF-8 bytes.
  EXPECT_EQ(QXString(out), u"*-._%7E%E9%4E2D");
  // Only whole codes fit: "ab" and then "%2F" would need three more units.
  QXChar small[5];
  EXPECT_FALSE(QXUrlEncode(small, 5, u"ab/c"));
  // Encoding stops at the first code that does not fit; the "c" after it would have fitted but is
  // not written.
  EXPECT_EQ(QXString(small), u"ab");
}

// Formatting answers false when it had to cut; the conversions go through the code page both ways,
// '?' for what it lacks, and stop at their 260-unit buffer.
TEST(SystemServices, FormatAndCodePageConversionsKeepToTheirBuffers) {
  QXChar text[8];
  EXPECT_TRUE(QXFormatString(text, 8, u"%s-%03d", u"ab", 7));
  EXPECT_EQ(QXString(text), u"ab-007");
  // The full text "12345678" needs nine units with its terminator, so the last digit is cut.
  EXPECT_FALSE(QXFormatString(text, 8, u"%d%d", 1234, 5678));
  EXPECT_EQ(QXString(text), u"1234567");

  const size_t most = QX_CONVERT_CAPACITY - 1;
  struct Case {
    QXString wide;
    std::string ansi;
    QXString back;  // the wide text of the ANSI one
  };
  // U+0081 survives both ways as byte 0x81, but U+0080 turns into '?' because byte 0x80 belongs to
  // the euro sign. The loss is permanent, so the way back has its own expected text.
  const Case cases[] = {
      {u"", "", u""},
      {u"Tank 5", "Tank 5", u"Tank 5"},
      {u"\u00e9\u00ff\u20ac\u0178\u0081", "\xe9\xff\x80\x9f\x81", u"\u00e9\u00ff\u20ac\u0178\u0081"},
      {u"a\u4e2d\u0080", "a??", u"a??"},
      {QXString(300, u'x'), std::string(most, 'x'), QXString(most, u'x')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(QXWideToAnsi(c.wide.c_str()).text), c.ansi);
    EXPECT_EQ(QXString(QXAnsiToWide(c.ansi.c_str()).text), c.back);
  }
  // The table's longest ANSI text already fits the buffer, so the cut in this direction needs its
  // own check.
  EXPECT_EQ(QXString(QXAnsiToWide(std::string(300, 'y').c_str()).text), QXString(most, u'y'));
}

TEST(SystemServices, ReplaceAllStopsAtItsCapacityAndNeverLoops) {
  QXChar text[32] = u"a-b-c";
  ASSERT_TRUE(QXReplaceAll(text, 32, u"-", u"--"));  // the replacement holds what it replaces
  EXPECT_EQ(QXString(text), u"a--b--c");
  ASSERT_TRUE(QXReplaceAll(text, 32, u"--", u""));
  EXPECT_EQ(QXString(text), u"abc");
  QXChar tight[8] = u"x.x.x";
  // The full result would be 3 + 2 * 4 = 11 units, and the buffer holds 7 and the terminator.
  EXPECT_FALSE(QXReplaceAll(tight, 8, u".", u"...."));
  EXPECT_EQ(QXString(tight).size(), 7u);  // cut short, still terminated
  QXChar same[8] = u"abc";
  // An empty search text matches nothing: the call succeeds and leaves the text as it was.
  EXPECT_TRUE(QXReplaceAll(same, 8, u"", u"zz"));
  EXPECT_EQ(QXString(same), u"abc");
}

TEST(SystemServices, TicksAndLocalTimeFollowTheVirtualClock) {
  HostSetVirtualClock(123456);
  // Ticks are hundredths of a second, rounded down: 123456 ms / 10 = 12345.
  EXPECT_EQ(QXGetTicks(), 12345u);
  QXDateTime t{};
  QXGetLocalTime(&t);
  EXPECT_EQ(t.year, 2008);
  EXPECT_EQ(t.month, 7);
  EXPECT_EQ(t.day, 30);
  // 123456 ms is 123 whole seconds, or 00:02:03, so the virtual clock's zero is midnight of that
  // day.
  EXPECT_EQ(t.hour * 3600 + t.minute * 60 + t.second, 123);
  QXChar date[16], time[16];
  QXFormatDateTime(date, time, 16, 6, false, 9, 5, 7, 1, 12, 2009);
  EXPECT_EQ(QXString(date), u"01/12/2009");
  EXPECT_EQ(QXString(time), u"09:05");
  QXChar cut[6];
  QXFormatTime(cut, 6, true, 9, 5, 7);  // a short buffer keeps what fits
  EXPECT_EQ(QXString(cut), u"09:05");
}

TEST(SystemServices, BatteryOfADesktop) {
  // Zeroed first, so the 5 and the 1 below can only come from the call.
  QXBatteryStatus battery{};
  EXPECT_NE(QXGetBatteryStatus(&battery), 0);
  EXPECT_EQ(battery.status, 5u);
  EXPECT_EQ(battery.percentage, 1u);
  QXChar model[8];
  EXPECT_EQ(QXString(QXGetDeviceModelText(model, 8)), u"0");
}

}  // namespace
