// Art descriptions (game/art/*.art): how the blobs of one drawing are cut from it. A creature is one
// SVG whose named parts (<g id="tail">, "fin", "body", "eyes", ...) each frame moves, so a swim cycle
// is one line:
//
//   svg <drawing>.svg              the drawing, beside the description; its user units are pixels
//   format 565 | 4444              RGB 5-6-5 with a run-length mask (default) or RGBA 4-4-4-4 for soft edges
//   pivot <part> <x> <y>           the point a part rotates and scales about (default 0 0)
//   view <name> <x> <y> <w> <h> <W>x<H> [square <W>x<H> [<x> <y> <w> <h>]] [| <change>]...
//                                  a box of the drawing and the blob size it is drawn at (on the
//                                  240 x 240 screen at the square size, from a box of its own when
//                                  given), with changes that every frame of the view starts from
//   frames <first blob> <view> <count> [| <part> <op> <value>...]...
//                                  count blobs from the first id; each change gives one value for all
//                                  frames or one per frame
//   blob <id> <view> [| <change>]...       one blob
//   blob <id> box <x> <y> <w> <h> [| <change>]...   one blob of a box, drawn at its own size
//   name <id> <BLOB_NAME>          the name the game's code draws one of the description's blobs by
//                                  (the generated app_blob_names.h); a blob has one name in all the art
//
// A change is "<part> <op> <value>": rotate <degrees>, move <dx>,<dy>, scale <s> or <sx>,<sy>,
// show 0|1, opacity <0..1>. Changes apply in the order written, after the view's.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/qx_types.h"

enum class ArtOp { Rotate, Move, Scale, Show, Opacity };

struct ArtChange {
  std::string part;
  ArtOp op = ArtOp::Rotate;
  double a = 0;
  double b = 0;
  double pivotX = 0;  // rotate and scale turn about their part's pivot
  double pivotY = 0;
};

struct ArtFrame {
  i32 blobId = 0;
  int line = 0;
  double x = 0, y = 0, w = 0, h = 0;  // the box of the drawing
  i32 width = 0, height = 0;          // blob size on the 320 x 240 screen
  i32 squareWidth = 0, squareHeight = 0;
  double squareX = 0, squareY = 0, squareW = 0, squareH = 0;  // the box drawn for the 240 x 240 screen
  std::vector<ArtChange> changes;
};

struct ArtBlobName {
  i32 blobId = 0;
  std::string name;
  std::filesystem::path file;
  int line = 0;
};

struct ArtDescription {
  std::filesystem::path file;
  std::filesystem::path svg;
  bool rgba4444 = false;
  std::vector<ArtFrame> frames;
  std::vector<ArtBlobName> names;

  // True when some blob is drawn otherwise on the 240 x 240 screen.
  bool differsOnSquare() const;
};

// Reads a description; False with "file:line: message" on a fault.
bool ArtReadDescription(const std::filesystem::path& file, ArtDescription& description, std::string& error);
