#include "tools/assetgen/assetgen_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "game/screens/app_font_glyphs.h"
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
  Colour top, bottom, outline;
  bool outlined = true;
  bool digitsOnly = false;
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
                        "expected font <id> set <set> size <pixels>|<width>x<pixels> height <pixels> baseline <row> fill <colour> <colour> "
                        "outline <colour>|none glyphs all|digits");
  };
  if (t.size() != 17 || t[2] != "set" || t[4] != "size" || t[6] != "height" || t[8] != "baseline" || t[10] != "fill" ||
      t[13] != "outline" || t[15] != "glyphs") {
    return bad();
  }
  i64 id = 0, set = 0, width = 0, size = 0, line = 0, baseline = 0;
  const size_t x = t[5].find('x');
  if (x != std::string::npos && !QXResParseNumber(t[5].substr(0, x), 4, 64, width)) return bad();
  if (!QXResParseNumber(t[1], 0, 0xFFFF, id) || !QXResParseNumber(t[3], 0, 149, set) ||
      !QXResParseNumber(x == std::string::npos ? t[5] : t[5].substr(x + 1), 4, 64, size) || !QXResParseNumber(t[7], 2, 64, line) ||
      !QXResParseNumber(t[9], 1, line - 1, baseline)) {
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
  f.outlined = t[14] != "none";
  if (!parseColour(t[11], f.top) || !parseColour(t[12], f.bottom) || (f.outlined && !parseColour(t[14], f.outline))) {
    return AssetgenFail(error, s.line, "a colour is written #RRGGBB");
  }
  if (t[16] != "all" && t[16] != "digits") return bad();
  f.digitsOnly = t[16] == "digits";
  return true;
}

u16 rgba4444(const Colour& c, double alpha) {
  auto q = [](double v) { return static_cast<u16>(std::lround(std::clamp(v, 0.0, 1.0) * 15.0)); };
  return static_cast<u16>((q(c.r) << 12) | (q(c.g) << 8) | (q(c.b) << 4) | q(alpha));
}

// One glyph: the face's coverage placed on the font's line, the fill shaded from top to baseline,
// under it a one-pixel outline grown from the coverage.
bool renderGlyph(FT_Face face, const FontDesc& f, char16_t character, u16 blobId, QXBstBlob& blob, std::string& error) {
  const int pad = f.outlined ? 1 : 0;
  auto load = [&] { return FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0; };
  if (!load()) {
    return AssetgenFail(error, f.line, "the face cannot render character " + std::to_string(static_cast<int>(character)));
  }
  // A capital with an accent is taller than the line: it is pressed down to fit, standing on the
  // baseline, so that the accent shows.
  const int room = f.baseline - pad;
  if (face->glyph->bitmap_top > room) {
    FT_Matrix squash{0x10000, 0, 0, static_cast<FT_Fixed>(0x10000 * static_cast<double>(room) / face->glyph->bitmap_top)};
    FT_Set_Transform(face, &squash, nullptr);
    const bool loaded = load();
    FT_Set_Transform(face, nullptr, nullptr);
    if (!loaded) return AssetgenFail(error, f.line, "the face cannot render character " + std::to_string(static_cast<int>(character)));
  }
  const FT_GlyphSlot g = face->glyph;
  const int advance = static_cast<int>((g->advance.x + 32) >> 6);
  const int left = std::min(0, g->bitmap_left);
  const int inkRight = g->bitmap_left + static_cast<int>(g->bitmap.width);
  const int width = std::max(advance, inkRight) - left + 2 * pad;
  const int height = f.lineHeight;
  std::vector<double> cover(static_cast<size_t>(width) * height, 0.0);
  for (unsigned row = 0; row < g->bitmap.rows; ++row) {
    const int y = f.baseline - g->bitmap_top + static_cast<int>(row);
    if (y < 0 || y >= height) continue;
    for (unsigned col = 0; col < g->bitmap.width; ++col) {
      const int x = pad + g->bitmap_left - left + static_cast<int>(col);
      cover[static_cast<size_t>(y) * width + x] = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0;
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
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            const double weight = dx != 0 && dy != 0 ? 0.75 : 1.0;
            o = std::max(o, cover[static_cast<size_t>(ny) * width + nx] * weight);
          }
        }
        o = std::min(1.0, o * 1.6);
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
    } else {
      return AssetgenFail(error, s.line, "expected face <file> or font <id> ...");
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
      if (!renderGlyph(face.get(), f, c, AppFontGlyphBlob(f.id, i), blob, error)) return false;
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
