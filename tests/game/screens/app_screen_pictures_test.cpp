// Every screen, menu, help page, alert and message as presented headless, in every language on both
// screen types, written as PNG into the build's test output for people reviewing a change (one folder
// per language and screen size, the pictures numbered in the order they were taken); each must have
// drawn something that looks like a screen, with its texts.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "framework/qxf_gadget_graphic.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_highscores.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_quick.h"
#include "game/screens/app_form_bonus.h"
#include "game/screens/app_form_controlsettings.h"
#include "game/world/app_layout.h"
#include "game/screens/app_form_egg.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_gamecomplete.h"
#include "game/screens/app_form_help.h"
#include "game/screens/app_form_hscore_display.h"
#include "game/screens/app_form_hscore_export.h"
#include "game/screens/app_form_pet_select.h"
#include "game/screens/app_form_presto_select.h"
#include "game/screens/app_form_sandbox.h"
#include "game/screens/app_form_stories.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_preferences.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/world/app_object_alien.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_hud.h"
#include "host/host_screen.h"
#include "platform/qx_system.h"
#include "tests/game/tank_stand_program.h"
#include "tests/game/world/app_game_stand.h"
#include "tests/world/app_user_profile_peer.h"
#include "app_layout_names.h"
#include "app_text_names.h"
#include "app_menu_names.h"
#include "app_gadget_names.h"

namespace {

// Appends the value high byte first, the order PNG wants for lengths, checksums and dimensions
// whatever the host's own order is: 320 is 0x140 and goes out as 00 00 01 40.
void Put32(std::string& out, u32 value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Appends one PNG chunk. The length counts the data alone, while the checksum runs over the four
// type letters and the data together, so the two are joined before crc32 sees them. Empty data is
// valid: IEND gets length 0 and a checksum of its name only. The type must have at least four
// characters.
void PutChunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<u32>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  Put32(out, static_cast<u32>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// Turns the 16-bit picture into a 24-bit PNG held in memory and writes it in one go. The screen
// must hold width times height pixels, which Picture asserts before it calls this. The result is
// false when zlib fails or the stream could not be opened or written.
bool WritePng(const HostScreen& screen, const std::filesystem::path& file) {
  std::string rows;
  for (int y = 0; y < screen.height; ++y) {
    // Each PNG row starts with a filter byte, and 0 means that the row's bytes are stored as they
    // are. A row of 320 pixels so takes 961 bytes, and 240 of them 230640.
    rows.push_back(0);
    for (int x = 0; x < screen.width; ++x) {
      const u16 p = screen.pixels[static_cast<size_t>(y * screen.width + x)];
      // Red and blue have 5 bits and green 6, so each is scaled by its own maximum. Multiplying
      // before dividing lets full intensity reach 255: red 31 gives 255 and red 16 gives 131,
      // while green 32 gives 129.
      rows.push_back(static_cast<char>(((p >> 11) & 0x1F) * 255 / 31));
      rows.push_back(static_cast<char>(((p >> 5) & 0x3F) * 255 / 63));
      rows.push_back(static_cast<char>((p & 0x1F) * 255 / 31));
    }
  }
  // The buffer starts at zlib's worst case, for compress2 fails on one that is too small. The call
  // then overwrites packedSize with the bytes really used, and the resize below cuts off the
  // unused tail, which would otherwise go into the IDAT chunk.
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), 6) != Z_OK) {
    return false;
  }
  packed.resize(packedSize);
  std::string header;
  Put32(header, static_cast<u32>(screen.width));
  Put32(header, static_cast<u32>(screen.height));
  // The explicit length is needed because the string holds zero bytes: built from the pointer
  // alone, it would end after the second byte and the header would be too short.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", "");
  // Binary mode keeps the line-feed bytes in the signature and the packed data from being
  // translated on platforms that rewrite line ends.
  std::ofstream stream(file, std::ios::binary);
  stream.write(png.data(), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(stream);
}

// The id is what the test sets as the device's language and expects back from QXGetLanguage. The
// code goes into the output folder's name and into the test's name, so it must be unique and made
// of letters or digits.
struct Language {
  u16 id;
  const char* code;
};
constexpr Language kLanguages[] = {{1033, "en"}, {1031, "de"}, {1034, "es"}, {1036, "fr"}, {1040, "it"}};

// The general message box's titles and texts as the screens and the game open it (those with a
// number in them are opened by their screens, which put it in).
constexpr std::pair<u16, u16> kMessages[] = {
    {TEXT_MESSAGE_TITLE, TEXT_USER_ADD_FAILED},
    {TEXT_MESSAGE_TITLE, TEXT_SAVED_GAME_UNREADABLE},
    {TEXT_MESSAGE_TITLE, TEXT_USER_RENAME_FAILED},
    {TEXT_MESSAGE_TITLE, TEXT_USER_SWITCH_FAILED},
    {TEXT_MESSAGE_TITLE, TEXT_BAD_NAME},
    {TEXT_MESSAGE_TITLE, TEXT_USER_LIST_FULL},
    {TEXT_MESSAGE_TITLE, TEXT_NAME_TAKEN},
    {TEXT_MESSAGE_TITLE, TEXT_SAVED_GAME_LOST},
    {TEXT_LOCKED_TITLE, TEXT_CHALLENGE_LOCKED},
    {TEXT_LOCKED_TITLE, TEXT_TIME_TRIAL_LOCKED},
    {TEXT_LOCKED_TITLE, TEXT_NO_STORIES},
    {TEXT_NO_FISH_TITLE, TEXT_NO_FISH_LEFT},
    {TEXT_NO_MONEY_TITLE, TEXT_NO_MONEY},
    {TEXT_ALIENS_TITLE, TEXT_ALIENS},
    {TEXT_ALIENS_TITLE, TEXT_ALIENS_KEYS},
    {TEXT_ALIENS_AGAIN_TITLE, TEXT_ALIENS_AGAIN},
    {TEXT_NEW_ALIEN_TITLE, TEXT_NEW_ALIEN_UNSHOOTABLE},
    {TEXT_NEW_ALIEN_TITLE, TEXT_NEW_ALIEN_MISSILES},
    {TEXT_MORE_PETS_TITLE, TEXT_MORE_PETS},
    {TEXT_NO_EXPORT_TITLE, TEXT_NO_EXPORT},
};

// The language and whether the screen is the square one.
class ScreenPictures : public GameStand, public ::testing::WithParamInterface<std::tuple<Language, bool>> {
 protected:
  // A screen: how it is opened (from wherever the last one left the program), the form then on top and
  // the gadgets of that form whose text must show.
  struct Case {
    // Serves as the trace text, as part of the picture's file name and as the prefix of the check
    // messages, so it must be fit for a file name.
    std::string name;
    // Compared with the top form right after open has run; a mismatch ends the whole test, since
    // later cases may build on this one.
    u16 formId;
    // Gets the fixture as an argument because the list is built by a static function, without a
    // fixture to capture.
    std::function<void(ScreenPictures&)> open;
    // Gadget ids, looked up in the form on top. With an empty list the picture must still show
    // some text, but no particular gadget is checked.
    std::vector<u16> texts;
  };
  static std::vector<Case> Cases();

