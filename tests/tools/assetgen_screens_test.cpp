/*
 * Checks how plain-text screen descriptions become form and menu resources, layout-table entries
 * and names for the code. Each description goes through build(), which fills the shared layout, db
 * and index; the tests then read the resource bytes at fixed offsets and look layout indices up in
 * the table. Positions and sizes are stored as indices into that table, so a byte check alone does
 * not show the value. Tests that build more than once replace db and index between builds, while
 * the layout table lives on.
 */
#include "tools/assetgen/assetgen_screens.h"

#include <cstring>

#include "base/qx_bytes.h"
#include "tests/tools/assetgen_fixture.h"
#include "tools/lib/form_list_bodies.h"
#include "tools/lib/gadget_record_writer.h"
#include "tools/lib/resbuild.h"

namespace {

using Values = std::pair<i16, i16>;

class AssetgenScreensTest : public AssetgenFolder {
 protected:
  void SetUp() override {
    AssetgenFolder::SetUp();
    write("layout_fixed.txt", "0 15 20 LAYOUT_PAN_STEP\n233 225 225 LAYOUT_SWIM_FLOOR\n");
    std::string error;
    // A fatal failure in SetUp keeps the test body from running, so no test works with a half-read
    // layout table.
    ASSERT_TRUE(layout.readFixed((dir / "layout_fixed.txt").string(), error)) << error;
    write("screens/skin.txt",
          "define button.normal 3311 3312 3313 255\n"
          "define button.font body\n"
          "define form.frame 3300 3301 3302 3303 3304 3305 3306 3307 200\n"
          "define gap 4/6\n");
  }

  // Overwrites screen.txt and reads the whole screens folder, so the defines in skin.txt reach the
  // description. Only the strings 100, 101 and 102 exist for it; the fault text is left in the
  // member error.
  bool build(const std::string& description) {
    write("screens/screen.txt", description);
    return AssetgenAddScreens(dir / "screens", {100, 101, 102}, layout, db, index, error);
  }

  // Returns a copy of the data, or an empty vector if there is no such resource, so callers check
  // for that before they index into it.
  std::vector<u8> resource(u32 type, u16 id) const {
    for (const auto& r : db.resources) {
      if (r.type == type && r.id == id) return r.data;
    }
    return {};
  }

