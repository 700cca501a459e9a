#include "tools/assetgen/assetgen_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "game/data/fonts/app_font_glyphs.h"
#include "platform/qx_blob.h"
#include "tools/assetgen/assetgen_source.h"
#include "tools/lib/resbuild.h"
#include "tools/lib/resbuild_qbst.h"

namespace {

struct Colour {
  double r = 0, g = 0, b = 0;
};

struct FontDesc {
  AssetgenLine line;
  u16 id = 0;
  u16 set = 0;
  int size = 12;
  int width = 0;  // the glyphs' horizontal size in pixels; 0: as the size
  int lineHeight = 13;
  int baseline = 10;
  int capitals = 9;  // rows a capital stands above the baseline
  Colour top, bottom, outline;
  bool outlined = true;
  bool digitsOnly = false;
  // Glyphs drawn pixel by pixel, which stand in for the face's: by character, rows top first, '#'
  // the fill and '.' clear.
  std::map<char16_t, std::vector<std::string>> drawn;
};

bool parseColour(const std::string& t, Colour& c) {
  if (t.size() != 7 || t[0] != '#' || t.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return false;
  const u32 v = static_cast<u32>(std::stoul(t.substr(1), nullptr, 16));
  c = {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
  return true;
}

bool parseFont(const AssetgenStatement& s, FontDesc& f, std::string& error) {
  f.line = s.line;
  const auto& t = s.tokens;
  auto bad = [&] {
    return AssetgenFail(error, s.line,
                        "expected font <id> set <set> size <pixels>|<width>x<pixels> height <pixels> baseline <row> capitals <rows> "
                        "fill <colour> <colour> outline <colour>|none glyphs all|digits");
  };
  if (t.size() != 19 || t[2] != "set" || t[4] != "size" || t[6] != "height" || t[8] != "baseline" || t[10] != "capitals" ||
      t[12] != "fill" || t[15] != "outline" || t[17] != "glyphs") {
    return bad();
  }
  i64 id = 0, set = 0, width = 0, size = 0, line = 0, baseline = 0, capitals = 0;
  const size_t x = t[5].find('x');
  if (x != std::string::npos && !QXResParseNumber(t[5].substr(0, x), 4, 64, width)) return bad();
  if (!QXResParseNumber(t[1], 0, 0xFFFF, id) || !QXResParseNumber(t[3], 0, 149, set) ||
      !QXResParseNumber(x == std::string::npos ? t[5] : t[5].substr(x + 1), 4, 64, size) || !QXResParseNumber(t[7], 2, 64, line) ||
      !QXResParseNumber(t[9], 1, line - 1, baseline) || !QXResParseNumber(t[11], 1, baseline, capitals)) {
    return bad();
  }
  if (id != 0 && id != 100 && id != 200 && id != 274 && id != 294) {
    return AssetgenFail(error, s.line, "the game's fonts are 0, 100, 200, 274 and 294");
  }
  f.id = static_cast<u16>(id);
  f.set = static_cast<u16>(set);
  f.size = static_cast<int>(size);
  f.width = static_cast<int>(width);
  f.lineHeight = static_cast<int>(line);
  f.baseline = static_cast<int>(baseline);
  f.capitals = static_cast<int>(capitals);
  f.outlined = t[16] != "none";
  if (!parseColour(t[13], f.top) || !parseColour(t[14], f.bottom) || (f.outlined && !parseColour(t[16], f.outline))) {
    return AssetgenFail(error, s.line, "a colour is written #RRGGBB");
  }
  if (t[18] != "all" && t[18] != "digits") return bad();
  f.digitsOnly = t[18] == "digits";
  return true;
}

u16 rgba4444(const Colour& c, double alpha) {
  auto q = [](double v) { return static_cast<u16>(std::lround(std::clamp(v, 0.0, 1.0) * 15.0)); };
  return static_cast<u16>((q(c.r) << 12) | (q(c.g) << 8) | (q(c.b) << 4) | q(alpha));
}

// A rendered outline: coverage rows, its left column and its top row above the baseline.
struct Ink {
  int left = 0, top = 0, width = 0, rows = 0;
  std::vector<double> cover;
  std::vector<double> accent;  // of a letter with an accent: the accent's share of the coverage
  double at(int x, int row) const { return cover[static_cast<size_t>(row) * width + x]; }
};

// Renders a glyph of the face, pressed down to at most the given rows above the baseline.
bool renderInk(FT_Face face, FT_UInt glyph, int maxTop, Ink& ink) {
  auto load = [&] { return FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0; };
  if (!load()) return false;
  if (face->glyph->bitmap_top > maxTop && maxTop > 0) {
    FT_Matrix squash{0x10000, 0, 0, static_cast<FT_Fixed>(0x10000 * static_cast<double>(maxTop) / face->glyph->bitmap_top)};
    FT_Set_Transform(face, &squash, nullptr);
    const bool loaded = load();
    FT_Set_Transform(face, nullptr, nullptr);
    if (!loaded) return false;
  }
  const FT_GlyphSlot g = face->glyph;
  ink.left = g->bitmap_left;
  ink.top = g->bitmap_top;
  ink.width = static_cast<int>(g->bitmap.width);
  ink.rows = static_cast<int>(g->bitmap.rows);
  ink.cover.assign(static_cast<size_t>(ink.width) * ink.rows, 0.0);
  for (int row = 0; row < ink.rows; ++row) {
    for (int col = 0; col < ink.width; ++col) {
      ink.cover[static_cast<size_t>(row) * ink.width + col] = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0;
    }
  }
  return true;
}

// A letter built of a base glyph and an accent above it (the face's composite glyphs): the glyph
// indices and the accent's offset in 26.6 pixels; false for any other glyph.
bool accentedParts(FT_Face face, FT_UInt glyph, FT_UInt& base, FT_UInt& accent, FT_Pos& dx, FT_Pos& dy) {
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_RECURSE | FT_LOAD_NO_SCALE) != 0) return false;
  const FT_GlyphSlot g = face->glyph;
  if (g->format != FT_GLYPH_FORMAT_COMPOSITE || g->num_subglyphs != 2) return false;
  FT_Int index[2] = {}, arg1[2] = {}, arg2[2] = {};
  FT_UInt flags[2] = {};
  FT_Matrix matrix;
  for (FT_UInt i = 0; i < 2; ++i) {
    if (FT_Get_SubGlyph_Info(g, i, &index[i], &flags[i], &arg1[i], &arg2[i], &matrix) != 0) return false;
    if (!(flags[i] & FT_SUBGLYPH_FLAG_ARGS_ARE_XY_VALUES)) return false;
  }
  if (arg1[0] != 0 || arg2[0] != 0 || arg2[1] <= 0) return false;
  base = static_cast<FT_UInt>(index[0]);
  accent = static_cast<FT_UInt>(index[1]);
  dx = FT_MulFix(arg1[1], face->size->metrics.x_scale);
  dy = FT_MulFix(arg2[1], face->size->metrics.y_scale);
  return true;
}

// An accent pressed into the two or three rows over a capital is faint: its strongest pixel is made
// full and the rest in proportion, so that its shape (a stroke, a caret, two dots) reads at a glance.
void strengthen(Ink& mark) {
  double strongest = 0;
  for (double c : mark.cover) strongest = std::max(strongest, c);
  if (strongest <= 0 || strongest >= 1) return;
  for (double& c : mark.cover) c = std::min(1.0, c / strongest);
}

// The glyph's coverage on the font's line. Every glyph stands at most the capitals' rows above the
// baseline, pressed down when the face draws it taller; an accent above a letter keeps to the rows
// over it, one row (the outline's) apart from the letter, pressed down only when it is taller than
// those rows, so that an accented capital is as tall as the others.
bool lineInk(FT_Face face, const FontDesc& f, char16_t character, Ink& ink) {
  const FT_UInt glyph = FT_Get_Char_Index(face, character);
  if (glyph == 0) return false;
  FT_UInt base = 0, accent = 0;
  FT_Pos dx = 0, dy = 0;
  if (!accentedParts(face, glyph, base, accent, dx, dy)) return renderInk(face, glyph, f.capitals, ink);
  Ink letter, mark;
  if (!renderInk(face, base, f.capitals, letter) || !renderInk(face, accent, 0, mark)) return false;
  // Rows counted down from the line's top: the letter's first row, the accent's natural place.
  const int letterTop = f.baseline - letter.top;
  int markTop = std::max(0, f.baseline - (mark.top + static_cast<int>((dy + 32) >> 6)));
  const int room = letterTop - 1;  // the rows above the letter but its outline's
  if (markTop + mark.rows > room) {
    if (mark.rows > room) {
      if (room < 1) return false;
      FT_Matrix squash{0x10000, 0, 0, static_cast<FT_Fixed>(0x10000 * static_cast<double>(room) / mark.rows)};
      FT_Set_Transform(face, &squash, nullptr);
      const bool loaded = renderInk(face, accent, 0, mark);
      FT_Set_Transform(face, nullptr, nullptr);
      if (!loaded) return false;
    }
    markTop = std::max(0, room - mark.rows);
  }
  strengthen(mark);
  const int markLeft = mark.left + static_cast<int>((dx + 32) >> 6);
  const int left = std::min(letter.left, markLeft);
  const int right = std::max(letter.left + letter.width, markLeft + mark.width);
  const int top = std::min(letterTop, markTop);
  const int bottom = std::max(letterTop + letter.rows, markTop + mark.rows);
  Ink both;
  both.left = left;
  both.top = f.baseline - top;
  both.width = right - left;
  both.rows = bottom - top;
  both.cover.assign(static_cast<size_t>(both.width) * both.rows, 0.0);
  both.accent = both.cover;
  auto add = [&](std::vector<double>& cover, const Ink& part, int partLeft, int partTop) {
    for (int row = 0; row < part.rows; ++row) {
      for (int col = 0; col < part.width; ++col) {
        double& c = cover[static_cast<size_t>(partTop - top + row) * both.width + partLeft - left + col];
        c = std::min(1.0, c + part.at(col, row));
      }
    }
  };
  add(both.cover, letter, letter.left, letterTop);
  add(both.cover, mark, markLeft, markTop);
  add(both.accent, mark, markLeft, markTop);
  ink = std::move(both);
  return true;
}

// An exclamation mark whose stroke runs into its dot reads as an l: the row above the dot is cleared,
// so that the outline runs between them.
void separateDot(Ink& ink) {
  std::vector<double> strongest(static_cast<size_t>(ink.rows), 0.0);
  for (int row = 0; row < ink.rows; ++row) {
    for (int col = 0; col < ink.width; ++col) strongest[static_cast<size_t>(row)] = std::max(strongest[static_cast<size_t>(row)], ink.at(col, row));
  }
  // The dot: the inked rows at the bottom; the gap: the first fainter row above them.
  int row = ink.rows - 1;
  while (row > 0 && strongest[static_cast<size_t>(row)] < 0.5) --row;
  const int dotBottom = row;
  while (row > 0 && strongest[static_cast<size_t>(row)] >= 0.75 && dotBottom - row < 2) --row;
  for (int col = 0; col < ink.width; ++col) ink.cover[static_cast<size_t>(row) * ink.width + col] = 0.0;
}

// One glyph: its coverage placed on the font's line, the fill shaded from top to baseline, under it a
// one-pixel outline grown from the coverage.
bool renderGlyph(FT_Face face, const FontDesc& f, char16_t character, u16 blobId, QXBstBlob& blob, std::string& error) {
  const int pad = f.outlined ? 1 : 0;
  Ink ink;
  if (!lineInk(face, f, character, ink) || FT_Load_Char(face, character, FT_LOAD_TARGET_LIGHT) != 0) {
    return AssetgenFail(error, f.line, "the face cannot render character " + std::to_string(static_cast<int>(character)));
  }
  if (character == u'!') separateDot(ink);
  const int advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  const int inkRight = ink.left + ink.width;
  const int width = std::max(advance, inkRight) + 2 * pad;
  const int height = f.lineHeight;
  std::vector<double> cover(static_cast<size_t>(width) * height, 0.0);
  std::vector<double> accent(ink.accent.empty() ? 0 : cover.size(), 0.0);
  // The origin is always the column after the outline's, so that a glyph whose ink reaches left of
  // it (the hook of a j) keeps its stem where its neighbours expect it. A glyph starts at the pen,
  // which lies on the last column of the glyph before (the character spacing of -1): ink left of the
  // origin hangs into that column, and what the face draws further left is folded into it.
  for (int row = 0; row < ink.rows; ++row) {
    const int y = f.baseline - ink.top + row;
    if (y < 0 || y >= height) continue;
    for (int col = 0; col < ink.width; ++col) {
      const size_t at = static_cast<size_t>(y) * width + std::max(0, pad + ink.left + col);
      cover[at] = std::max(cover[at], ink.at(col, row));
      if (!accent.empty()) accent[at] = std::max(accent[at], ink.accent[static_cast<size_t>(row) * ink.width + col]);
    }
  }
  const int capTop = std::max(0, f.baseline - static_cast<int>((face->size->metrics.ascender >> 6) * 3 / 4));
  std::vector<u16> pixels(cover.size(), 0);
  for (int y = 0; y < height; ++y) {
    const double t = std::clamp((y - capTop) / std::max(1.0, static_cast<double>(f.baseline - capTop)), 0.0, 1.0);
    const Colour fill{f.top.r + (f.bottom.r - f.top.r) * t, f.top.g + (f.bottom.g - f.top.g) * t,
                      f.top.b + (f.bottom.b - f.top.b) * t};
    for (int x = 0; x < width; ++x) {
      const double c = cover[static_cast<size_t>(y) * width + x];
      double o = 0;
      if (f.outlined) {
        // The outlines of the letter and of its accent apart; where both would meet in the row
        // between them, that row stays clear, so that the accent never reads as part of the letter.
        double letterOutline = 0, accentOutline = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            const double weight = dx != 0 && dy != 0 ? 0.75 : 1.0;
            const size_t at = static_cast<size_t>(ny) * width + nx;
            const double fromAccent = accent.empty() ? 0 : accent[at];
            letterOutline = std::max(letterOutline, (cover[at] - fromAccent) * weight);
            accentOutline = std::max(accentOutline, fromAccent * weight);
          }
        }
        constexpr double kVisible = 0.25;
        if (c == 0 && letterOutline >= kVisible && accentOutline >= kVisible) continue;
        o = std::min(1.0, std::max(letterOutline, accentOutline) * 1.6);
      }
      const double a = c + o * (1 - c);
      if (a * 15.0 < 0.5) continue;
      const Colour mixed{(fill.r * c + f.outline.r * o * (1 - c)) / a, (fill.g * c + f.outline.g * o * (1 - c)) / a,
                         (fill.b * c + f.outline.b * o * (1 - c)) / a};
      pixels[static_cast<size_t>(y) * width + x] = rgba4444(mixed, a);
    }
  }
  blob = QXBstMaskedBlob(static_cast<i16>(blobId), static_cast<i16>(width), static_cast<i16>(height), pixels, 0);
  return true;
}