  // Dereferences the lookup without a check, so the user form must be open. AtTitle keeps it, as
  // it closes only the forms above it.
  CAppUserForm& User() const { return *AppFindUserForm(*Forms()); }

  void AtTitle() {
    // Gives a case a known start whatever the last one left open: games, alerts and panels above
    // the user form go, and a fresh title form takes their place.
    Forms()->closeFormsAbove(APP_FORM_USER, false);
    Forms()->pushForm(APP_FORM_TITLE, new CAppTitleForm(), 0);
    RunFrames(3);
  }
  // A mode started from the title's buttons, once the title takes them.
  void StartMode(u32 mode) {
    AtTitle();
    RunFor(1000);
    // The cast is unchecked and relies on AtTitle having just pushed a form of this class under
    // this id.
    static_cast<CAppTitleForm*>(FindForm(APP_FORM_TITLE))->startMode(mode);
    RunFrames(3);
  }
  void Play(u32 mode, i8 tank, i8 level) {
    // A failed ASSERT returns from this helper only and the case's remaining steps still run; the
    // check of the top form in EveryScreen then decides whether the test goes on.
    ASSERT_NE(AppStartTankGame(*App(), mode, tank, level), nullptr);
    RunFrames(2);
  }
  // A menu item chosen on the top form (which hands the application's items on).
  void Choose(u16 item) {
    // Builds the event that a chosen item sends and hands it straight to the form, so the menu
    // need not be open and the item need not be reached with the arrows.
    MenuEvent event;
    event.code = QXF_MENU_CHOSEN;
    event.itemId = item;
    Forms()->topForm()->onMenu(event);
    RunFrames(2);
  }
  // Acts as a press of the gadget on whichever form is on top, so a dialog lying over the wanted
  // form must be closed first. The same id can mean different gadgets on different forms.
  void Command(u16 gadgetId) {
    ControlEvent event;
    event.gadgetId = gadgetId;
    event.code = QXF_CONTROL_BUTTON;
    Forms()->topForm()->onCommand(event);
    RunFrames(2);
  }
  // The top form's menu, opened as its soft key (0 left, 1 right) opens it.
  void OpenMenu(int softKey) {
    CQXFMenuHandler* menus = Forms()->topForm()->menuHandler.get();
    ASSERT_TRUE(menus && menus->root() && menus->root()->getKind() == QXF_MENU_QUICK);
    // The soft key of an open menu closes it, so the key is pressed only when the menu is not yet
    // active. The pause screen may come up with its menu already open.
    if (!menus->isActive()) static_cast<CQXFMenuQuick*>(menus->root())->activateButton(softKey);
    RunFrames(2);
    EXPECT_TRUE(menus->isActive());
  }
  void CloseMenu() {
    // A form without a menu handler is accepted, and the frames run all the same, so a case can
    // call this without knowing whether a menu was left open.
    if (CQXFMenuHandler* menus = Forms()->topForm()->menuHandler.get()) menus->closeAll();
    RunFrames(2);
  }
  // An alert opened over the title.
  void Alert(u16 alertId) {
    AtTitle();
    ASSERT_NE(App()->openAlert(alertId), nullptr) << alertId;
    RunFrames(2);
  }
  // Opens a new form and returns it for further set-up, such as showFirst or moving the focus. The
  // cast is unchecked: the pushed form must still be on top after the two frames. Whatever the
  // caller changes afterwards needs frames of its own before it shows.
  template <typename Form>
  Form& Push(u16 formId) {
    Forms()->pushForm(formId, new Form(), 0);
    RunFrames(2);
    return *static_cast<Form*>(Forms()->topForm());
  }