  AssetgenLayout layout;
  QXResDatabaseBuilder db;
  AssetgenScreenIndex index;
  std::string error;
};

TEST_F(AssetgenScreensTest, FormTakesDefaultsAndPlacesItsValues) {
  ASSERT_TRUE(build("# a small form\n"
                    "form 1200\n"
                    "size 200/240 auto\n"
                    "title 100\n"
                    "menu 1201\n"
                    "first 2\n"
                    "button 2 at 15/20 @233 text 101 down 3 \\\n"
                    "    width 60/80\n"
                    "label 3 at 2.left+gap 2.bottom-2 text 102 align centre\n"
                    "menu 1201 softkeys\n"
                    "left 101 1\n"
                    "right 102 2 submenu\n"))
      << error;
  const std::vector<u8> form = resource(QXFourCC("qFRM"), 1200);
  ASSERT_FALSE(form.empty());
  // The form's header takes 49 bytes: eight frame pictures of two bytes, then their alpha at 16,
  // the title at 27, width, height and menu from 37, the first focus at 45 and the gadget count at
  // 47. The gadgets follow without a gap.
  QXByteReader r(form.data(), form.size());
  EXPECT_EQ(r.u16be(), 3300);  // the frame from the skin
  r.seek(16);
  EXPECT_EQ(r.u8v(), 200);
  r.seek(27);
  EXPECT_EQ(r.u16be(), 100);  // title
  r.seek(37);
  const u16 width = r.u16be();
  EXPECT_EQ(r.u16be(), QX_NONE);  // auto height
  EXPECT_EQ(r.u16be(), 1201);
  r.seek(45);
  EXPECT_EQ(r.u16be(), 2);  // focused first
  EXPECT_EQ(r.u16be(), 2);  // two gadgets
  // The form holds only an index for its width; the pair behind it is the value for the square and
  // for the wide screen.
  EXPECT_EQ(layout.freeEntries().at(width), Values(200, 240));

  // The button: its position reuses the fixed entries 0 and 233, its skin and font are the defaults.
  EXPECT_EQ(r.u16be(), 2);
  // A gadget starts with 22 bytes: id (2), kind (1), five bytes for each axis, alignment (1) and
  // four links of two bytes. An axis is an anchor byte, the anchor gadget's id and a layout index.
  // The anchor byte is 0 here because the button has a plain position.
  EXPECT_EQ(r.u8v(), 1);
  EXPECT_EQ(r.u8v(), 0);
  r.skip(2);
  // 15/20 equals the values of fixed entry 0, so that entry is used and no free one is taken; @233
  // below names its entry directly.
  EXPECT_EQ(r.u16be(), 0);
  r.skip(3);
  EXPECT_EQ(r.u16be(), 233);
  r.skip(1);
  // A braced list is evaluated from left to right, so the four reads keep the order of the bytes.
  const u16 links[4] = {r.u16be(), r.u16be(), r.u16be(), r.u16be()};
  EXPECT_EQ(links[2], 3);
  EXPECT_EQ(r.u16be(), 101);
  EXPECT_EQ(r.u16be(), 3311);
  // The button's record is 49 bytes long and ends with its font at 45 and its width at 47, so the
  // label starts at 49 + 49 = 98.
  r.seek(49 + 45);
  EXPECT_EQ(r.u16be(), 100);  // font body
  const u16 fixedWidth = r.u16be();
  EXPECT_EQ(layout.freeEntries().at(fixedWidth), Values(60, 80));

  // The label hangs on the button: the offsets are layout entries too, -2 on both screens.
  r.seek(49 + 49);
  EXPECT_EQ(r.u16be(), 3);
  EXPECT_EQ(r.u8v(), 3);
  // 0x80 is the left edge and 0x84 below the bottom edge of the gadget whose id follows. The
  // offset comes after the id: gap is 4/6 in the skin, so the first one is 4 or 6.
  EXPECT_EQ(r.u8v(), 0x80);
  EXPECT_EQ(r.u16be(), 2);
  EXPECT_EQ(layout.freeEntries().at(r.u16be()), Values(4, 6));
  EXPECT_EQ(r.u8v(), 0x84);
  EXPECT_EQ(r.u16be(), 2);
  EXPECT_EQ(layout.freeEntries().at(r.u16be()), Values(-2, -2));
  EXPECT_EQ(r.u8v(), 1);
  EXPECT_TRUE(r.ok());

  EXPECT_EQ(index.formGadgets.at(1200), (std::map<u16, u8>{{2, 1}, {3, 3}}));
  EXPECT_EQ(index.menuKinds.at(1201), 0);
  const std::vector<u8> menu = resource(QXFourCC("qMNU"), 1201);
  // Four bytes of header and two items of 11 bytes make 26; the flag checked below is byte 4 of
  // the second item.
  ASSERT_EQ(menu.size(), 26u);
  EXPECT_EQ(menu[4 + 11 + 4], 0x02);  // the right key opens a sub-menu
  // Index 0 is fixed, so the first value that needs a free entry, the form's width, gets index 1.
  EXPECT_EQ(layout.freeEntriesText().find("{1, 200, 240},"), 0u);
}

// A row of keys: each small letter, the accented ones too, shifts to its capital; ß, ÿ (whose
// capitals are no single-byte characters there) and the digits to themselves.
TEST_F(AssetgenScreensTest, KeyboardKeysShiftTheirSmallLettersToTheirCapitals) {
  // The description is UTF-8, but the form holds one byte for each character: é becomes 0xE9 and
  // its capital 0xC9.
  ASSERT_TRUE(build("form 1200\n"
                    "size 200/240 auto\n"
                    "keyboard 22 at 0 0 columns 6 rows 1 cell 19 17 keys 0 0 \"aßéü9ÿ\"\n"))
      << error;
  const std::vector<u8> form = resource(QXFourCC("qFRM"), 1200);
  constexpr size_t kKeys = 49 + 31;  // the form's header, the keyboard's own fields
  // Six keys of 13 bytes from byte 80 need 158 bytes; without this check the loop could read past
  // the end.
  ASSERT_GE(form.size(), kKeys + 6 * 13);
  EXPECT_EQ(form[49 + 30], 6);
  const std::pair<u8, u8> expected[] = {{'a', 'A'}, {0xDF, 0xDF}, {0xE9, 0xC9}, {0xFC, 0xDC}, {'9', '9'}, {0xFF, 0xFF}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(form[kKeys + 13 * i], i) << "column of key " << i;
    // Byte 2 of a key is its plain character and byte 3 the shifted one. Where there is no capital
    // to give, both are the same.
    EXPECT_EQ(std::make_pair(form[kKeys + 13 * i + 2], form[kKeys + 13 * i + 3]), expected[i]) << "key " << i;
  }
}

TEST_F(AssetgenScreensTest, FaultsNameFileAndLine) {
  struct Case {
    const char* body;
    const char* message;
  } cases[] = {
      {"wheel 1 at 0 0", "is no form field or gadget kind"},
      {"button 1 at 0 0 colour 3", "'colour' is no field of button"},
      {"label 1 at @392 0", "layout index 392 lies outside the table (0 to 391)"},
      {"label 1 at @1 0", "layout entry 1 is not one of the fixed entries"},
      {"label 1 at 0 0 text 999", "string 999 is not in 1033.txt"},
      {"label 1 at 0 0\nlabel 1 at 4 0", "gadget 1 is in this form already"},
      {"label 1 at 7.left 0", "gadget 7 is not in this form"},
      {"label 1 at 0 0 font 150", "is no font"},
      {"button 1 at 0 0 normal 1 2 3", "expected alpha at the end of the line"},
      {"label 1 at 0 0 text 100 text 101", "field 'text' is given twice"},
      {"command 902", "expected command <id> <name>"},
      {"command 902 QUIT", "'QUIT' is no name"},
      {"command 902 MENU_QUIT\ncommand 902 MENU_STORE_AND_QUIT", "command 902 is named twice"},
      {"command 901 MENU_QUIT\ncommand 902 MENU_QUIT", "the name MENU_QUIT is given twice"},
      {"label 1 APP_LABEL at 0 0", "'APP_LABEL' is no name: capitals, digits and _ after APP_GADGET_"},
      {"label 1 APP_GADGET_A at 0 0\nlabel 2 APP_GADGET_A at 0 0", "the name APP_GADGET_A is given twice"},
      {"form 6 APP_GADGET_A", "after APP_FORM_ or APP_ALERT_"},
  };
  for (const Case& c : cases) {
    // The database and the index collect what each build adds, so without new ones a case could
    // fail over a form or name left by the case before it.
    db = QXResDatabaseBuilder();
    index = AssetgenScreenIndex();
    EXPECT_FALSE(build(std::string("form 5\nsize 100 auto\n") + c.body + "\n")) << c.body;
    const std::string at = (dir / "screens/screen.txt").string() + ":";
    // rfind from position 0 tests that the error starts with the path; the line number is left
    // open because it differs between cases.
    EXPECT_EQ(error.rfind(at, 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST_F(AssetgenScreensTest, CommandsNameTheMenuItemsForTheCode) {
  ASSERT_TRUE(build("command 902 MENU_STORE_AND_QUIT\nmenu 7 popup\nitem 902 100\ncommand 901 MENU_QUIT\n")) << error;
  const std::string names = index.commands.headerText("The menu commands", "game/data/screens");
  // The constants keep the order of the command lines, 902 before 901, and are not sorted by id.
  EXPECT_NE(names.find("\nconstexpr u16 MENU_STORE_AND_QUIT = 902;\nconstexpr u16 MENU_QUIT = 901;\n"), std::string::npos)
      << names;
  EXPECT_EQ(index.menuKinds.at(7), 2) << "a command line ends no menu";
}

TEST_F(AssetgenScreensTest, NamesAfterTheIdsNameFormsAndGadgetsForTheCodeAndLeaveTheResourcesAlone) {
  ASSERT_TRUE(build("form 1230\nsize 200/240 auto\nlabel 20 at 0 0 text 101\nbutton 1231 at 0 0 text 102\n")) << error;
  const std::vector<u8> unnamed = resource(QXFourCC("qFRM"), 1230);
  // The layout table is kept on purpose. Form 1230 stores layout indices, so its bytes can only
  // match the first build if 200/240 and 0 find the entries they were given then.
  db = QXResDatabaseBuilder();
  index = AssetgenScreenIndex();
  ASSERT_TRUE(build("form 1200 APP_FORM_PETS\nsize 200/240 auto\nlabel 20 APP_GADGET_ALERT_TEXT at 0 0 text 100\n"
                    "form 1230 APP_ALERT_START_TANK\nsize 200/240 auto\nlabel 20 APP_GADGET_ALERT_TEXT at 0 0 text 101\n"
                    "button 1231 APP_GADGET_START_TANK at 0 0 text 102\n"))
      << error;
  EXPECT_EQ(resource(QXFourCC("qFRM"), 1230), unnamed);
  const std::string forms = index.forms.headerText("forms", "screens");
  EXPECT_NE(forms.find("\nconstexpr u16 APP_FORM_PETS = 1200;\nconstexpr u16 APP_ALERT_START_TANK = 1230;\n"),
            std::string::npos)
      << forms;
  const std::string gadgets = index.gadgets.headerText("gadgets", "screens");
  // Both forms use the name for id 20, which is no clash. The same name for two different ids is a
  // fault, as the cases in FaultsNameFileAndLine show.
  EXPECT_NE(gadgets.find("\nconstexpr u16 APP_GADGET_ALERT_TEXT = 20;\nconstexpr u16 APP_GADGET_START_TANK = 1231;\n"),
            std::string::npos)
      << "a name that two forms give their gadget is written once:\n" << gadgets;
}

TEST_F(AssetgenScreensTest, FixedEntriesGiveTheCodeTheirValuesAndNames) {
  // Each entry is its index, the square value and the wide value; the names go into the header
  // only.
  EXPECT_EQ(layout.fixedEntriesText(), "{0, 15, 20},\n{233, 225, 225},\n");
  const std::string names = layout.namesText();
  EXPECT_EQ(names.rfind("// The layout-table entries that the game's code reads (made by assetgen from game/data/layout_fixed.txt).\n"
                        "#pragma once\n",
                        0),
            0u)
      << names;
  EXPECT_NE(names.find("\nconstexpr u16 LAYOUT_PAN_STEP = 0;\nconstexpr u16 LAYOUT_SWIM_FLOOR = 233;\n"), std::string::npos)
      << names;
}

TEST_F(AssetgenScreensTest, FixedEntryFaultsNameFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"0 15 20", "expected <index 0-391> <square value> <wide value> <name>"},
      {"392 1 1 LAYOUT_PAST", "expected <index 0-391>"},
      {"0 15 20 LAYOUT_A\n0 15 20 LAYOUT_B", "entry 0 is given twice"},
      {"0 15 20 LAYOUT_A\n1 15 20 LAYOUT_A", "the name LAYOUT_A is given twice"},
      {"0 15 20 PAN_STEP", "'PAN_STEP' is no name: capitals, digits and _ after LAYOUT_"},
      {"0 15 20 LAYOUT_pan", "'LAYOUT_pan' is no name"},
      {"0 15 20 LAYOUT_", "'LAYOUT_' is no name"},
  };
  for (const Case& c : cases) {
    const std::string path = write("bad_fixed.txt", std::string("# entries\n") + c.text + "\n").string();
    // Each read has to start from an empty table: SetUp already gave entry 0, yet a case that
    // gives it once must get as far as its own fault.
    EXPECT_FALSE(layout.readFixed(path, error)) << c.text;
    EXPECT_EQ(error.rfind(path + ":", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST_F(AssetgenScreensTest, FreeEntriesRunOut) {
  std::string text = "form 5\nsize 1 auto\n";
  // Each label has a different x, so no two can share an entry. The table has 392 entries and two
  // are fixed, which leaves 390 at most for 400 labels.
  for (int i = 0; i < 400; ++i) text += "label " + std::to_string(i + 1) + " at " + std::to_string(1000 + i) + " 0\n";
  EXPECT_FALSE(build(text));
  EXPECT_NE(error.find("no free layout entry is left"), std::string::npos) << error;
}

}  // namespace

// The kinds the game's screens leave out read each word into the field the writer puts it in, and
// keep their own defaults where a word is not given.
TEST_F(AssetgenScreensTest, EveryKindsWordsFillTheFieldsTheWriterFills) {
  LinkRecordDesc link;
  link.font = 100;
  const u8 colours[3][3] = {{1, 0, 0}, {0, 5, 0}, {0, 0, 9}};
  // An array cannot be assigned, so the rows are copied; each row is one #rrggbb word of the
  // link's description.
  std::memcpy(link.colours, colours, sizeof colours);
  link.label = 100;
  link.address = 101;
  link.altText = 102;
  // Width entry 233, no height, font small (200), start, counting, placeholder and template, in
  // that order. The start of 70000 does not fit 16 bits, so a field cut short would show.
  TimerRecordDesc timer{233, QX_NONE, 200, 70000, 1, 100, 101};
  FormSpinnerBody spinner;
  spinner.text = 100;
  spinner.normal = {1, 2, 3, 200};
  spinner.pressed = {4, 5, 6, 201};
  spinner.focused = {7, 8, 9, 202};
  spinner.font = 274;
  spinner.highest = 4;
  FormTableBody table;
  table.width = 233;
  // #11223344 has four bytes, and the first goes into the leading field. #556677 has only three,
  // so that field becomes 255.
  table.frame = {0x11, {0x22, 0x33, 0x44}};
  table.fill = {255, {0x55, 0x66, 0x77}};
  // The first three arrows are none in the description and keep their default; only the fourth
  // gets a picture, followed by the alpha of 99.
  table.scroll.arrows[3] = 4;
  table.scroll.arrowAlpha = 99;
  table.scroll.thumb = {255, {2, 2, 2}};
  table.flags = 2;
  table.font = 294;
  // A column is its width, its alignment (left 0, right 2) and 1 if it holds pictures.
  table.columns = {{40, 0, 0}, {60, 2, 1}};
  FormTableBody plainTable;
  // The height is left at its default, which is what @0 in the description has to give.
  plainTable.width = 233;
  const struct {
    const char* source;
    std::vector<u8> body;
  } cases[] = {
      {"link 1 at 0 0", WriteLinkBody(LinkRecordDesc{})},
      {"link 1 at 0 0 font body colours #010000 #000500 #000009 text 100 address 101 alt 102", WriteLinkBody(link)},
      {"timer 1 at 0 0 width @233 font small start 70000 counting 1 placeholder 100 template 101",
       WriteTimerBody(timer)},
      {"spinner 1 at 0 0 text 100 normal 1 2 3 200 pressed 4 5 6 201 focused 7 8 9 202 font tiny highest 4",
       WriteSpinnerBody(spinner)},
      {"table 1 at 0 0 width @233 height @0", WriteTableBody(plainTable)},
      {"table 1 at 0 0 width @233 height @0 frame #11223344 fill #556677 arrows none none none 4 99 "
       "thumb #020202 scrollbar yes font counter column 40 left column 60 right picture",
       WriteTableBody(table)},
  };
  constexpr size_t kBody = 49 + 22;  // the form's header and the gadget's
  for (const auto& c : cases) {
    db = QXResDatabaseBuilder();
    index = AssetgenScreenIndex();
    ASSERT_TRUE(build(std::string("form 1200\nsize 200/240 auto\n") + c.source + "\n")) << error;
    const std::vector<u8> form = resource(QXFourCC("qFRM"), 1200);
    ASSERT_GE(form.size(), kBody) << c.source;
    // The gadget is the only one in its form, so everything after the two headers is its body. An
    // extra or missing byte at the end fails too.
    EXPECT_EQ(std::vector<u8>(form.begin() + kBody, form.end()), c.body) << c.source;
  }
}