// A glyph drawn pixel by pixel: its '#' cells opaque in the font's fill, shaded from the top row to the
// bottom one; no outline, no soft edge, so that a glyph a few pixels high keeps every stroke whole.
QXBstBlob drawnGlyph(const FontDesc& f, const std::vector<std::string>& rows, u16 blobId) {
  const int width = static_cast<int>(rows[0].size());
  const int height = static_cast<int>(rows.size());
  std::vector<u16> pixels(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    const double t = height > 1 ? static_cast<double>(y) / (height - 1) : 0.0;
    const Colour fill{f.top.r + (f.bottom.r - f.top.r) * t, f.top.g + (f.bottom.g - f.top.g) * t,
                      f.top.b + (f.bottom.b - f.top.b) * t};
    for (int x = 0; x < width; ++x) {
      if (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#') pixels[static_cast<size_t>(y) * width + x] = rgba4444(fill, 1.0);
    }
  }
  return QXBstMaskedBlob(static_cast<i16>(blobId), static_cast<i16>(width), static_cast<i16>(height), pixels, 0);
}

// drawn <font id> <character> <row>...: one row a token, as many as the font's height, all as wide.
bool parseDrawn(const AssetgenStatement& s, std::vector<FontDesc>& fonts, std::string& error) {
  const auto& t = s.tokens;
  i64 id = 0;
  if (t.size() < 4 || !QXResParseNumber(t[1], 0, 0xFFFF, id) || t[2].size() != 1) {
    return AssetgenFail(error, s.line, "expected drawn <font id> <character> <row>...");
  }
  const auto font = std::find_if(fonts.begin(), fonts.end(), [&](const FontDesc& f) { return f.id == id; });
  if (font == fonts.end()) return AssetgenFail(error, s.line, "font " + t[1] + " is not described above");
  const std::vector<std::string> rows(t.begin() + 3, t.end());
  if (static_cast<int>(rows.size()) != font->lineHeight) {
    return AssetgenFail(error, s.line, "a glyph of font " + t[1] + " has " + std::to_string(font->lineHeight) + " rows");
  }
  for (const std::string& row : rows) {
    if (row.size() != rows[0].size() || row.find_first_not_of("#.") != std::string::npos) {
      return AssetgenFail(error, s.line, "every row is as wide as the first, of '#' and '.'");
    }
  }
  const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(t[2][0]));
  if (font->digitsOnly && (c < u'0' || c > u'9')) return AssetgenFail(error, s.line, "font " + t[1] + " holds only digits");
  if (!font->drawn.emplace(c, rows).second) return AssetgenFail(error, s.line, "the character is drawn twice");
  return true;
}

struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};

}  // namespace

bool AssetgenAddFonts(const std::filesystem::path& fontDir, QXResDatabaseBuilder& db, std::string& error) {
  const std::filesystem::path file = fontDir / "fonts.txt";
  std::vector<AssetgenStatement> statements;
  if (!AssetgenReadStatements(file, statements, error)) return false;
  std::string facePath;
  std::vector<FontDesc> fonts;
  for (const auto& s : statements) {
    if (s.tokens[0] == "face" && s.tokens.size() == 2) {
      facePath = s.tokens[1];
    } else if (s.tokens[0] == "font") {
      fonts.emplace_back();
      if (!parseFont(s, fonts.back(), error)) return false;
    } else if (s.tokens[0] == "drawn") {
      if (!parseDrawn(s, fonts, error)) return false;
    } else {
      return AssetgenFail(error, s.line, "expected face <file>, font <id> ... or drawn <id> ...");
    }
  }
  if (facePath.empty()) return (error = file.string() + ": no face is named", false);
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) return (error = "FreeType cannot start", false);
  std::unique_ptr<FT_LibraryRec_, LibraryCloser> library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(library.get(), facePath.c_str(), 0, &rawFace) != 0) {
    return (error = file.string() + ": cannot open the face " + facePath + " (Debian package fonts-comfortaa)", false);
  }
  std::unique_ptr<FT_FaceRec_, FaceCloser> face(rawFace);

  std::map<u16, QXBstSet> sets;
  for (const FontDesc& f : fonts) {
    if (FT_Set_Pixel_Sizes(face.get(), static_cast<FT_UInt>(f.width), static_cast<FT_UInt>(f.size)) != 0) {
      return AssetgenFail(error, f.line, "the face has no size " + std::to_string(f.size));
    }
    QXBstSet& set = sets[f.set];
    set.format = QX_BLOB_FORMAT_RGBA4444;
    set.packing = QX_BLOB_PACK_ZLIB;
    for (u16 i = 0; i < kAppFontGlyphCount; ++i) {
      const char16_t c = kAppFontCharacters[i];
      if (f.digitsOnly && (c < u'0' || c > u'9')) continue;
      QXBstBlob blob;
      if (const auto drawn = f.drawn.find(c); drawn != f.drawn.end()) {
        blob = drawnGlyph(f, drawn->second, AppFontGlyphBlob(f.id, i));
      } else if (!renderGlyph(face.get(), f, c, AppFontGlyphBlob(f.id, i), blob, error)) {
        return false;
      }
      set.blobs.push_back(std::move(blob));
    }
  }
  for (auto& [id, set] : sets) {
    std::sort(set.blobs.begin(), set.blobs.end(), [](const QXBstBlob& a, const QXBstBlob& b) { return a.id < b.id; });
    std::vector<u8> bytes = QXWriteBst(set);
    if (bytes.size() > 0xFFFF) return (error = file.string() + ": the glyphs of set " + std::to_string(id) + " exceed 64 KiB", false);
    if (!db.add(QXFourCC("qBST"), id, std::move(bytes))) return (error = file.string() + ": set " + std::to_string(id) + " is made twice", false);
  }
  return true;
}