  // Writes the presented frame and checks that it is no blank or flat screen and that its texts show.
  void Picture(const std::filesystem::path& file, const std::string& name, const std::vector<u16>& texts) {
    const HostScreen& screen = Screen();
    // Must hold before anything else, since the PNG writer and the loops below index pixels by
    // width and height.
    ASSERT_EQ(screen.pixels.size(), static_cast<size_t>(screen.width * screen.height));
    // The picture is written before its contents are judged, so a screen that fails the checks can
    // still be looked at.
    EXPECT_TRUE(WritePng(screen, file)) << name;
    // Counts distinct 16-bit values: a blank screen has one and a flat one with a few plain shapes
    // only a handful, well under the 64 asked for.
    const std::set<u16> colours(screen.pixels.begin(), screen.pixels.end());
    EXPECT_GE(colours.size(), 64u) << name << " draws too few colours";

    CQXFForm& form = *Forms()->topForm();
    std::vector<QXRect> boxes;
    for (u16 id : texts) {
      QXRect box{};
      form.getGadgetRect(id, &box);
      // The gadget's rectangle is relative to the form's content area, while the text mask is
      // indexed by screen position. A gadget at row 10 of a content area that starts at row 20 is
      // looked for at row 30.
      box.x = static_cast<i16>(box.x + form.contentRect().x);
      box.y = static_cast<i16>(box.y + form.contentRect().y);
      boxes.push_back(box);
    }
    for (u16 id : texts) {
      // A gadget without text may give null, which is read as an empty string here. The loop then
      // looks for the pairs #a to #e, which must not reach the player as they stand; a gadget with
      // no text passes here and fails the pixel count further down.
      const QXString shown = form.getGadgetText(id) ? QXString(form.getGadgetText(id)) : QXString();
      for (char16_t marker = u'a'; marker <= u'e'; ++marker) {
        EXPECT_EQ(shown.find(QXString{u'#', marker}), QXString::npos) << name << ": gadget " << id << " shows #" << static_cast<char>(marker);
      }
    }
    // One flag per screen pixel, row by row like the picture itself. The box counts and the
    // caption check below share this one mask.
    const std::vector<bool> text = TextPixels();
    EXPECT_GT(std::count(text.begin(), text.end(), true), 0) << name << " shows no text";
    for (size_t g = 0; g < texts.size(); ++g) {
      const QXRect& box = boxes[g];
      i32 inBox = 0;
      // The box is clipped to the screen, so a gadget that reaches over an edge never indexes
      // outside the mask: a box at row -4 with height 12 is searched in rows 0 to 7. A box wholly
      // outside counts 0 and fails.
      for (i32 y = std::max<i32>(box.y, 0); y < std::min<i32>(box.y + box.height, screen.height); ++y) {
        for (i32 x = std::max<i32>(box.x, 0); x < std::min<i32>(box.x + box.width, screen.width); ++x) {
          inBox += text[static_cast<size_t>(y * screen.width + x)] ? 1 : 0;
        }
      }
      EXPECT_GT(inBox, 0) << name << ": gadget " << texts[g] << " shows no text";
    }
    // This check only reads the mask. The two after it hide gadgets and run frames, so they come
    // last, when the picture is saved and the mask has been used.
    ExpectCaptionPlaceClear(name, form, text);
    if (form.formId == APP_FORM_HELP || form.formId == APP_FORM_HSCORE_DISPLAY || form.formId == APP_FORM_PAUSED) {
      ExpectTextOverPanels(name, form);
    }
    if (form.formId == APP_FORM_HELP) ExpectSceneClearOfTexts(name, form);
  }

  // A help page's scene draws a picture, and none of it lies in the place of a text: the pixels that
  // change when the scene is taken away all lie outside the page text's box and every other gadget.
  void ExpectSceneClearOfTexts(const std::string& name, CQXFForm& form) {
    CQXFGadget* scene = form.getGadget(APP_GADGET_HELP_SCENE);
    ASSERT_NE(scene, nullptr) << name << " shows no scene";
    // The page text's box is taken as it is, already in screen coordinates; only the gadgets'
    // rectangles below need the shift by the content area.
    std::vector<QXRect> places{CAppHelpForm::textBox()};
    for (u16 i = 0; i < form.gadgetHandler->count(); ++i) {
      CQXFGadget* gadget = form.gadgetHandler->gadgetAt(i);
      // Graphic gadgets, panels among them, are no places of text, so a scene may lie over them
      // without counting as crowding.
      if (dynamic_cast<CQXFGadgetGraphic*>(gadget)) continue;
      QXRect place{};
      form.getGadgetRect(gadget->id(), &place);
      place.x = static_cast<i16>(place.x + form.contentRect().x);
      place.y = static_cast<i16>(place.y + form.contentRect().y);
      places.push_back(place);
    }
    const auto frame = [this] {
      // Marks everything for redrawing first, so the frame shows the scene's present visibility in
      // full. The lambda returns a copy of the pixels, which later frames can't change.
      App()->getGraphics()->invalidateAll();
      RunFrames(1);
      return Screen().pixels;
    };
    // Four frames are compared: two with the scene, one without it and one with it back. A pixel
    // is the scene's when it is equal in the three with the scene and different in the one
    // without. Values 5, 5, 0, 5 count; 5, 6, 0, 5 are left out as movement.
    const HostPixels shown = frame();
    const HostPixels again = frame();
    scene->setVisible(false);
    const HostPixels bare = frame();
    scene->setVisible(true);
    const HostPixels after = frame();
    const i32 width = Screen().width;
    i32 drawn = 0, crowding = 0, first = -1;
    for (size_t i = 0; i < shown.size(); ++i) {
      // What moves meanwhile (bubbles, the page's animation) is left out.
      if (shown[i] != again[i] || again[i] != after[i] || shown[i] == bare[i]) continue;
      ++drawn;
      // The index runs row by row: at width 320, index 6500 is column 100 of row 20.
      const i32 x = static_cast<i32>(i) % width, y = static_cast<i32>(i) / width;
      if (std::none_of(places.begin(), places.end(), [x, y](const QXRect& r) { return QXFPenInside(r, x, y); })) continue;
      // Keeps the lowest index found, so that the failure message can name a spot to look at in
      // the picture.
      if (first < 0) first = static_cast<i32>(i);
      ++crowding;
    }
    // Without this lower bound a scene that draws nothing would pass the crowding check below,
    // having no pixels to crowd with.
    EXPECT_GT(drawn, 300) << name << ": its scene draws " << drawn << " pixels";
    EXPECT_EQ(crowding, 0) << name << ": " << crowding << " pixels of its scene in the place of a text, the first at ("
                           << first % width << ", " << first / width << ")";
  }

