/*
 * Changes the text of an SVG for one frame, renders a box of it through librsvg and cairo, and
 * packs the result into 16-bit pixels. ArtChangeParts works on the text, so it has to run before
 * ArtRender parses it. ArtRender leaves cairo's premultiplied pixels in an ArtImage; the two blob
 * converters bring back the straight colours before packing, while ArtPixels565 keeps them as they
 * look over black. The library objects sit in unique_ptrs, so early returns release them.
 */
#include "tools/assetgen/art_render.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cctype>
#include <cstdio>
#include <memory>

namespace {

// Rounds to three decimals, so 0.0004 is written as 0.000.
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

std::string transformOf(const ArtChange& c) {
  switch (c.op) {
    case ArtOp::Rotate:
      return "rotate(" + number(c.a) + " " + number(c.pivotX) + " " + number(c.pivotY) + ")";
    case ArtOp::Move:
      return "translate(" + number(c.a) + " " + number(c.b) + ")";
    case ArtOp::Scale:
      // SVG applies the rightmost step first: the pivot moves to the origin, the part is scaled
      // and then moved back. With the pivot at 10 and a scale of 2, x = 12 goes to 2, 4 and then
      // 14.
      return "translate(" + number(c.pivotX) + " " + number(c.pivotY) + ") scale(" + number(c.a) + " " + number(c.b) +
             ") translate(" + number(-c.pivotX) + " " + number(-c.pivotY) + ")";
    default:
      return {};
  }
}

// Where an attribute's value starts inside [open, close) of the text (either quote), or npos.
size_t attributeValue(const std::string& svg, size_t open, size_t close, const std::string& name, char& quote) {
  for (char q : {'"', '\''}) {
    // The leading blank keeps a search for opacity from matching inside fill-opacity.
    const std::string key = " " + name + "=" + q;
    const size_t at = svg.substr(open, close - open).find(key);
    if (at != std::string::npos) {
      quote = q;
      return open + at + key.size();
    }
  }
  return std::string::npos;
}

// Sets an attribute inside the start tag [open, close) of the text; a transform goes in front of the
// element's own, so it applies after it.
void setAttribute(std::string& svg, size_t open, size_t close, const std::string& name, const std::string& value,
                  bool prepend) {
  char quote = '"';
  const size_t start = attributeValue(svg, open, close, name, quote);
  if (start == std::string::npos) {
    size_t end = close;
    // In a self-closing tag the new attribute has to go before the '/', or the tag would be
    // broken.
    if (end > open && svg[end - 1] == '/') --end;
    svg.insert(end, " " + name + "=\"" + value + "\"");
    return;
  }
  const size_t stop = svg.find(quote, start);
  // A rotate followed by a move becomes "translate(...) rotate(...)", so the rotation acts first
  // and the changes keep their written order. Values that are replaced work differently: the last
  // show or opacity wins.
  if (prepend) svg.insert(start, value + " ");
  else svg.replace(start, stop - start, value);
}

struct HandleFree {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

struct Colour {
  u32 a, r, g, b;
};

// The straight (not premultiplied) colour of a cairo pixel.
Colour straight(u32 p) {
  const u32 a = p >> 24;
  // Stops a division by zero; a fully transparent pixel has no colour to bring back.
  if (a == 0) return {0, 0, 0, 0};
  // Adding half of a rounds to nearest: a component of 64 at alpha 128 becomes (16320 + 64) / 128
  // = 128.
  auto un = [&](u32 c) { return (c * 255 + a / 2) / a; };
  return {a, un((p >> 16) & 255), un((p >> 8) & 255), un(p & 255)};
}

u16 to565(const Colour& c) {
  // Adding 127 before the division rounds to nearest, so 255 gives the full 31 or 63 and a red of
  // 128 gives 16.
  return static_cast<u16>(((c.r * 31 + 127) / 255) << 11 | ((c.g * 63 + 127) / 255) << 5 | ((c.b * 31 + 127) / 255));
}

// Marks transparent pixels with a colour no opaque pixel keeps.
constexpr u16 kKey565 = 0xF81F;
// A visible pixel has a nonzero alpha in its low four bits, so it cannot equal this key.
constexpr u16 kKey4444 = 0x0000;

}  // namespace

// Searches afresh for each change, because an edit shifts the text behind it. On failure svg keeps
// the edits made so far.
bool ArtChangeParts(std::string& svg, const std::vector<ArtChange>& changes, std::string& error) {
  for (const ArtChange& c : changes) {
    size_t at = std::string::npos;
    for (char q : {'"', '\''}) {
      const std::string key = std::string("id=") + q + c.part + q;
      // Skips matches without white space in front, such as the end of data-id="tail". Testing at
      // == 0 first keeps at - 1 inside the text.
      for (at = svg.find(key); at != std::string::npos && (at == 0 || !std::isspace(static_cast<unsigned char>(svg[at - 1])));)
        at = svg.find(key, at + 1);
      if (at != std::string::npos) break;
    }
    if (at == std::string::npos) return (error = "the drawing has no part '" + c.part + "'", false);
    const size_t open = svg.rfind('<', at);
    const size_t close = svg.find('>', at);
    if (open == std::string::npos || close == std::string::npos) return (error = "part '" + c.part + "' is not an element", false);
    switch (c.op) {
      case ArtOp::Show:
        setAttribute(svg, open, close, "display", c.a != 0 ? "inline" : "none", false);
        break;
      case ArtOp::Opacity:
        setAttribute(svg, open, close, "opacity", number(c.a), false);
        break;
      default:
        setAttribute(svg, open, close, "transform", transformOf(c), true);
        break;
    }
  }
  return true;
}

namespace {

using Handle = std::unique_ptr<RsvgHandle, HandleFree>;

bool openDrawing(const std::string& svg, Handle& handle, double& width, double& height, std::string& error) {
  GError* failure = nullptr;
  handle.reset(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &failure));
  if (!handle) {
    error = failure ? failure->message : "librsvg cannot read the drawing";
    if (failure) g_error_free(failure);
    return false;
  }
  // ArtRender uses this size as the viewport, so a drawing without one cannot be placed.
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height))
    return (error = "the drawing needs a width and height in pixels", false);
  return true;
}

}  // namespace

