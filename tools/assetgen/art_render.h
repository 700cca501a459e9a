// Drawing an art frame: the drawing's named parts changed as the frame says, rendered with librsvg
// and cairo, then turned into the pack's pixel formats.
#pragma once

#include <string>
#include <vector>

#include "base/qx_types.h"
#include "tools/assetgen/art_describe.h"
#include "tools/lib/resbuild_qbst.h"

struct ArtImage {
  i32 width = 0;
  i32 height = 0;
  std::vector<u32> argb;  // cairo's premultiplied ARGB, row by row
};

// The drawing's text with the changes made to its parts (each the element whose id is the part's
// name). False with a message naming a part that is not in the drawing.
bool ArtChangeParts(std::string& svg, const std::vector<ArtChange>& changes, std::string& error);

// The drawing's width and height in pixels.
bool ArtSvgSize(const std::string& svg, double& width, double& height, std::string& error);
// Renders the box (x, y, w, h in the drawing's units) of a drawing to width x height pixels.
bool ArtRender(const std::string& svg, double x, double y, double w, double h, i32 width, i32 height, ArtImage& image,
               std::string& error);

// RGB 5-6-5 with a run-length mask: pixels at least half covered are opaque.
QXBstBlob ArtBlob565(i16 id, const ArtImage& image);
// RGBA 4-4-4-4 keeping the soft edges; wholly transparent runs go into the mask.
QXBstBlob ArtBlob4444(i16 id, const ArtImage& image);
// An opaque picture in RGB 5-6-5 (the drawing's own background shows through nothing).
std::vector<u16> ArtPixels565(const ArtImage& image);