  // The panels a screen shows behind its texts hide none of them: where a panel lies in the place of a
  // text (a gadget's, or on a help page the page text's box), every pixel that is text with the panels
  // taken away is text with them there.
  void ExpectTextOverPanels(const std::string& name, CQXFForm& form) {
    std::vector<CQXFGadget*> panels;
    std::vector<QXRect> places, panelPlaces;
    for (u16 i = 0; i < form.gadgetHandler->count(); ++i) {
      CQXFGadget* gadget = form.gadgetHandler->gadgetAt(i);
      QXRect place{};
      form.getGadgetRect(gadget->id(), &place);
      place.x = static_cast<i16>(place.x + form.contentRect().x);
      place.y = static_cast<i16>(place.y + form.contentRect().y);
      // Splits the form's gadgets in two: graphics are the panels to be taken away, and the rest
      // are the places where text may stand.
      if (dynamic_cast<CQXFGadgetGraphic*>(gadget)) {
        panels.push_back(gadget);
        panelPlaces.push_back(place);
      } else {
        places.push_back(place);
      }
    }
    if (form.formId == APP_FORM_HELP) places.push_back(CAppHelpForm::textBox());
    // With no panel there is nothing to hide and no overlap to compare, and the check would pass
    // without having tested anything.
    ASSERT_FALSE(panels.empty()) << name << " shows no panel";
    // What moves meanwhile (swimmers and bubbles behind the panels, the help page's picture) is left
    // out: only pixels that stay the same on the screen as shown are compared.
    const HostPixels before = Screen().pixels;
    // The mask with the panels in place. The picture is copied both before and after it is taken,
    // so that pixels which changed meanwhile can be told apart.
    const std::vector<bool> shown = TextPixels();
    const HostPixels between = Screen().pixels;
    // The panels are hidden, everything is redrawn and the mask taken again, which shows the text
    // that stands there without them. They are made visible again before the comparison, because
    // the next case may go on with this form.
    for (CQXFGadget* panel : panels) panel->setVisible(false);
    App()->getGraphics()->invalidateAll();
    RunFrames(1);
    const std::vector<bool> bare = TextPixels();
    for (CQXFGadget* panel : panels) panel->setVisible(true);
    App()->getGraphics()->invalidateAll();
    RunFrames(1);
    // A reference is enough here, as no frame runs after this point; the two earlier pictures had
    // to be copies, since the frames in between change the screen's pixels.
    const HostPixels& after = Screen().pixels;
    const i32 width = Screen().width;
    i32 lost = 0, first = -1;
    for (size_t i = 0; i < bare.size(); ++i) {
      const i32 x = static_cast<i32>(i) % width, y = static_cast<i32>(i) / width;
      const auto inside = [x, y](const std::vector<QXRect>& rects) {
        return std::any_of(rects.begin(), rects.end(), [x, y](const QXRect& r) { return QXFPenInside(r, x, y); });
      };
      // Only the overlap of a text's place and a panel matters: text outside the panels can't be
      // hidden by them, and text-like pixels outside the places belong to no text under test.
      const bool inPlace = inside(places) && inside(panelPlaces);
      const bool still = before[i] == between[i] && between[i] == after[i];
      // A pixel is lost when it is text without the panels and no text with them. One that is text
      // both times, or only with the panels there, passes.
      if (!inPlace || !still || !bare[i] || shown[i]) continue;
      if (first < 0) first = static_cast<i32>(i);
      ++lost;
    }
    EXPECT_EQ(lost, 0) << name << ": " << lost << " text pixels hidden by its panels, the first at (" << first % width
                       << ", " << first / width << ")";
  }

  // Over the in-game screen, no text shows in the place of its caption's letters beside the soft keys
  // of the screen on top: a key that lies over the caption hides it whole, not its start alone. The
  // letters stand from the line's fourth row; the descenders of the hints above reach its first rows.
  void ExpectCaptionPlaceClear(const std::string& name, const CQXFForm& form, const std::vector<bool>& text) {
    // On the in-game screen itself the caption is meant to show, and without a game underneath
    // there is no caption to leak through.
    if (form.formId == APP_FORM_GAME || FindForm(APP_FORM_GAME) == nullptr) return;
    constexpr i16 kLettersTop = 3;
    const HostScreen& screen = Screen();
    const std::vector<QXRect> keys = SoftKeys(form);
    // The search starts three rows below the line's top and is three rows shorter, so that it
    // still ends where the line ends: with a line height of 12, it covers the 9 rows from the
    // fourth on.
    const QXRect place{LayoutTable[LAYOUT_CAPTION_X], static_cast<i16>(LayoutTable[LAYOUT_CAPTION_Y] + kLettersTop),
                       LayoutTable[LAYOUT_TANK_HALF_WIDTH],
                       static_cast<i16>(App()->getFonts()->getLineHeight(APP_GAME_CAPTION_FONT) - kLettersTop)};
    // Starts at the screen's width, beyond every column on it, so the first pixel found replaces
    // it.
    i32 beside = 0, leftmost = screen.width;
    for (i32 y = place.y; y < std::min<i32>(place.y + place.height, screen.height); ++y) {
      for (i32 x = place.x; x < place.x + place.width; ++x) {
        // Text inside a soft key is the key's own label and is allowed; only what shows beside the
        // keys counts.
        const bool inKey = std::any_of(keys.begin(), keys.end(), [x, y](const QXRect& k) { return QXFPenInside(k, x, y); });
        if (inKey || !text[static_cast<size_t>(y * screen.width + x)]) continue;
        ++beside;
        leftmost = std::min(leftmost, x);
      }
    }
    EXPECT_EQ(beside, 0) << name << ": " << beside << " text pixels in the caption's place beside the soft keys, from x "
                         << leftmost;
  }

