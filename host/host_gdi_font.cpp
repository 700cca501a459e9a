// Text through FreeType. DejaVu Sans stands in for the handheld's face, whatever name a font asks for,
// so that text measures the same in tests and in play. A machine may lack some of its four faces (the
// slanted ones come in a package of their own): the nearest face present stands in, slanted or
// emboldened by FreeType, so that making a font never fails for want of a file.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <filesystem>
#include <new>
#include <unordered_map>

#include "host/host_gdi_local.h"

namespace {

// File names are appended directly, so the closing slash is needed.
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
// Searched for any face when none of DejaVu Sans is there.
constexpr const char* kSystemFontDir = "/usr/share/fonts/";

struct FaceFile {
  const char* name;
  bool bold;
  bool italic;
};
constexpr FaceFile kFaceFiles[] = {{"DejaVuSans.ttf", false, false},
                                   {"DejaVuSans-Bold.ttf", true, false},
                                   {"DejaVuSans-Oblique.ttf", false, true},
                                   {"DejaVuSans-BoldOblique.ttf", true, true}};
// The stock font's cell height; the handheld's system font is about this size.
constexpr int kStockHeight = 14;

// Owns the FreeType handle. It is shared by g_library and each open face, so the engine is shut
// down only after the last face has gone, even when HostResetFonts runs while fonts are still in
// use.
struct Library {
  FT_Library ft = nullptr;
  ~Library() {
    if (ft) FT_Done_FreeType(ft);
  }
};

std::shared_ptr<Library> g_library;
std::unique_ptr<HostGdiObject> g_stockFont;

std::shared_ptr<Library> GetLibrary() {
  if (!g_library) {
    auto library = std::make_shared<Library>();
    // A failed start is not kept, so the next request tries again.
    if (FT_Init_FreeType(&library->ft) != 0) return nullptr;
    g_library = library;
  }
  return g_library;
}

// One rendered character: left and top place its bitmap relative to the pen position and the
// baseline, with top counted upwards. A blank has an advance but no coverage.
struct Glyph {
  int advance = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  std::vector<u8> coverage;  // width x rows, 0..255
};

}  // namespace

// An opened face at one size, with the glyphs rendered so far. Size, slant and weight must be
// settled before the first call of glyph, because the cache is keyed by code point alone.
struct HostFontFace {
  std::shared_ptr<Library> library;
  FT_Face face = nullptr;
  bool emboldened = false;
  bool slanted = false;
  int cellHeight = 0;
  int ascent = 0;
  std::unordered_map<char32_t, Glyph> glyphs;

  // The face is closed in the destructor's body, before the library member is released; FreeType
  // must still be running at that point.
  ~HostFontFace() {
    if (face) FT_Done_Face(face);
  }

  // Renders a character at its first use and serves it from the cache afterwards. A character that
  // fails to load is cached as an empty glyph with advance 0, so it is not tried again. The
  // reference stays valid as the map grows.
  const Glyph& glyph(char32_t code) {
    auto found = glyphs.find(code);
    if (found != glyphs.end()) return found->second;
    Glyph g;
    if (load(code)) {
      const FT_GlyphSlot slot = face->glyph;
      // FreeType counts advances in 64ths of a pixel; adding 32 rounds to the nearest whole pixel:
      // 544 (8.5 pixels) gives 9, 543 gives 8. It is read after load, so a change made by
      // emboldening is measured too.
      g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      const FT_Bitmap& b = slot->bitmap;
      // Only grey bitmaps, one byte per pixel, fit the coverage table. A glyph in another format
      // keeps its advance and draws nothing.
      if (b.pixel_mode == FT_PIXEL_MODE_GRAY) {
        g.width = static_cast<int>(b.width);
        g.rows = static_cast<int>(b.rows);
        g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
        for (int r = 0; r < g.rows; ++r) {
          // The pitch of FreeType's rows may differ from their width; copying row by row packs
          // them tightly, as HostDrawText expects.
          std::copy_n(b.buffer + static_cast<ptrdiff_t>(r) * b.pitch, g.width, g.coverage.begin() + r * g.width);
        }
      }
    }
    return glyphs.emplace(code, std::move(g)).first->second;
  }

 private:
  // Loads and renders the glyph, with the slant and weight the face's file lacks.
  bool load(char32_t code) {
    if (!emboldened && !slanted) return FT_Load_Char(face, code, FT_LOAD_RENDER) == 0;
    // Slanting and emboldening work on the outline, so embedded bitmaps are excluded and rendering
    // comes last.
    if (FT_Load_Char(face, code, FT_LOAD_NO_BITMAP) != 0) return false;
    if (slanted) FT_GlyphSlot_Oblique(face->glyph);
    if (emboldened) FT_GlyphSlot_Embolden(face->glyph);
    return FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
  }
};

