/*
 * Checks the host's GDI calls by their effect on 16-bit pixels. Most tests draw through a memory
 * DC over a small section whose pixels start as known, distinct numbers, then read the section's
 * memory or the headless screen to see what was copied, filled or left alone. Others cover picture
 * memory, text measurement and the choice of a font face when some faces are absent. Bitmaps made
 * by the fixture's helper are deleted after each test, while the DCs are the test's own to delete.
 */
#include "host/host_gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/headless/headless_hooks.h"
#include "host/host_gdi_local.h"
#include "host/host_screen.h"
#include "host/host_settings.h"

namespace {

// With BI_BITFIELDS the first three colour entries are not colours but the masks of red, green and
// blue, here 5, 6 and 5 bits. The sign of the height gives the row order: negative means the top
// row comes first.
BITMAPINFO Info565(LONG width, LONG height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 16;
  info.bmiHeader.biCompression = BI_BITFIELDS;
  info.bmiColors[0] = 0xF800;
  info.bmiColors[1] = 0x07E0;
  info.bmiColors[2] = 0x001F;
  return info;
}

class HostGdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostSettings settings = HostGetSettings();
    // The tests' arithmetic depends on this width: screen pixel (x, y) lies at index y * 32 + x.
    settings.screenWidth = 32;
    settings.screenHeight = 16;
    HostSetSettings(settings);
  }
  void TearDown() override {
    for (HBITMAP b : owned_) DeleteObject(b);
  }
  // A memory DC holding a new w x h section whose pixels are 1, 2, 3, ... row by row.
  HDC Surface(int w, int h, u16** bits) {
    const BITMAPINFO info = Info565(w, -h);
    void* raw = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    EXPECT_NE(bitmap, nullptr);
    *bits = static_cast<u16*>(raw);
    // No pixel starts as 0, so black fills stand out, and a copied value tells which source pixel
    // it came from: value v lies at index v - 1.
    for (int i = 0; i < w * h; ++i) (*bits)[i] = static_cast<u16>(i + 1);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    // The fixture keeps the bitmap for TearDown; the caller deletes the returned DC, which happens
    // first.
    owned_.push_back(bitmap);
    return dc;
  }
  std::vector<HBITMAP> owned_;
};

TEST_F(HostGdiTest, SectionsAreTopDown565Only) {
  void* bits = nullptr;
  BITMAPINFO info = Info565(3, -2);
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  BITMAP b{};
  ASSERT_EQ(GetObject(bitmap, sizeof b, &b), static_cast<int>(sizeof b));
  EXPECT_EQ(b.bmWidth, 3);
  // The height is reported as positive although -2 was asked for.
  EXPECT_EQ(b.bmHeight, 2);
  EXPECT_EQ(b.bmWidthBytes, 6);  // rows are exactly the width long, also for odd widths
  EXPECT_EQ(b.bmBits, bits);
  DeleteObject(bitmap);
  info = Info565(3, 2);  // bottom-up
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  info = Info565(3, -2);
  info.bmiHeader.biBitCount = 32;
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  // The pointer last held the address of the section deleted above, so the refused calls must have
  // cleared it.
  EXPECT_EQ(bits, nullptr);
  HBITMAP device = CreateCompatibleBitmap(nullptr, 4, 4);
  ASSERT_EQ(GetObject(device, sizeof b, &b), static_cast<int>(sizeof b));
  // A device bitmap gives out no pixel address, unlike a section.
  EXPECT_EQ(b.bmBits, nullptr);
  DeleteObject(device);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 4), nullptr);
}

TEST_F(HostGdiTest, BitBltClipsBothSidesAndReportsWhatTheScreenShows) {
  u16* bits;
  HDC src = Surface(4, 4, &bits);
  std::vector<RECT> updates;
  HostHeadlessWatchPresents([&](const RECT& r) { updates.push_back(r); });
  HDC window = GetDC(nullptr);
  // From source (-1, -1): the copy starts at source (0, 0), one pixel in; it runs off the screen's right.
  ASSERT_TRUE(BitBlt(window, 29, 0, 5, 5, src, -1, -1, SRCCOPY));
  ASSERT_EQ(updates.size(), 1u);
  // The target starts at (29, 0); leaving out source column -1 and row -1 moves it to (30, 1). The
  // 4 columns left would reach 34 and are cut at the screen's 32, while the 4 rows left end at 5.
  EXPECT_EQ(updates[0].left, 30);
  EXPECT_EQ(updates[0].top, 1);
  EXPECT_EQ(updates[0].right, 32);
  EXPECT_EQ(updates[0].bottom, 5);
  const HostScreen& screen = HostGetScreen();
  EXPECT_EQ(screen.pixels[1 * 32 + 30], 1);
  EXPECT_EQ(screen.pixels[1 * 32 + 31], 2);
  // Screen (31, 4) shows source (1, 3), whose value is 3 * 4 + 1 + 1 = 14.
  EXPECT_EQ(screen.pixels[4 * 32 + 31], 14);
  // Row 0 would have come from source row -1, so nothing is written there.
  EXPECT_EQ(screen.pixels[0 * 32 + 30], 0);
  // Wholly outside: nothing, no update.
  BitBlt(window, -10, 0, 5, 5, src, 0, 0, SRCCOPY);
  EXPECT_EQ(updates.size(), 1u);
  ReleaseDC(nullptr, window);
  DeleteDC(src);
}