bool ArtSvgSize(const std::string& svg, double& width, double& height, std::string& error) {
  Handle handle;
  return openDrawing(svg, handle, width, height, error);
}

bool ArtRender(const std::string& svg, double x, double y, double w, double h, i32 width, i32 height, ArtImage& image,
               std::string& error) {
  Handle handle;
  double docWidth = 0;
  double docHeight = 0;
  if (!openDrawing(svg, handle, docWidth, docHeight, error)) return false;
  GError* failure = nullptr;
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  std::unique_ptr<cairo_t, CairoFree> cr(cairo_create(surface.get()));
  // The translation is set last but acts first on a point: (px - x) * width / w. With x = 10, w =
  // 40 and a width of 80, a point at 30 lands on column 40.
  cairo_scale(cr.get(), width / w, height / h);
  cairo_translate(cr.get(), -x, -y);
  // The viewport is the document's own size, which leaves the scaling to the matrix above; the
  // surface cuts off what lies outside the box.
  const RsvgRectangle viewport{0, 0, docWidth, docHeight};
  if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &failure)) {
    error = failure ? failure->message : "librsvg cannot draw the drawing";
    if (failure) g_error_free(failure);
    return false;
  }
  // cairo may still hold drawing back, so it has to be flushed before the pixels are read
  // directly.
  cairo_surface_flush(surface.get());
  image.width = width;
  image.height = height;
  image.argb.resize(static_cast<size_t>(width) * height);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (i32 row = 0; row < height; ++row) {
    // The stride counts bytes and may be more than width * 4, so rows are copied one at a time
    // into the unpadded image.
    const u32* line = reinterpret_cast<const u32*>(data + static_cast<size_t>(row) * stride);
    std::copy(line, line + width, image.argb.begin() + static_cast<std::ptrdiff_t>(row) * width);
  }
  return true;
}

QXBstBlob ArtBlob565(i16 id, const ArtImage& image) {
  std::vector<u16> picture(image.argb.size());
  for (size_t i = 0; i < picture.size(); ++i) {
    const Colour c = straight(image.argb[i]);
    const u16 p = to565(c);
    // Alpha is reduced to on or off at 128. A visible pixel that happens to equal the key moves to
    // 0xF81E, one step less blue, or it would turn into a hole.
    picture[i] = c.a < 128 ? kKey565 : p == kKey565 ? static_cast<u16>(kKey565 - 1) : p;
  }
  return QXBstMaskedBlob(id, static_cast<i16>(image.width), static_cast<i16>(image.height), picture, kKey565);
}

QXBstBlob ArtBlob4444(i16 id, const ArtImage& image) {
  std::vector<u16> picture(image.argb.size());
  for (size_t i = 0; i < picture.size(); ++i) {
    const Colour c = straight(image.argb[i]);
    // Rounds 0..255 to 0..15. An alpha of 8 gives 247 / 255 = 0 and becomes the key, while 9 gives
    // 262 / 255 = 1 and stays visible.
    auto four = [](u32 v) { return (v * 15 + 127) / 255; };
    picture[i] = four(c.a) == 0 ? kKey4444
                                : static_cast<u16>(four(c.r) << 12 | four(c.g) << 8 | four(c.b) << 4 | four(c.a));
  }
  return QXBstMaskedBlob(id, static_cast<i16>(image.width), static_cast<i16>(image.height), picture, kKey4444);
}

std::vector<u16> ArtPixels565(const ArtImage& image) {
  std::vector<u16> pixels(image.argb.size());
  // With alpha forced to 255, straight returns the premultiplied components unchanged, which is
  // the picture over black: half-transparent white comes out mid grey.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = to565(straight(image.argb[i] | 0xFF000000u));
  return pixels;
}