// Takes the file test as a parameter, so the choice itself does not touch the folder unless no
// listed face is present.
HostFaceChoice HostChooseFace(bool bold, bool italic, const std::function<bool(const std::string&)>& present) {
  // Weight weighs more than slant: a synthetic slant is the closer likeness.
  const FaceFile* best = nullptr;
  int bestCost = 0;
  for (const FaceFile& file : kFaceFiles) {
    if (!present(std::string(kFontDir) + file.name)) continue;
    // The four files get four different costs from 0 to 3, so the table's order does not matter.
    // For bold italic with only the regular and the bold file present, they cost 3 and 1: bold is
    // taken and slanted.
    const int cost = (file.bold != bold ? 2 : 0) + (file.italic != italic ? 1 : 0);
    if (!best || cost < bestCost) {
      best = &file;
      bestCost = cost;
    }
  }
  // A missing style is added, but a surplus one cannot be removed: if only the bold file is there,
  // regular text comes out bold.
  if (best) return {std::string(kFontDir) + best->name, bold && !best->bold, italic && !best->italic};
  // The style of an arbitrary face is not known, so both wishes are left to FreeType. The file
  // name may be empty here; OpenFace then fails.
  return {HostAnySystemFace(), bold, italic};
}

std::string HostAnySystemFace() {
  std::error_code error;
  std::vector<std::string> faces;
  // The error code forms keep a missing or unreadable folder from throwing; the walk ends there
  // and the faces found so far still count.
  for (auto it = std::filesystem::recursive_directory_iterator(kSystemFontDir, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::string ext = it->path().extension().string();
    if (ext == ".ttf" || ext == ".otf") faces.push_back(it->path().string());
  }
  // Directory order is unspecified; sorting makes the pick the same on every run with the same
  // files.
  std::sort(faces.begin(), faces.end());
  return faces.empty() ? std::string() : faces.front();
}

namespace {

std::shared_ptr<HostFontFace> OpenFace(const LOGFONT& lf, const HostFaceChoice& choice) {
  std::shared_ptr<Library> library = GetLibrary();
  if (!library) return nullptr;
  auto face = std::make_shared<HostFontFace>();
  face->library = library;
  face->emboldened = choice.embolden;
  face->slanted = choice.slant;
  if (choice.file.empty() || FT_New_Face(library->ft, choice.file.c_str(), 0, &face->face) != 0) return nullptr;
  const FT_Face f = face->face;
  // The descender is negative below the baseline, so this is the full cell in font units. It is a
  // divisor further down and must be positive.
  const int units = f->ascender - f->descender;
  if (units <= 0) return nullptr;
  FT_Error error;
  if (lf.lfHeight < 0) {
    error = FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(-static_cast<i64>(lf.lfHeight)));
    // The cell height follows from the em size, rounded up. With 2400 units of cell, 2048 per em
    // and a height of -12 this is 28800 / 2048, so 15. Widening before the negation keeps the
    // smallest LONG from overflowing.
    face->cellHeight = static_cast<int>((static_cast<i64>(units) * -static_cast<i64>(lf.lfHeight) +
                                         f->units_per_EM - 1) / f->units_per_EM);
  } else {
    face->cellHeight = lf.lfHeight > 0 ? lf.lfHeight : kStockHeight;
    // Asks FreeType to scale ascender minus descender to the cell height, given in 64ths of a
    // pixel; a width and resolutions of 0 mean the same scale both ways and no conversion from
    // points.
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, static_cast<FT_Long>(face->cellHeight) * 64, 0, 0};
    error = FT_Request_Size(f, &request);
  }
  if (error != 0) return nullptr;
  // The ascender's share of the cell, rounded to nearest: with a cell of 16, an ascender of 1900
  // and 2400 units, 12.67 becomes 13. HostDrawText puts the baseline that far below the top.
  face->ascent = static_cast<int>((static_cast<i64>(face->cellHeight) * f->ascender + units / 2) / units);
  return face;
}

// The next code point of UTF-16 text; a lone surrogate stands for itself.
char32_t NextCode(const QXChar* text, int length, int& i) {
  // Needs i < length and moves i by one or two units. The pair 0xD83D 0xDE00 gives 0x10000 +
  // 0xF400 + 0x200 = 0x1F600; a high surrogate that is the last unit is not looked past.
  const char32_t c = text[i++];
  if (c >= 0xD800 && c < 0xDC00 && i < length && text[i] >= 0xDC00 && text[i] < 0xE000) {
    return 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
  }
  return c;
}