// From a few bytes to past a huge page: each picture lies on a cache line and holds its whole size, and
// under the address sanitizer a write just past its end is reported, on the heap and on huge pages.
TEST(HostPictures, HoldTheirWholeSizeOnACacheLineAndNoMore) {
  struct Case {
    size_t bytes;
    bool watchEnd;  // where memory lies right past the end (not after whole huge pages)
  };
  // The sizes lie on both sides of 64 KiB and of 2 MiB, with some well between or beyond.
  for (const Case c : {Case{2, true}, Case{(64 << 10) - 2, true}, Case{64 << 10, true}, Case{153600, true},
                       Case{2 << 20, false}, Case{(2 << 20) + 2, true}, Case{5 << 20, true}}) {
    SCOPED_TRACE(c.bytes);
    auto* picture = static_cast<u8*>(HostAllocatePicture(c.bytes));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(picture) % 64, 0u);
    std::memset(picture, 0xA5, c.bytes);
    EXPECT_EQ(picture[0], 0xA5);
    EXPECT_EQ(picture[c.bytes - 1], 0xA5);
#if defined(__SANITIZE_ADDRESS__)
    if (c.watchEnd) {
      // The death test makes the write in a child process, so this one goes on with its picture
      // intact. Without volatile the compiler could drop the store, as nothing reads it.
      EXPECT_DEATH(static_cast<volatile u8*>(picture)[c.bytes] = 1, "AddressSanitizer");
    }
#endif
    HostFreePicture(picture, c.bytes);
  }
}

TEST_F(HostGdiTest, DeletingASelectedBitmapLeavesTheDCDrawingNothing) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 2, 2);
  SelectObject(dc, bitmap);
  DeleteObject(bitmap);
  const RECT r{0, 0, 2, 2};
  // The fill still reports success with no bitmap to draw on, whereas the copy below, which needs
  // this DC as its source, fails.
  EXPECT_EQ(FillRect(dc, &r, GetStockObject(WHITE_BRUSH)), 1);
  u16* other;
  HDC target = Surface(2, 2, &other);
  EXPECT_FALSE(BitBlt(target, 0, 0, 2, 2, dc, 0, 0, SRCCOPY));
  // The target keeps its first starting value, so the failed copy wrote nothing.
  EXPECT_EQ(other[0], 1);
  DeleteDC(dc);
  DeleteDC(target);
}

