// Form and menu descriptions: the plain-text sources under game/data/screens/ from which the game's
// "qFRM" and "qMNU" resources and the free entries of the layout table are made, one description for
// both screen types (240 x 240 and 320 x 240).
//
// Files: every *.txt under the folder, read in name order. Each file holds one form or one menu (a
// file may hold more when they belong together), and any number of defines. '#' as the first
// non-blank character makes the line a comment; a line ending in '\' goes on on the next line.
// Tokens are split at blanks; "quoted text" is one token.
//
// Values
//   number        decimal or 0x hexadecimal: ids, string ids, blob ids, alphas, counts
//   layout value  a screen value, stored in the resource as a layout-table index:
//                   12        12 pixels on both screens
//                   12/16     12 on the square screen, 16 on the wide one
//                   @233      the fixed table entry 233 itself (only the entries the game's code reads)
//                 Equal values share one entry; a value equal to a fixed entry uses that entry; the
//                 others take the free entries in order of first use, written to app_layout_free.inc.
//   colour        #RRGGBB (opaque) or #AARRGGBB
//   font          a font id (0, 100, 200, 274, 294) or its name: large (0), body (100), small (200),
//                 tiny (274), counter (294)
//   none          0xFFFF: no blob, no string, no gadget, automatic size
//
// Defines: `define <name> <token>...` (any file; names are global, defined once). A token that is a
// defined name stands for its tokens, so a skin entry is named once:
//   define button.normal 3300 3301 3302 255
// A field left out of a gadget, form or menu takes the define named "<kind>.<field>" when there is one
// (button.normal, list.arrows, form.frame, popup.frame, ...), else none (blobs, strings, sizes),
// 255 (alphas) or 0. game/data/screens/skin.txt holds the shared skin this way.
//
// A form
//   form <id> [<name>]                  the name, APP_FORM_... or APP_ALERT_..., for the game's code
//   size <width> <height | auto>        layout values (auto: the height follows the gadgets)
//   frame <8 blobs> <alpha>             top-left, top, top-right, right, bottom-right, bottom,
//                                       bottom-left, left; `frame none` for no frame
//   strip <3 blobs> <alpha>             title strip left, middle, right; `strip none` for none
//   title <string> [font <font>] [alpha <alpha>]
//   background <colour>
//   focus <colour>                      the focus highlight
//   padding <layout value>
//   menu <menu id>                      (a menu of its own begins with menu <id> <kind>)
//   first <gadget id>                   the gadget focused when the form opens
//   <kind> <id> [<name>] <field> <value>... (one line, '\' to go on; the name APP_GADGET_..., for
//                                       the game's code, may stand in several forms for one id)
// Gadget fields every kind has:
//   at <x> <y>            a position: a layout value, `half` or `full` (of the content size), or
//                         attached to another gadget: <id>.left|centre|right (x) or
//                         <id>.top|centre|bottom (y), optionally +<layout value> or -<layout value>
//   align left|centre|right
//   up|right|down|left <gadget id>      the neighbour a focus move goes to
// Kinds and their own fields (sizes are layout values; blobs, strings and fonts numbers or names):
//   button     text <string> normal|pressed|focused <left> <middle> <right> <alpha> font <font>
//              width <fixed width>
//   slider     track <blob> <alpha> focused <blob> <alpha> thumb <blob> step <n>
//   label      text <string> width <w> height <h> font <font>
//   checkbox   text <string> group <n> boxes <off> <on> <alpha> focused <off> <on> <alpha>
//              gap <layout value> width <w> height <h> font <font>
//   textentry  text <string> length <max chars> width <w> normal|focused <left> <middle> <right> <alpha>
//              caret <blob> charset <flags> font <font>
//   keyboard   columns <n> rows <n> cell <w> <h> font <font> keyskin <blob> <alpha> <cursor blob>
//              <alpha> <pressed blob> <alpha>
//              keys <row> <first column> "<characters>"   (repeatable: one key a character, left to
//                right; a to z and the accented small letters shift to their capitals, the others
//                (ß among them) to themselves)
//              key <column> <row> <code> <shifted code> [skin <blob> <alpha> <cursor blob> <alpha>
//                <pressed blob> <alpha>]                   (repeatable: one key, e.g. 16 Shift, 8 back)
//   graphic    blob <blob> <alpha> width <w> height <h>
//   link       width <w> font <font> colours <normal> <focused> <pressed> text <string>
//              address <string> alt <string>
//   list       width <w> height <h> frame|fill|highlight|track|thumb <colour> scrollbar yes|no
//              row <row height> arrows <up> <up pressed> <down> <down pressed> <alpha>
//   timer      width <w> height <h> font <font> start <seconds> counting <0|1>
//              placeholder <string> template <string>
//   scrolltext text <string> width <w> height <h> font <font> frame|fill|track|thumb <colour>
//              arrows <up> <up pressed> <down> <down pressed> <alpha>
//   table      width <w> height <h> frame|fill|chosen|track|thumb <colour> scrollbar yes|no
//              rows <rows shown> font <font> arrows <4 blobs> <alpha>
//              column <percent> left|centre|right [picture]                       (repeatable)
//   spinner    text <string> normal|pressed|focused <back> <middle> <forward> <alpha> font <font>
//              width <fixed width> highest <n>
//
// A menu command's name, for the game's code (any file): command <id> <name>, the name MENU_...
//
// A menu
//   menu <id> softkeys | bar | popup | fullscreen | strip
//   place top|bottom|above|below|right|left ...   placement flags (top = below = 0x01, bottom =
//                                       above = 0x02, right = 0x04, left = 0x08)
//   font <font> [alpha <alpha>]         captions
// Soft keys (kind 0):
//   left|right <caption string> <command> [submenu] [picture <blob> <alpha>] [pressed <blob> <alpha>]
// List kinds (bar, popup, fullscreen, strip):
//   background|highlight|band <colour>  colours 1 (background), 2 (selection) and 3 (disabled band)
//   disabled <font> [alpha <alpha>]     the disabled-item font (left out: the item font)
//   frame <8 blobs> <alpha> | frame none
//   arrows <first blob> <second blob>
//   item <id> <caption string | blob> [submenu] [picture] [icon <blob>] [icon2 <blob>] [nobar]
//        [disabled] [hidden]
// Defaults are looked up under the kind's name: softkeys.font, popup.frame, fullscreen.arrows, ...
//
// Every string a description names must exist in game/data/text/1033.txt. A fault (an unknown kind
// or field, a wrong count of values, a layout index outside the table, a missing string, a gadget id
// used twice) stops the build with the file and line.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/qx_types.h"
#include "tools/assetgen/assetgen_layout.h"
#include "tools/assetgen/assetgen_names.h"

class QXResDatabaseBuilder;

// What the descriptions made, for the pack's own checks: form id -> gadget id -> gadget type; and the
// names of the menu commands, forms and gadgets.
struct AssetgenScreenIndex {
  std::map<u16, std::map<u16, u8>> formGadgets;
  std::map<u16, u8> menuKinds;
  AssetgenNames commands{"MENU_", "u16"};
  AssetgenNames forms{std::vector<std::string>{"APP_FORM_", "APP_ALERT_"}, "u16"};
  AssetgenNames gadgets{"APP_GADGET_", "u16"};
};

// Reads every description under the folder into the database (qFRM, qMNU), placing the layout values
// in the table; strings are the ids that exist. False with "file:line: message" on the first fault.
bool AssetgenAddScreens(const std::filesystem::path& screenDir, const std::set<u16>& strings,
                        AssetgenLayout& layout, QXResDatabaseBuilder& db, AssetgenScreenIndex& index,
                        std::string& error);