u16 BlendChannelwise(u16 d, COLORREF colour, int cover) {
  const int r = (d >> 11) & 0x1F, g = (d >> 5) & 0x3F, b = d & 0x1F;
  const int cr = GetRValue(colour) >> 3, cg = GetGValue(colour) >> 2, cb = GetBValue(colour) >> 3;
  // Each channel moves from the surface towards the colour by cover / 255, with 255 reaching it
  // exactly. Red 31 towards 0 at cover 128 gives 31 - 15 = 16. Results stay between the two ends,
  // so no field spills into its neighbour.
  const int nr = r + (cr - r) * cover / 255, ng = g + (cg - g) * cover / 255, nb = b + (cb - b) * cover / 255;
  return static_cast<u16>((nr << 11) | (ng << 5) | nb);
}

}  // namespace

HostFaceChoice HostFaceFor(const LOGFONT& font) {
  // There are only two weights to choose from, and 600 is the border: FW_NORMAL takes the regular
  // file, FW_BOLD the bold one.
  return HostChooseFace(font.lfWeight >= 600, font.lfItalic != 0, [](const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
  });
}

HFONT CreateFontIndirect(const LOGFONT* font) { return font ? HostCreateFont(*font, HostFaceFor(*font)) : nullptr; }

HFONT HostCreateFont(const LOGFONT& font, const HostFaceChoice& choice) {
  std::shared_ptr<HostFontFace> face = OpenFace(font, choice);
  if (!face) return nullptr;
  HFONT object = new (std::nothrow) HostGdiObject();
  if (!object) return nullptr;
  object->kind = HostGdiKind::Font;
  object->logFont = font;
  object->face = std::move(face);
  return object;
}

// Opened at first use and kept until HostResetFonts. When no face can be opened the answer is null
// and nothing is stored; HostTextExtent and HostDrawText accept that null.
HostGdiObject* HostStockFont() {
  if (!g_stockFont) {
    LOGFONT lf{};
    lf.lfHeight = kStockHeight;
    lf.lfWeight = FW_NORMAL;
    std::shared_ptr<HostFontFace> face = OpenFace(lf, HostFaceFor(lf));
    if (!face) return nullptr;
    g_stockFont = std::make_unique<HostGdiObject>();
    g_stockFont->kind = HostGdiKind::Font;
    g_stockFont->stock = true;
    g_stockFont->logFont = lf;
    g_stockFont->face = std::move(face);
  }
  return g_stockFont.get();
}

BOOL HostTextExtent(HFONT font, const QXChar* text, int length, SIZE* out) {
  if (!font || font->kind != HostGdiKind::Font || !font->face) return FALSE;
  HostFontFace& face = *font->face;
  int width = 0;
  // Adds the same rounded advances by which HostDrawText steps, without kerning, so centred and
  // right-aligned text lands where it was measured.
  for (int i = 0; i < length;) width += face.glyph(NextCode(text, length, i)).advance;
  out->cx = width;
  out->cy = face.cellHeight;
  return TRUE;
}

void HostDrawText(const HostSurface& surface, HFONT font, const QXChar* text, int length, int x, int y,
                  COLORREF colour, RECT* changed) {
  if (!font || font->kind != HostGdiKind::Font || !font->face) return;
  HostFontFace& face = *font->face;
  const int baseline = y + face.ascent;
  // The box starts inside out, so the first visible glyph sets all four sides.
  RECT box{surface.width, surface.height, 0, 0};
  for (int i = 0; i < length;) {
    const Glyph& g = face.glyph(NextCode(text, length, i));
    const int gx = x + g.left, gy = baseline - g.top;
    // Clips the glyph's own columns and rows: with gx = -3 and a width of 8, drawing starts at
    // column 3. A glyph wholly outside gets an empty range, but the pen still advances past it.
    const int c0 = std::max(0, -gx), c1 = std::min(g.width, surface.width - gx);
    const int r0 = std::max(0, -gy), r1 = std::min(g.rows, surface.height - gy);
    for (int r = r0; r < r1; ++r) {
      u16* row = surface.pixels + static_cast<size_t>(gy + r) * surface.width + gx;
      const u8* cover = g.coverage.data() + static_cast<size_t>(r) * g.width;
      for (int c = c0; c < c1; ++c) {
        if (cover[c]) row[c] = BlendChannelwise(row[c], colour, cover[c]);
      }
    }
    if (c0 < c1 && r0 < r1) {
      box.left = std::min<LONG>(box.left, gx + c0);
      box.top = std::min<LONG>(box.top, gy + r0);
      box.right = std::max<LONG>(box.right, gx + c1);
      box.bottom = std::max<LONG>(box.bottom, gy + r1);
    }
    x += g.advance;
  }
  if (box.right > box.left) *changed = box;
}

void HostResetFonts() {
  // Contexts let go of the stock font before it is freed. Fonts that callers still own keep
  // working, since their faces hold the library.
  if (g_stockFont) HostDetach(g_stockFont.get());
  g_stockFont.reset();
  g_library.reset();
}