TEST_F(HostGdiTest, FillsAndRectanglesStayOnTheSurface) {
  u16* bits;
  HDC dc = Surface(4, 3, &bits);
  // Clipped to the 4 x 3 surface this leaves columns 0 and 1 of rows 1 and 2, that is indexes 4,
  // 5, 8 and 9. Index 10 is the first pixel right of it in the last row and keeps its 11.
  const RECT r{-5, 1, 2, 100};
  FillRect(dc, &r, GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(bits[0], 1);
  EXPECT_EQ(bits[4], 0);
  EXPECT_EQ(bits[9], 0);
  EXPECT_EQ(bits[10], 11);
  HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  // Right and bottom are exclusive, so the outline runs through column 3 and row 2. Only indexes 5
  // and 6 are left inside for the brush.
  Rectangle(dc, 0, 0, 4, 3);
  EXPECT_EQ(bits[0], 0xF800);
  EXPECT_EQ(bits[11], 0xF800);
  EXPECT_EQ(bits[5], 0x001F);
  EXPECT_EQ(bits[6], 0x001F);
  // The DC goes first, as the pen and brush are still selected into it.
  DeleteDC(dc);
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST_F(HostGdiTest, TextMeasuresByCodePoint) {
  u16* bits;
  HDC dc = Surface(64, 20, &bits);
  LOGFONT lf{};
  lf.lfHeight = 14;
  HFONT font = CreateFontIndirect(&lf);
  ASSERT_NE(font, nullptr);
  SelectObject(dc, font);
  SIZE one{}, two{};
  ASSERT_TRUE(GetTextExtentPoint32(dc, u"A", 1, &one));
  EXPECT_EQ(one.cy, 14);
  ASSERT_TRUE(GetTextExtentPoint32(dc, u"AA", 2, &two));
  // Twice the same letter is exactly twice as wide: no rounding or spacing is added between
  // characters.
  EXPECT_EQ(two.cx, 2 * one.cx);
  // A surrogate pair is one character; a lone surrogate is measured as itself, without overrunning.
  const QXChar pair[] = {0xD83D, 0xDC1F};
  SIZE fish{};
  EXPECT_TRUE(GetTextExtentPoint32(dc, pair, 2, &fish));
  const QXChar lone[] = {0xD83D};
  EXPECT_TRUE(GetTextExtentPoint32(dc, lone, 1, &fish));
  RECT r{0, 0, 64, 20};
  SetTextColor(dc, RGB(255, 255, 255));
  // A length of -1 means the text runs to its terminating zero. The result is the height of the
  // line, 14, not that of the 20-pixel rectangle.
  EXPECT_EQ(DrawText(dc, u"Hi", -1, &r, DT_SINGLELINE), 14);
  DeleteDC(dc);
  DeleteObject(font);
}

// A machine may hold only some of DejaVu Sans's faces: the nearest stands in, weight first, and FreeType
// adds what it lacks.
TEST(HostFontFaces, AMissingFaceFallsBackToTheNearestPresent) {
  const std::string dir = "/usr/share/fonts/truetype/dejavu/";
  // Builds the check for a file's presence that HostChooseFace asks, so the cases do not depend on
  // the fonts installed. The inner lambda copies the names because it outlives the parameter that
  // holds them.
  const auto only = [&](std::vector<std::string> names) {
    return [dir, names](const std::string& path) {
      return std::find_if(names.begin(), names.end(), [&](const std::string& n) { return dir + n == path; }) != names.end();
    };
  };
  const std::vector<std::string> core = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
  // Each case gives the style wanted, the files present, and the expected file with what must be
  // added to it. Bold wanted with only the regular and oblique files takes the regular one and
  // emboldens it. A plain style with only the bold oblique file takes that as it is, since weight
  // and slant can be added but not removed.
  struct Case {
    bool bold, italic;
    std::vector<std::string> present;
    std::string file;
    bool embolden, slant;
  } cases[] = {
      {true, true, core, "DejaVuSans-Bold.ttf", false, true},
      {false, true, core, "DejaVuSans.ttf", false, true},
      {true, false, {"DejaVuSans.ttf", "DejaVuSans-Oblique.ttf"}, "DejaVuSans.ttf", true, false},
      {true, true, {"DejaVuSans-Oblique.ttf"}, "DejaVuSans-Oblique.ttf", true, false},
      {false, false, {"DejaVuSans-BoldOblique.ttf"}, "DejaVuSans-BoldOblique.ttf", false, false},
      {true, true, {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"},
       "DejaVuSans-BoldOblique.ttf", false, false},
  };
  for (const Case& c : cases) {
    const HostFaceChoice choice = HostChooseFace(c.bold, c.italic, only(c.present));
    EXPECT_EQ(choice.file, dir + c.file) << c.bold << c.italic;
    EXPECT_EQ(choice.embolden, c.embolden) << c.bold << c.italic;
    EXPECT_EQ(choice.slant, c.slant) << c.bold << c.italic;
  }
  // Without any of them, any face of the system serves, with both added as asked.
  const HostFaceChoice none = HostChooseFace(true, true, only({}));
  EXPECT_EQ(none.file, HostAnySystemFace());
  EXPECT_TRUE(none.embolden && none.slant);
}

TEST_F(HostGdiTest, AFaceMadeBoldAndSlantedDrawsWiderText) {
  LOGFONT lf{};
  lf.lfHeight = 14;
  const HostFaceChoice regular = HostFaceFor(lf);
  HFONT plain = HostCreateFont(lf, regular);
  // The same file as the plain font, so any difference in width comes from the added weight and
  // slant alone.
  HFONT made = HostCreateFont(lf, HostFaceChoice{regular.file, true, true});
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(made, nullptr);
  SIZE a{}, b{};
  EXPECT_TRUE(HostTextExtent(plain, u"Wm", 2, &a));
  EXPECT_TRUE(HostTextExtent(made, u"Wm", 2, &b));
  EXPECT_GT(b.cx, a.cx);
  // The height must not grow with the added weight, or lines would be spaced differently.
  EXPECT_EQ(b.cy, a.cy);
  u16* bits;
  HDC dc = Surface(40, 20, &bits);
  // The surface starts with no zero pixel, so it is cleared before the drawn ones can be counted.
  std::fill(bits, bits + 40 * 20, u16{0});
  SelectObject(dc, made);
  SetTextColor(dc, RGB(255, 255, 255));
  RECT r{0, 0, 40, 20};
  EXPECT_EQ(DrawText(dc, u"Wm", -1, &r, DT_SINGLELINE), 14);
  // A low bound is enough, since the exact number of pixels depends on the face found on the
  // machine.
  EXPECT_GT(std::count_if(bits, bits + 40 * 20, [](u16 p) { return p != 0; }), 10);
  DeleteDC(dc);
  DeleteObject(plain);
  DeleteObject(made);
}

}  // namespace