  // The bottom-left corner as presented is what a full redraw shows: the in-game caption that a screen
  // over the game hid is back whole when that screen closes.
  void ExpectCornerAsRedrawn() {
    // The corner's width is taken from where the game's one soft key begins, so the check holds
    // only while there is exactly one.
    const std::vector<QXRect> keys = SoftKeys(*FindForm(APP_FORM_GAME));
    ASSERT_EQ(keys.size(), 1u);
    // Runs from the left edge to the key and from two rows above the key down to the screen's
    // bottom. With the key at row 220 of 240 the height is 240 - 220 + 2 = 22, rows 218 to 239.
    const QXRect corner{0, static_cast<i16>(keys[0].y - 2), keys[0].x, static_cast<i16>(Screen().height - keys[0].y + 2)};
    const auto cornerOf = [&corner](const HostScreen& screen) {
      std::vector<u16> pixels;
      for (i32 y = corner.y; y < corner.y + corner.height; ++y) {
        for (i32 x = corner.x; x < corner.x + corner.width; ++x) pixels.push_back(screen.pixels[static_cast<size_t>(y * screen.width + x)]);
      }
      return pixels;
    };
    // Copied before everything is invalidated. Taken afterwards, it would be compared with a
    // redraw of itself, and leftovers of the closed screen would go unnoticed.
    const std::vector<u16> presented = cornerOf(Screen());
    App()->getGraphics()->invalidateAll();
    RunFrames(1);
    EXPECT_TRUE(presented == cornerOf(Screen())) << "the corner of the caption differs from a full redraw";
  }
};

// Builds the list that one run of the program walks from first to last. Many cases start afresh
// through AtTitle, StartMode or Play, but others go on from the screen, menu or profile that an
// earlier one left, so a case can't be moved or put in between without looking at its neighbours.
// Each picture's number is its place in this list.
std::vector<ScreenPictures::Case> ScreenPictures::Cases() {
  std::vector<Case> cases = {
      {"new-player", APP_FORM_CREATE_USER,
       [](ScreenPictures& s) {
         s.AtTitle();
         s.Push<CAppCreateUserForm>(APP_FORM_CREATE_USER);
       },
       {21, APP_GADGET_CREATE}},
      {"title", APP_FORM_TITLE, [](ScreenPictures& s) { s.AtTitle(); }, {1001, 1002, 1003, 1005, 1006}},
      {"title-menu", APP_FORM_TITLE, [](ScreenPictures& s) { s.OpenMenu(0); }, {}},
      {"users", APP_FORM_SELECT_USER,
       [](ScreenPictures& s) {
         // The title's menu is still open from the case before.
         s.CloseMenu();
         s.Push<CAppSelectUserForm>(APP_FORM_SELECT_USER);
       },
       {20, 1202, 1207, 1200, 1201}},
      {"users-rename", APP_FORM_RENAME_USER,
       [](ScreenPictures& s) { s.Push<CAppRenameUserForm>(APP_FORM_RENAME_USER); }, {20, 1204, 2}},
      {"users-delete", APP_FORM_DELETE_USER,
       [](ScreenPictures& s) {
         // The rename form lies over the user list; closing it first puts the delete form directly
         // over the list as well.
         s.Forms()->closeForm(APP_FORM_RENAME_USER);
         s.Push<CAppDeleteUserForm>(APP_FORM_DELETE_USER);
       },
       {20, 1205, 2}},
      {"about", APP_FORM_ABOUT, [](ScreenPictures& s) { s.AtTitle(); s.Choose(MENU_ABOUT); }, {1101, 1102, 1105, 1106, 1}},
      {"settings-sound", APP_FORM_SOUND_SETTINGS, [](ScreenPictures& s) { s.AtTitle(); s.Choose(MENU_SOUND_SETTINGS); },
       {1041, 1043, 1044, 1046}},
      {"settings-game", APP_FORM_GAME_SETTINGS, [](ScreenPictures& s) { s.AtTitle(); s.Choose(MENU_GAME_SETTINGS); }, {1391}},
      {"settings-language", APP_FORM_LANGUAGE_SETTINGS, [](ScreenPictures& s) { s.AtTitle(); s.Choose(MENU_LANGUAGE); },
       {20, 1081, 1082, 1083, 1084, 1085}},
      {"settings-keys", APP_FORM_CONTROL_SETTINGS, [](ScreenPictures& s) { s.AtTitle(); s.Choose(MENU_KEY_SETTINGS); },
       {1061, 1062, 1063, 1064, 1065, 1068, 1069, 1066, 1067, 1070, 6, 1}},
      {"settings-press-a-key", APP_FORM_CONTROL_PRESS, [](ScreenPictures& s) { s.Command(1068); }, {20}},

      {"records", APP_FORM_HSCORE_DISPLAY,
       [](ScreenPictures& s) {
         s.AtTitle();
         // The entries and the mode are set before the form is made. The records cases that follow
         // go on with them, and with this same form.
         s.App()->preferences()->submitBestRecord(0, 0, u"Ann", 65);
         s.App()->highscores()->insertScore(0, 999999, u"Bob", 0);
         s.User().profile().setGameMode(GAME_MODE_TIME_TRIAL);
         s.Push<CAppHScoreDisplayForm>(APP_FORM_HSCORE_DISPLAY);
       },
       {1020, 1021, 1026, 1016, 1017, 1018, 1019, 1283}},
      {"records-menu", APP_FORM_HSCORE_DISPLAY, [](ScreenPictures& s) { s.OpenMenu(0); }, {}},
      {"records-export", APP_FORM_HSCORE_EXPORT,
       [](ScreenPictures& s) {
         // The menu opened for the previous picture is closed first; the item is then sent to the
         // form directly, which doesn't need the menu.
         s.CloseMenu();
         s.Choose(MENU_EXPORT);
       },
       {22, 23, 24, 25, 1}},
      {"records-best-times", APP_FORM_HSCORE_DISPLAY,
       [](ScreenPictures& s) {
         s.Command(1);  // closes the export
         // Must follow the closing of the export form, because a command goes to the form on top.
         // The later records cases press their buttons on this same form in the same way.
         s.Command(1016);
       },
       {1020, 1021, 1026}},
      {"records-challenge", APP_FORM_HSCORE_DISPLAY, [](ScreenPictures& s) { s.Command(1018); }, {1020, 1021}},
      {"records-own", APP_FORM_HSCORE_DISPLAY, [](ScreenPictures& s) { s.Command(1019); }, {1020, 1021, 1026}},
      {"stories", APP_FORM_STORIES,
       [](ScreenPictures& s) {
         s.AtTitle();
         // The peer gives a reference into the profile, so this writes the field itself. The value
         // 0x8 sets bit 3 alone, and it is written before the form is made.
         UserProfilePeer::petStories(s.User().profile()) = 0x8;
         s.Push<CAppStoriesForm>(APP_FORM_STORIES).showFirst();
         // Push has already run its frames by the time showFirst is called, so two more are needed
         // to present the story.
         s.RunFrames(2);
       },
       {1502, 1504, 1507, 1}},
      {"tank-choice-time-trial", APP_FORM_TANK_SELECT,
       [](ScreenPictures& s) {
         // The locked cases count on this value: they press 1304 and expect an alert there. It
         // stays in the profile for the cases after them.
         UserProfilePeer::furthestTank(s.User().profile()) = 2;
         s.StartMode(GAME_MODE_TIME_TRIAL);
       },
       {20, 1305, 1306}},
      // A tank not reached yet, and one not won yet: the alert names the tank.
      {"tank-locked-time-trial", APP_ALERT_MESSAGE, [](ScreenPictures& s) { s.Command(1304); }, {20, 1}},
      {"tank-choice-challenge", APP_FORM_TANK_SELECT, [](ScreenPictures& s) { s.StartMode(GAME_MODE_CHALLENGE); },
       {20, 1305, 1313}},
      {"tank-locked-challenge", APP_ALERT_MESSAGE, [](ScreenPictures& s) { s.Command(1304); }, {20, 1}},
      {"game", APP_FORM_GAME,
       [](ScreenPictures& s) {
         s.Play(GAME_MODE_ADVENTURE, 0, 1);
         s.RunFrames(100);
         // Makes sure that the picture shows a tank with living fish after the hundred frames.
         EXPECT_GT(s.Tank().fishCount(), 0);
       },
       {}},
      // The first level's hint when a guppy first grows, its tooltip under the shop's guppy button.
      {"game-first-tooltip", APP_FORM_GAME,
       [](ScreenPictures& s) {
         s.Play(GAME_MODE_ADVENTURE, 0, 0);
         s.Tank().fireEvent(0);
         s.RunFrames(20);
       },
       {}},
      // Every fish of the first level gone: the free guppy drops in under the alert that says so.
      {"game-free-guppy", APP_ALERT_MESSAGE,
       [](ScreenPictures& s) {
         // Goes on in the level that the tooltip case started. The loop walks a gathered list of
         // pointers to the guppies.
         for (CGuppy* guppy : s.Objects<CGuppy>(OBJECT_CREATURE)) guppy->die(false);
         // Runs until another form comes on top, at most 400 frames. If none ever does, the loop
         // still ends and the check of the top form fails, instead of the test hanging.
         for (int i = 0; i < 400 && s.TopFormId() == APP_FORM_GAME; ++i) s.RunFrames(1);
       },
       {20, 1}},
      // The last tank's shop, every button shown, the dearest prices five digits long.
      {"game-shop", APP_FORM_GAME,
       [](ScreenPictures& s) {
         s.Play(GAME_MODE_ADVENTURE, 3, 4);
         s.Tank().hud().showAllButtons();
         s.RunFrames(20);
       },
       {}},
      {"game-aliens", APP_FORM_GAME,
       [](ScreenPictures& s) {
         s.Play(GAME_MODE_ADVENTURE, 1, 2);
         s.Tank().spawnAlien(ALIEN_HUNTER, s.WorldX(100), s.WorldY(100));
         s.Tank().spawnAlien(ALIEN_LAUNCHER, s.WorldX(200), s.WorldY(70));
         s.RunFrames(120);
         // Both aliens must still be there after the 120 frames, or the picture would not show
         // what it is for.
         EXPECT_EQ(s.Tank().alienCount(), 2);
       },
       {}},
      {"game-time-trial", APP_FORM_GAME,
       [](ScreenPictures& s) {
         s.Play(GAME_MODE_TIME_TRIAL, 2, 0);
         s.RunFrames(60);
       },
       {}},
      {"paused-menu", APP_FORM_PAUSED,
       [](ScreenPictures& s) {
         // Pauses the time trial of the case before; the next cases close this menu, resume that
         // game and then quit it.
         s.App()->openPauseForm();
         s.RunFrames(2);
         s.OpenMenu(1);
       },
       {}},
      {"paused", APP_FORM_PAUSED, [](ScreenPictures& s) { s.CloseMenu(); }, {20, 1}},
      {"game-resumed", APP_FORM_GAME,
       [](ScreenPictures& s) {
         s.Command(1);
         // Comes straight after the pause screen closes, while the corner is still as the ordinary
         // drawing left it. The check ends in a full redraw, which is what the saved picture then
         // shows.
         s.ExpectCornerAsRedrawn();
       },
       {}},
      {"alert-quit-game", APP_ALERT_QUIT_GAME,
       [](ScreenPictures& s) {
         // Makes sure that the game is on top, since the menu item is sent to the top form.
         s.Forms()->closeForm(APP_FORM_PAUSED);
         s.RunFrames(1);
         s.Choose(MENU_STORE_AND_QUIT);
       },
       {20, 1052, 1051}},
      {"alert-continue-or-new", APP_ALERT_CONTINUE_OR_NEW,
       [](ScreenPictures& s) {
         s.Command(1052);  // save and quit
         // The alert appears because the save just made belongs to this mode: the game quit above
         // is the time trial started for its own picture. Starting another mode here would not ask
         // about that save.
         s.StartMode(GAME_MODE_TIME_TRIAL);
       },
       {20, 1054, 1055}},
      {"egg", APP_FORM_EGG,
       [](ScreenPictures& s) {
         s.Play(GAME_MODE_ADVENTURE, 0, 1);
         s.Tank().endLevel();
         s.RunFor(400);
         s.Tap(120, 120);
         const auto& egg = *static_cast<CAppEggForm*>(s.Forms()->topForm());
         // Checks the phase every five frames and gives up after 100 rounds, that is 500 frames,
         // so an egg that never reaches its prize can't hang the test.
         for (int i = 0; i < 100 && egg.getPhase() != EGG_PHASE_PRIZE; ++i) s.RunFrames(5);
         s.RunFor(1000);
       },
       {}},
      {"pet-choice", APP_FORM_PET_SELECT,
       [](ScreenPictures& s) {
         // Sets bits 0 to 6 before the form is made, so that the choice has pets to offer.
         UserProfilePeer::unlockedPets(s.User().profile()) = 0x7F;
         // The panel describes the pet the focus moves to.
         s.Push<CAppPetSelectForm>(APP_FORM_PET_SELECT).gadgetHandler->setFocus(1552);
         s.RunFrames(2);
       },
       {1283}},
      {"bonus-count-in", APP_FORM_BONUS,
       [](ScreenPictures& s) {
         s.Play(GAME_MODE_ADVENTURE, 1, 4);
         s.Push<CAppBonusForm>(APP_FORM_BONUS);
         // Short enough to catch the count-in. The next case goes on with this same form and runs
         // it on into the round itself.
         s.RunFor(500);
       },
       {}},
      {"bonus", APP_FORM_BONUS, [](ScreenPictures& s) { s.RunFor(4000); }, {}},
      {"tally", APP_FORM_STATS,
       [](ScreenPictures& s) {
         s.Play(GAME_MODE_TIME_TRIAL, 1, 4);
         // Set before the level ends, so that the tally has an amount of five digits to fit in.
         s.Tank().setCash(12345);
         s.Tank().endLevel();
         s.RunFor(2500);
       },
       {20, 1353, 1354, 1355, 1356, 1357, 1358, 1359, 1360}},
      {"zadezi-choice", APP_FORM_SANDBOX_PANEL,
       [](ScreenPictures& s) {
         s.Play(GAME_MODE_ADVENTURE, 1, 0);
         // Sets bits 0 to 4 and bit 19, together 0x8001F, before the form that offers the choice
         // is made.
         UserProfilePeer::unlockedPets(s.User().profile()) = 0x1F | 0x80000;
         s.Push<CAppPrestoSelectForm>(APP_FORM_SANDBOX_PANEL);
       },
       {}},
      {"sandbox-pets", APP_FORM_SANDBOX_PANEL,
       [](ScreenPictures& s) {
         s.StartMode(GAME_MODE_SANDBOX);
         s.Push<CAppSandboxPetSelectForm>(APP_FORM_SANDBOX_PANEL);
       },
       {30}},
      {"sandbox-fish", APP_FORM_SANDBOX_PANEL,
       [](ScreenPictures& s) {
         // The sandbox panels share one form id, so the check of the top form can't tell them
         // apart; the old one is closed before the next is pushed.
         s.Forms()->closeForm(APP_FORM_SANDBOX_PANEL);
         s.Push<CAppSandboxFishSelectForm>(APP_FORM_SANDBOX_PANEL);
       },
       {30}},
      {"sandbox-aliens", APP_FORM_SANDBOX_PANEL,
       [](ScreenPictures& s) {
         s.Forms()->closeForm(APP_FORM_SANDBOX_PANEL);
         s.Push<CAppSandboxAlienSelectForm>(APP_FORM_SANDBOX_PANEL);
       },
       {30}},
      {"alert-game-over", APP_ALERT_GAME_OVER,
       [](ScreenPictures& s) {
         s.Play(GAME_MODE_ADVENTURE, 0, 2);
         // Opened directly and not through Alert, which would go to the title first: this alert is
         // to be seen over the game.
         s.App()->openAlert(APP_ALERT_GAME_OVER);
         s.RunFrames(2);
       },
       {20}},
      {"alert-tips", APP_ALERT_MENU_1, [](ScreenPictures& s) { s.AtTitle(); s.Choose(MENU_TIPS); }, {20, 1111, 1112}},
      {"alert-tips-first", APP_ALERT_FURTHER_1, [](ScreenPictures& s) { s.Command(1111); }, {20}},
      {"alert-tips-second", APP_ALERT_FURTHER_2,
       [](ScreenPictures& s) {
         // The first tip has replaced the tips alert on top, so that alert is opened again from
         // the title before its second button is pressed.
         s.AtTitle();
         s.Choose(MENU_TIPS);
         s.Command(1112);
       },
       {20}},
      {"alert-credits", APP_ALERT_MENU_2, [](ScreenPictures& s) { s.AtTitle(); s.Choose(MENU_CREDITS); }, {20}},
      {"alert-reset-records", APP_ALERT_RESET_RECORDS, [](ScreenPictures& s) { s.AtTitle(); s.Choose(MENU_RESET_RECORDS); }, {20}},
      {"alert-records-reset", APP_ALERT_RECORDS_RESET, [](ScreenPictures& s) { s.Alert(APP_ALERT_RECORDS_RESET); }, {1}},
      {"alert-no-export", APP_ALERT_NO_EXPORT, [](ScreenPictures& s) { s.Alert(APP_ALERT_NO_EXPORT); }, {20}},
      {"alert-language-restart", APP_ALERT_LANGUAGE_RESTART,
       [](ScreenPictures& s) { s.Alert(APP_ALERT_LANGUAGE_RESTART); }, {20}},
      {"alert-start-tank", APP_ALERT_START_TANK, [](ScreenPictures& s) { s.Alert(APP_ALERT_START_TANK); }, {20}},
      {"alert-fatal", APP_ALERT_FATAL, [](ScreenPictures& s) { s.Alert(APP_ALERT_FATAL); }, {20}},
      {"game-complete", APP_FORM_COMPLETE,
       [](ScreenPictures& s) {
         s.Play(GAME_MODE_ADVENTURE, TANK_FINAL, 0);
         // The final tank's level is ended as in play, and two taps with waits around them lead to
         // the closing screen, which must be on top at the end.
         s.Tank().endLevel();
         s.RunFor(400);
         s.Tap(120, 120);
         s.RunFor(1500);
         s.Tap(120, 120);
         s.RunFor(1500);
       },
       {1}},
  };
  // Every help page, turned to as the player turns them: the first from the menu, then Next.
  for (u16 page = 0; page < APP_HELP_PAGES; ++page) {
    // Holds the longest name with room to spare: page 0 gives "help-01", eight bytes with the
    // closing zero. The text is copied into the case, so the buffer may end with each round.
    char name[16];
    std::snprintf(name, sizeof name, "help-%02u", page + 1u);
    cases.push_back({name, APP_FORM_HELP,
                     [page](ScreenPictures& s) {
                       // Only the first page opens the help. Each later one presses Next on the
                       // form the case before left open, so these cases must stay together and in
                       // order.
                       if (page == 0) {
                         s.AtTitle();
                         s.Choose(MENU_HELP);
                       } else {
                         s.Command(1402);
                       }
                       // Every help page has the same form id, so the page number shows whether
                       // the turn has really happened.
                       ASSERT_EQ(static_cast<CAppHelpForm*>(s.Forms()->topForm())->page(), page);
                     },
                     {21, 1283}});
  }
  for (const auto& [title, text] : kMessages) {
    // The pair of ids makes the name unique, since titles repeat in the table while no pair does.
    cases.push_back({"message-" + std::to_string(title) + "-" + std::to_string(text), APP_ALERT_MESSAGE,
                     [title = title, text = text](ScreenPictures& s) {
                       s.AtTitle();
                       ASSERT_NE(s.App()->showAlert(title, text, TEXT_OK), nullptr);
                       s.RunFrames(2);
                     },
                     {20, 1}});
  }
  return cases;
}

TEST_P(ScreenPictures, EveryScreen) {
  const auto& [language, square] = GetParam();
  // Screen size and language must be set before Start, which brings the program up with them.
  Settings().screenWidth = square ? 240 : 320;
  Settings().screenHeight = 240;
  // The device's language, which a first start takes.
  Settings().language = language.id;
  ASSERT_EQ(Start(), 0);
  // If the language had not been taken, the pictures would land in the wrong language's folder and
  // the checks would still pass.
  ASSERT_EQ(QXGetLanguage(), language.id);
  // A start that finds a player already there shows another form, so the create form is pushed by
  // hand and both ways go on alike.
  if (TopFormId() != APP_FORM_CREATE_USER) Push<CAppCreateUserForm>(APP_FORM_CREATE_USER);
  FindForm(APP_FORM_CREATE_USER)->setGadgetText(APP_GADGET_CREATE_ENTRY, square ? u"Bea" : u"Ann");
  Command(APP_GADGET_CREATE);
  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  const std::filesystem::path folder = std::filesystem::path(QX_TEST_BINARY_DIR) / "test-output" / "screens" /
                                       (std::string(language.code) + (square ? "-240x240" : "-320x240"));
  // Clears the folder of this language and size first. Pictures of removed or renumbered cases
  // would otherwise stay among the new ones.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::vector<Case> cases = Cases();
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Adds the case's name to failures raised inside its open function and the helpers, whose
    // messages mostly don't name it.
    SCOPED_TRACE(c.name);
    c.open(*this);
    // Ends the whole test on the wrong form, since the gadget ids checked next belong to another
    // form and later cases may build on this one. A failed check inside Picture lets the loop go
    // on.
    ASSERT_EQ(TopFormId(), c.formId);
    char number[24];
    // Numbers start at 1 and are padded to three digits, so the files sort in the order they were
    // taken: the first is "001-new-player.png". The buffer has room for the largest size_t.
    std::snprintf(number, sizeof number, "%03zu-", i + 1);
    Picture(folder / (number + c.name + ".png"), c.name, c.texts);
  }
}

// Five languages on two screens make ten tests, each with a start of its own and a folder of its
// own.
INSTANTIATE_TEST_SUITE_P(EveryLanguage, ScreenPictures,
                         ::testing::Combine(::testing::ValuesIn(kLanguages), ::testing::Bool()),
                         [](const auto& info) {
                           // Gives names such as "en_wide" and "de_square". They must be unique
                           // and hold only letters, digits and underscores.
                           return std::string(std::get<0>(info.param).code) + (std::get<1>(info.param) ? "_square" : "_wide");
                         });

}  // namespace
