// Every text of the pack fits the place that shows it, in every language and on both screen types,
// measured by the real program with the game's own fonts: each form of the pack is opened as it is
// described (its gadgets laid out by the framework from the layout table of the screen) and each menu
// loaded, with the strings of one language after another; and the texts the screens put into their
// gadgets or draw into their own boxes are tried in those places. A text fits when every one of its
// characters is laid out, its lines stay inside the box that shows them, and the box stays inside its
// form and the form on the screen; and no text lies under a soft key of the screen that shows it,
// whose caption stays inside the key, clear of its rounded edges, and the key on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "framework/qxf_font_manager.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_gadget_button.h"
#include "framework/qxf_gadget_checkbox.h"
#include "framework/qxf_gadget_label.h"
#include "framework/qxf_gadget_scrolltext.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_list.h"
#include "framework/qxf_menu_quick.h"
#include "game/screens/app_application.h"
#include "game/world/app_layout.h"
#include "game/screens/app_form_alert.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_help.h"
#include "game/screens/app_form_stories.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/world/app_object_cash.h"
#include "host/host_text.h"
#include "platform/qx_blob.h"
#include "platform/qx_resource.h"
#include "tests/game/app_stand.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_text_names.h"
#include "app_menu_names.h"

namespace {

constexpr u16 kLanguages[] = {1031, 1033, 1034, 1036, 1040};

// What a soft key's caption leaves free at each side of its key: the key's outline and rounded corner.
constexpr i16 kSoftKeyMargin = 3;

// The screens that draw texts of their own, by form id: the in-game screen, the title, the help.
constexpr u16 kGameForm = 1010, kTitleForm = 1000, kHelpForm = 1400, kPauseForm = 1370;

bool Meet(const QXRect& r, const QXRect& q) {
  return r.x < q.x + q.width && q.x < r.x + r.width && r.y < q.y + q.height && q.y < r.y + r.height;
}

// The padding the framework gives a gadget inside its rectangle.
struct GadgetPadding : CQXFGadget {
  static i16 of(const CQXFGadget& gadget) { return gadget.*(&GadgetPadding::m_padding); }
};

// Forms whose gadgets are sized by sprite sets the form loads for itself while it is open.
const std::map<u16, std::vector<u16>> kFormSets = {{1300, {87, 88, 89}}};

// Texts the screens put into gadgets of their forms at run time: into the form and gadget, the
// strings first to last; the screen empties the other gadget, if one is named, when it shows them.
struct PlacedTexts {
  u16 form, gadget, first, last, emptied = QX_NONE;
};
const std::vector<PlacedTexts> kPlacedTexts = [] {
  std::vector<PlacedTexts> placed = {
      {1500, 1504, 3200, 3232},                            // the stories
      {1350, 1353, 2634, 2634}, {1350, 1355, 2635, 2635},  // the tally's money captions
      {1350, 1361, 2934, 2934, 1362},                      // and its pet ready to buy, without a price
      {1170, 24, 2197, 2197},                              // the export's time caption
  };
  for (const StoryEntry& entry : kAppStoryEntries) placed.push_back({1500, 1502, entry.nameId, entry.nameId});
  return placed;
}();

// Menu items whose screens fill their gadgets as they open (the key settings show each control's
// keys, the help its page number): each screen is opened as the menu opens it.
constexpr u16 kMenuScreens[] = {MENU_SOUND_SETTINGS, MENU_KEY_SETTINGS, MENU_LANGUAGE, MENU_HELP, MENU_GAME_SETTINGS};

// The general message box's titles and texts as the screens and the game open it.
struct Message {
  u16 title, text;
};
constexpr Message kMessages[] = {
    {TEXT_MESSAGE_TITLE, TEXT_USER_ADD_FAILED},
    {TEXT_MESSAGE_TITLE, TEXT_SAVED_GAME_UNREADABLE},
    {TEXT_MESSAGE_TITLE, TEXT_USER_RENAME_FAILED},
    {TEXT_MESSAGE_TITLE, TEXT_USER_SWITCH_FAILED},
    {TEXT_MESSAGE_TITLE, TEXT_NAME_UNSHOWN},
    {TEXT_MESSAGE_TITLE, TEXT_BAD_NAME},
    {TEXT_MESSAGE_TITLE, TEXT_USER_LIST_FULL},
    {TEXT_MESSAGE_TITLE, TEXT_NAME_TAKEN},
    {TEXT_MESSAGE_TITLE, TEXT_PROFILE_ONLY},
    {TEXT_MESSAGE_TITLE, TEXT_UNREADABLE_PUT_ASIDE},
    {TEXT_MESSAGE_TITLE, TEXT_UNREADABLE_LEFT},
    {TEXT_MESSAGE_TITLE, TEXT_NOT_SAVED_READ_ONLY},
    {TEXT_MESSAGE_TITLE, TEXT_SAVED_GAME_LOST},
    {TEXT_MESSAGE_TITLE, TEXT_NOT_SAVED_FULL},
    {TEXT_MESSAGE_TITLE, TEXT_NOT_SAVED_NO_FOLDER},
    {TEXT_MESSAGE_TITLE, TEXT_NOT_SAVED_OTHER},
    {TEXT_MESSAGE_TITLE, TEXT_NAME_DOT},
    {TEXT_MESSAGE_TITLE, TEXT_HEADER_MENDED},
    {TEXT_MESSAGE_TITLE, TEXT_DAMAGE_NOT_KEPT},
    {TEXT_MESSAGE_TITLE, TEXT_SETTINGS_UNREADABLE},
    {TEXT_MESSAGE_TITLE, TEXT_SAVE_FOLDER_UNREADABLE},
    {TEXT_MESSAGE_TITLE, TEXT_SETTINGS_MENDED},
    {TEXT_MESSAGE_TITLE, TEXT_SETTINGS_PUT_ASIDE},
    {TEXT_MESSAGE_TITLE, TEXT_SETTINGS_NOT_KEPT},
    {TEXT_MESSAGE_TITLE, TEXT_SETTINGS_NOT_MADE},
    {TEXT_MESSAGE_TITLE, TEXT_PLAYERS_UNLISTED},
    {TEXT_MESSAGE_TITLE, TEXT_AFRESH_NOT_KEPT},
    {TEXT_LOCKED_TITLE, TEXT_CHALLENGE_LOCKED},
    {TEXT_LOCKED_TITLE, TEXT_TIME_TRIAL_LOCKED},
    {TEXT_LOCKED_TITLE, TEXT_TIME_TRIAL_TANK_LOCKED},
    {TEXT_LOCKED_TITLE, TEXT_CHALLENGE_TANK_LOCKED},
    {TEXT_LOCKED_TITLE, TEXT_NO_STORIES},
    {TEXT_NO_FISH_TITLE, TEXT_NO_FISH_LEFT},
    {TEXT_NO_MONEY_TITLE, TEXT_NO_MONEY},
    {TEXT_ALIENS_TITLE, TEXT_ALIENS},
    {TEXT_ALIENS_TITLE, TEXT_ALIENS_KEYS},
    {TEXT_ALIENS_TITLE, 3449},
    {TEXT_ALIENS_AGAIN_TITLE, TEXT_ALIENS_AGAIN},
    {TEXT_NEW_ALIEN_TITLE, TEXT_NEW_ALIEN_UNSHOOTABLE},
    {TEXT_NEW_ALIEN_TITLE, TEXT_NEW_ALIEN_MISSILES},
    {TEXT_MORE_PETS_TITLE, TEXT_MORE_PETS},
    {TEXT_NO_EXPORT_TITLE, TEXT_NO_EXPORT},
};

// The tank's hints, drawn wrapped into the message box of the in-game screen (layout entries 195 x,
// 194 y, 193 width, 192 height), where a line is drawn while its top is inside the box.
const std::vector<u16> kHints = [] {
  // With the tap's wordings beside them: the keys alone and both ways (3440 to 3453).
  std::vector<u16> hints = {3260, 3261, 3262, 3263, 3264, 3433, 3440, 3441, 3442, 3443, 3444, 3445, 3450, 3451, 3452, 3453};
  for (u16 id = 2700; id <= 2742; ++id) {
    if (id < 2711 || id > 2715) hints.push_back(id);
  }
  for (u16 id = 2800; id <= 2807; ++id) hints.push_back(id);  // 2808 and 2809 are a message box's
  return hints;
}();
constexpr u16 kHintFont = 200;

// One-line texts the game draws itself, each at most as wide as a layout entry: the in-game screen's
// caption of the mode (its markers #a and #b become the tank and level numbers), the bonus round's
// count-in title and text.
struct DrawnLine {
  u16 stringId, font, widthEntry;
};
constexpr DrawnLine kDrawnLines[] = {
    {TEXT_CAPTION_ADVENTURE, APP_GAME_CAPTION_FONT, 240},
    {TEXT_TIME_TRIAL, APP_GAME_CAPTION_FONT, 240},
    {TEXT_CHALLENGE, APP_GAME_CAPTION_FONT, 240},
    {TEXT_CAPTION_SANDBOX, APP_GAME_CAPTION_FONT, 240},
    {TEXT_COUNT_IN_TITLE, 0, 242},
    {TEXT_COUNT_IN, 200, 242},
};

// The closing texts of the game complete sequence, wrapped across the whole screen.
constexpr u16 kFirstClosingText = TEXT_COMPLETE_CONGRATULATION, kLastClosingText = TEXT_COMPLETE_FIRST;
constexpr u16 kClosingFont = 100;

// A pet's name and description (2525 + k and 2550 + k, the fourth slot's 2935 and 2937), shown
// together in the egg's prize box (layout entries 48 wide, 47 high; the name in the large font) and
// in the pet choice's info panel (entry 126 wide, 127 high, the description narrower by half the
// panel's corner blob 2330); the final prize shows 2550 as its name and 2525 as its description.
const std::vector<std::pair<u16, u16>> kPetTexts = [] {
  std::vector<std::pair<u16, u16>> pets = {{2550, 2525}, {2935, 2937}};
  for (u16 k = 1; k <= 24; ++k) pets.push_back({static_cast<u16>(2525 + k), static_cast<u16>(2550 + k)});
  // The descriptions that tell how to tap, in their keys-only and both-ways wordings.
  for (const auto& [name, keys, both] : {std::array<u16, 3>{2526, 3456, 3457}, std::array<u16, 3>{2535, 3458, 3459},
                                         std::array<u16, 3>{2548, 3460, 3461}}) {
    pets.push_back({name, keys});
    pets.push_back({name, both});
  }
  return pets;
}();
constexpr u16 kPanelCorner = 2330;

// A text that draws something: not only blanks.
bool Shows(const QXChar* text) {
  for (; text && *text; ++text) {
    if (*text != u' ' && *text != u'\n') return true;
  }
  return false;
}

// The shop's tooltips: their box is as high as the text wrapped at entry 191's width, and the text is
// drawn into it at entry 190's width, in the small font.
constexpr u16 kTooltips[] = {2821, 2822, 2823, 3265, 3266, 3267, 3446, 3447, 3448};
constexpr u16 kTooltipFont = 200;

// The title's greetings with a long player's name in the sign (layout entries 273 x, 272 y, 271
// width, 270 height), in the large font.
constexpr u16 kGreetings[] = {2305, 2306, 2307};
constexpr const QXChar* kLongName = u"Maximilian";
constexpr u16 kGreetingFont = 0;

bool Inside(const QXRect& inner, i32 width, i32 height) {
  return inner.x >= 0 && inner.y >= 0 && inner.x + inner.width <= width && inner.y + inner.height <= height;
}

// The words of a text, or of the lines it was broken into: the same words when no word was cut.
void AddWords(const QXString& text, std::vector<QXString>& words) {
  QXString word;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u' ' && text[i] != u'\n') {
      word += text[i];
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
}
std::vector<QXString> Words(const QXString& text) {
  std::vector<QXString> words;
  AddWords(text, words);
  return words;
}
std::vector<QXString> Words(const QXFTextBlock& lines) {
  std::vector<QXString> words;
  for (size_t i = 0; i < lines.lineCount(); ++i) AddWords(lines.line(i), words);
  return words;
}

class TextFit : public AppStand, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    AppStand::SetUp();
    Settings().screenWidth = GetParam() ? 240 : 320;
    Settings().screenHeight = 240;
  }

  i32 ScreenWidth() const { return App()->getGraphics()->screenWidth(); }
  i32 ScreenHeight() const { return App()->getGraphics()->screenHeight(); }

  std::string Where(const CQXFForm& form, const CQXFGadget* gadget) const {
    std::string where = "language " + std::to_string(language_) + ", form " + std::to_string(form.formId);
    if (gadget) where += " gadget " + std::to_string(gadget->id());
    return where + ": ";
  }

  // A text broken into lines: all of it laid out, in as many lines as fit the height.
  void ExpectLinesFit(const std::string& where, const QXString& text, const QXFTextBlock& lines, i32 height) {
    EXPECT_TRUE(Words(lines) == Words(text)) << where << "a word is wider than its line: " << HostToUtf8(text);
    EXPECT_LE(lines.height(), height) << where << lines.lineCount() << " lines do not fit: " << HostToUtf8(text);
  }

  // One gadget's text where the form laid it out.
  void ExpectGadgetFits(CQXFForm& form, CQXFGadget& gadget) {
    const QXChar* raw = gadget.getText();
    if (!Shows(raw)) return;
    const QXString text = raw;
    const std::string where = Where(form, &gadget);
    const QXRect& content = form.contentRect();
    const i32 height = form.autoHeight() ? ScreenHeight() : content.height;
    EXPECT_TRUE(Inside(gadget.rect(), content.width, height))
        << where << "the text's box leaves its form (" << gadget.rect().x << "," << gadget.rect().y << " "
        << gadget.rect().width << "x" << gadget.rect().height << " in " << content.width << "x" << height
        << "): " << HostToUtf8(text);
    ExpectClearOfSoftKeys(where, form, gadget.screenRect(), text);
    const i16 padding = GadgetPadding::of(gadget);
    if (auto* label = dynamic_cast<CQXFGadgetLabel*>(&gadget)) {
      ExpectLinesFit(where, text, label->lines(), gadget.rect().height);
    } else if (auto* box = dynamic_cast<CQXFGadgetCheckbox*>(&gadget)) {
      ExpectLinesFit(where, text, box->lines(), gadget.rect().height - 2 * padding);
    } else if (auto* scroll = dynamic_cast<CQXFGadgetScrollText*>(&gadget)) {
      // It scrolls, so its lines need only hold every word.
      EXPECT_TRUE(Words(scroll->lines()) == Words(text)) << where << "a word is wider than its line: " << HostToUtf8(text);
    }
  }

  // A text drawn at the screen's rectangle lies under none of the form's soft keys.
  void ExpectClearOfSoftKeys(const std::string& where, const CQXFForm& form, const QXRect& r, const QXString& text) {
    for (const QXRect& key : SoftKeys(form)) {
      EXPECT_FALSE(Meet(r, key)) << where << "the text lies under a soft key (" << r.x << "," << r.y << " " << r.width
                                 << "x" << r.height << " under " << key.x << "," << key.y << " " << key.width << "x"
                                 << key.height << "): " << HostToUtf8(text);
    }
  }

  // A text wrapped into a box as the game draws it, each line centred, checked line by line.
  void ExpectWrappedClearOfSoftKeys(const std::string& where, const CQXFForm& form, const QXString& text, u16 font,
                                    const QXRect& box, bool lastLineStarts) {
    QXFTextBlock lines;
    lines.measure(*App()->getFonts(), text.c_str(), font, box.width);
    const i16 lineHeight = App()->getFonts()->getLineHeight(font);
    for (size_t i = 0; i < lines.lineCount(); ++i) {
      const i16 top = static_cast<i16>(box.y + i * lineHeight);
      if (top >= box.y + box.height + (lastLineStarts ? 0 : 1 - lineHeight)) break;
      const i16 width = App()->getFonts()->textWidth(lines.line(i).c_str(), font);
      ExpectClearOfSoftKeys(where, form, QXRect{static_cast<i16>(box.x + (box.width - width) / 2), top, width, lineHeight},
                            lines.line(i));
    }
  }

  void ExpectFormFits(CQXFForm& form) {
    const std::string where = Where(form, nullptr);
    EXPECT_TRUE(Inside(form.formRect(), ScreenWidth(), ScreenHeight()))
        << where << "the form leaves the screen (" << form.formRect().x << "," << form.formRect().y << " "
        << form.formRect().width << "x" << form.formRect().height << ")";
    if (form.getTitle()) {
      EXPECT_LE(form.titleRect().width, form.contentRect().width)
          << where << "the title is wider than its form: " << HostToUtf8(form.getTitle());
    }
    for (u16 i = 0; i < form.gadgetCount(); ++i) ExpectGadgetFits(form, *form.gadgetHandler->gadgetAt(i));
    // A caption grown past its gadget's place runs into its neighbours.
    for (u16 i = 0; i < form.gadgetCount(); ++i) {
      CQXFGadget& a = *form.gadgetHandler->gadgetAt(i);
      for (u16 k = static_cast<u16>(i + 1); k < form.gadgetCount(); ++k) {
        CQXFGadget& b = *form.gadgetHandler->gadgetAt(k);
        EXPECT_FALSE(Overlap(a, b)) << where << "gadgets " << a.id() << " and " << b.id() << " overlap";
      }
    }
  }

  // Two gadgets showing texts whose rectangles share pixels.
  static bool Overlap(CQXFGadget& a, CQXFGadget& b) {
    if (!Shows(a.getText()) || !Shows(b.getText())) return false;
    const QXRect& r = a.rect();
    const QXRect& q = b.rect();
    return r.x < q.x + q.width && q.x < r.x + r.width && r.y < q.y + q.height && q.y < r.y + r.height;
  }

  // A form as its resource describes it, on top of the program, with the sets it loads; closed
  // again by the caller.
  CQXFForm* Open(u16 formId) {
    if (const auto sets = kFormSets.find(formId); sets != kFormSets.end()) {
      for (u16 set : sets->second) App()->getGraphics()->loadBlobSet(set);
    }
    Forms()->pushForm(formId, new CQXFForm(), 0);
    CQXFForm* form = Forms()->topForm();
    EXPECT_TRUE(form && form->formId == formId) << "form " << formId << " does not open";
    return form && form->formId == formId ? form : nullptr;
  }
  void Close(CQXFForm* form) {
    const u16 formId = form->formId;
    form->closing = 1;
    Forms()->update();
    if (const auto sets = kFormSets.find(formId); sets != kFormSets.end()) {
      for (u16 set : sets->second) App()->getGraphics()->unloadBlobSet(set);
    }
  }

  void ExpectMenuFits(CQXFForm& host, u16 menuId) {
    CQXFMenuHandler menus(&host);
    const std::string where = "language " + std::to_string(language_) + ", menu " + std::to_string(menuId) + ": ";
    const std::vector<u8> record = [&] {
      QXResource* r = QXGetResourceManager().findResource(QXF_RES_MENU, menuId, 0);
      std::vector<u8> bytes;
      if (r) bytes.assign(static_cast<const u8*>(r->getData()), static_cast<const u8*>(r->getData()) + r->getSize());
      QXDisposeResource(r);
      return bytes;
    }();
    ASSERT_GE(record.size(), 4u) << where;
    if (record[0] == 0) {
      ASSERT_GE(menus.loadMenu(menuId), 0) << where;
      auto* keys = static_cast<CQXFMenuQuick*>(menus.root());
      const u16 font = static_cast<u16>(record[2] << 8 | record[3]);
      for (int k = 0; k < 2; ++k) {
        const SoftKeyButton& key = keys->button(k);
        if (!key.set) continue;
        const QXString caption = QXFLoadText(host.resources(), key.caption);
        const i16 width = App()->getFonts()->textWidth(caption.c_str(), font);
        EXPECT_LE(width, key.width - 2 * kSoftKeyMargin)
            << where << "the soft key's caption reaches its key's edge (" << width << " in " << key.width
            << "), string " << key.caption << ": " << HostToUtf8(caption);
        EXPECT_TRUE(Inside(QXRect{key.x, key.y, key.width, key.height}, ScreenWidth(), ScreenHeight()))
            << where << "the soft key leaves the screen";
        EXPECT_LE(App()->getFonts()->getLineHeight(font), key.height) << where << "the caption is higher than its key";
      }
      return;
    }
    // A list menu opened at the top left, where it has the whole screen to grow into: it must not
    // need all of it (the framework cuts what does not fit).
    ASSERT_GE(menus.openMenu(menuId, 0, 0, QXF_PLACE_BELOW | QXF_PLACE_RIGHT), 0) << where;
    const QXRect& r = menus.top()->rect();
    EXPECT_LT(r.width, ScreenWidth()) << where << "the menu is as wide as the screen";
    EXPECT_LT(r.height, ScreenHeight()) << where << "the menu is as high as the screen";
  }

  // The texts the screens draw themselves: the help pages in the box the help draws them into, the
  // closing texts, the one-line captions, the pets' names and descriptions, the title's greetings,
  // the shop's tooltips and the hints in the in-game message box.
  void ExpectDrawnTextsFit() {
    const std::string where = "language " + std::to_string(language_);
    for (u16 page = 0; page < APP_HELP_PAGES; ++page) {
      ExpectWrappedFits(where + ", help page " + std::to_string(page + 1) + ": ", Text(static_cast<u16>(APP_HELP_FIRST_TEXT + page)),
                        APP_HELP_TEXT_FONT, CAppHelpForm::textBox(), false);
    }
    for (u16 keysOnly : {3462, 3463, 3464, 3465, 3466}) {  // the pages worded for the keys alone or for both ways
      ExpectWrappedFits(where + ", help text " + std::to_string(keysOnly) + ": ", Text(keysOnly), APP_HELP_TEXT_FONT,
                        CAppHelpForm::textBox(), false);
    }
    const QXRect screen{0, 0, static_cast<i16>(ScreenWidth()), static_cast<i16>(ScreenHeight())};
    for (u16 id = kFirstClosingText; id <= kLastClosingText; ++id) {
      ExpectWrappedFits(where + ", closing text " + std::to_string(id) + ": ", Text(id), kClosingFont, screen, false);
    }
    for (const DrawnLine& line : kDrawnLines) {
      const QXString text = WidestNumbered(Text(line.stringId), line.font);
      const i16 width = App()->getFonts()->textWidth(text.c_str(), line.font);
      EXPECT_LE(width, LayoutTable[line.widthEntry]) << where << ", string " << line.stringId << " is wider than its place ("
                                                     << width << " in " << LayoutTable[line.widthEntry] << "): " << HostToUtf8(text);
    }
    const i16 descriptionWidth =
        static_cast<i16>(LayoutTable[LAYOUT_PET_INFO_TEXT_WIDTH] - App()->getGraphics()->blobWidth(kPanelCorner) / 2);
    for (const auto& [name, description] : kPetTexts) {
      const std::string pet = where + ", pet " + std::to_string(name) + "/" + std::to_string(description) + ": ";
      EXPECT_LE(WrappedHeight(pet + "egg, ", name, 0, LayoutTable[LAYOUT_EGG_TEXT_WIDTH]) +
                    WrappedHeight(pet + "egg, ", description, 100, LayoutTable[LAYOUT_EGG_TEXT_WIDTH]),
                LayoutTable[LAYOUT_EGG_TEXT_HEIGHT])
          << pet << "name and description do not fit the egg's box";
      EXPECT_LE(WrappedHeight(pet + "pet choice, ", name, 100, LayoutTable[LAYOUT_PET_INFO_TEXT_WIDTH]) +
                    WrappedHeight(pet + "pet choice, ", description, 100, descriptionWidth),
                LayoutTable[LAYOUT_PET_INFO_HEIGHT])
          << pet << "name and description do not fit the pet choice's panel";
    }
    const QXRect greetingBox{LayoutTable[LAYOUT_GREETING_X], LayoutTable[LAYOUT_GREETING_Y],
                             LayoutTable[LAYOUT_GREETING_WIDTH], LayoutTable[LAYOUT_GREETING_HEIGHT]};
    for (u16 id : kGreetings) {
      QXString text = Text(id);
      if (const size_t at = text.find(u"#a"); at != QXString::npos) text.replace(at, 2, kLongName);
      ExpectWrappedFits(where + ", greeting " + std::to_string(id) + ": ", text, kGreetingFont, greetingBox, false);
    }
    for (u16 id : kTooltips) {
      const QXString text = Text(id);
      QXFTextBlock measured;
      measured.measure(*App()->getFonts(), text.c_str(), kTooltipFont, LayoutTable[LAYOUT_TOOLTIP_TEXT_WIDTH]);
      ExpectWrappedFits(where + ", tooltip " + std::to_string(id) + ": ", text, kTooltipFont,
                        QXRect{0, 0, LayoutTable[LAYOUT_TOOLTIP_WIDTH], measured.height()}, false);
    }
    const QXRect hintBox{LayoutTable[LAYOUT_MESSAGE_X], LayoutTable[LAYOUT_MESSAGE_Y],
                         LayoutTable[LAYOUT_MESSAGE_WIDTH], LayoutTable[LAYOUT_MESSAGE_HEIGHT]};
    // The hints stand on the box's foot, whole lines inside it.
    for (u16 id : kHints) ExpectWrappedFits(where + ", hint " + std::to_string(id) + ": ", Text(id), kHintFont, hintBox, false);
  }

  // The texts the in-game screen, the title and the help draw themselves lie under none of their
  // soft keys: the mode's caption in the bottom left corner and the hints along the bottom, the
  // greeting, the help pages.
  void ExpectDrawnTextsClearOfSoftKeys() {
    const std::string where = "language " + std::to_string(language_);
    CQXFForm* game = Open(kGameForm);
    ASSERT_NE(game, nullptr);
    for (u16 id : {3290, 2891, 2892, 3291}) {
      const QXString text = WidestNumbered(Text(id), APP_GAME_CAPTION_FONT);
      const QXRect caption{LayoutTable[LAYOUT_CAPTION_X], LayoutTable[LAYOUT_CAPTION_Y], App()->getFonts()->textWidth(text.c_str(), APP_GAME_CAPTION_FONT),
                           App()->getFonts()->getLineHeight(APP_GAME_CAPTION_FONT)};
      ExpectClearOfSoftKeys(where + ", the in-game caption " + std::to_string(id) + ": ", *game, caption, text);
    }
    const QXRect hintBox{LayoutTable[LAYOUT_MESSAGE_X], LayoutTable[LAYOUT_MESSAGE_Y],
                         LayoutTable[LAYOUT_MESSAGE_WIDTH], LayoutTable[LAYOUT_MESSAGE_HEIGHT]};
    for (u16 id : kHints) {
      ExpectWrappedClearOfSoftKeys(where + ", hint " + std::to_string(id) + ": ", *game, Text(id), kHintFont, hintBox, false);
    }
    Close(game);
    CQXFForm* title = Open(kTitleForm);
    ASSERT_NE(title, nullptr);
    const QXRect greetingBox{LayoutTable[LAYOUT_GREETING_X], LayoutTable[LAYOUT_GREETING_Y],
                             LayoutTable[LAYOUT_GREETING_WIDTH], LayoutTable[LAYOUT_GREETING_HEIGHT]};
    for (u16 id : kGreetings) {
      QXString text = Text(id);
      if (const size_t at = text.find(u"#a"); at != QXString::npos) text.replace(at, 2, kLongName);
      ExpectWrappedClearOfSoftKeys(where + ", greeting " + std::to_string(id) + ": ", *title, text, kGreetingFont, greetingBox, false);
    }
    Close(title);
    CQXFForm* help = Open(kHelpForm);
    ASSERT_NE(help, nullptr);
    for (u16 page = 0; page < APP_HELP_PAGES; ++page) {
      ExpectWrappedClearOfSoftKeys(where + ", help page " + std::to_string(page + 1) + ": ",
                                   *help, Text(static_cast<u16>(APP_HELP_FIRST_TEXT + page)), APP_HELP_TEXT_FONT,
                                   CAppHelpForm::textBox(), false);
    }
    Close(help);
  }

  // The pause screen's menu, opened by its key with every item shown, leaves its caption and its
  // Resume button in sight.
  void ExpectPauseMenuLeavesItsTexts() {
    CQXFForm* paused = Open(kPauseForm);
    ASSERT_NE(paused, nullptr);
    ASSERT_TRUE(paused->menuHandler && paused->menuHandler->root() && paused->menuHandler->root()->getKind() == QXF_MENU_QUICK);
    static_cast<CQXFMenuQuick*>(paused->menuHandler->root())->activateButton(1);
    ASSERT_GE(paused->menuHandler->menuCount(), 2u);
    const QXRect& menu = paused->menuHandler->top()->rect();
    for (u16 id : {20, 1}) {
      const CQXFGadget* gadget = paused->getGadget(id);
      ASSERT_NE(gadget, nullptr) << id;
      EXPECT_FALSE(Meet(gadget->screenRect(), menu)) << "language " << language_ << ": the pause menu covers gadget " << id;
    }
    paused->menuHandler->closeAll();
    Close(paused);
  }

  void ExpectMenuScreensFit() {
    for (u16 item : kMenuScreens) {
      const u16 below = Forms()->topFormId();
      ChooseMenuItem(item);
      CQXFForm* form = Forms()->topForm();
      ASSERT_NE(Forms()->topFormId(), below) << "menu item " << item << " opens nothing";
      ExpectFormFits(*form);
      Close(form);
    }
  }

  // The message box as it opens with each of its messages.
  void ExpectMessagesFit() {
    for (const Message& m : kMessages) {
      CQXFForm* alert = App()->showAlert(m.title, m.text, TEXT_OK);
      ASSERT_NE(alert, nullptr) << m.text;
      SCOPED_TRACE("message " + std::to_string(m.text));
      ExpectFormFits(*alert);
      Close(alert);
    }
  }

  QXString Text(u16 stringId) const { return QXFLoadText(Forms()->topForm()->resources(), stringId); }

  // A text with its markers #a and #b (the tank and the level, 1 to 5) made the widest they can be.
  QXString WidestNumbered(const QXString& text, u16 font) const {
    QXString widest;
    for (const QXChar digit : QXString(u"12345")) {
      QXString numbered = text;
      for (const QXString marker : {u"#a", u"#b"}) {
        if (const size_t at = numbered.find(marker); at != QXString::npos) numbered.replace(at, marker.size(), 1, digit);
      }
      if (widest.empty() || App()->getFonts()->textWidth(numbered.c_str(), font) > App()->getFonts()->textWidth(widest.c_str(), font))
        widest = numbered;
    }
    return widest;
  }

  // The height of a text wrapped at the width; none of its words may be cut.
  i32 WrappedHeight(const std::string& where, u16 stringId, u16 font, i16 width) {
    const QXString text = Text(stringId);
    QXFTextBlock lines;
    lines.measure(*App()->getFonts(), text.c_str(), font, width);
    EXPECT_TRUE(Words(lines) == Words(text)) << where << "a word is wider than its line: " << HostToUtf8(text);
    return lines.height();
  }

  // A text wrapped into a box the game draws into itself; with lastLineStarts its last line may
  // start at the box's bottom, where the game still draws it.
  void ExpectWrappedFits(const std::string& where, const QXString& text, u16 font, const QXRect& box, bool lastLineStarts) {
    EXPECT_TRUE(Inside(box, ScreenWidth(), ScreenHeight())) << where << "the box leaves the screen";
    QXFTextBlock lines;
    lines.measure(*App()->getFonts(), text.c_str(), font, box.width);
    const i16 lineHeight = App()->getFonts()->getLineHeight(font);
    ExpectLinesFit(where, text, lines, lastLineStarts ? box.height + lineHeight : box.height);
  }

  u16 language_ = 0;
};

TEST_P(TextFit, EveryTextFitsWhereItIsShownInEveryLanguage) {
  ASSERT_EQ(Start(), 0);
  CQXResourceManager& resources = QXGetResourceManager();
  const u16 startLanguage = resources.locale();
  const std::vector<u16> forms = ResourceIds(QXFourCC("qFRM")), menus = ResourceIds(QXF_RES_MENU);
  ASSERT_FALSE(forms.empty());
  for (u16 language : kLanguages) {
    language_ = language;
    ASSERT_GE(resources.setGraphicsMode(resources.graphicsMode(), language), 0);
    for (u16 id : forms) {
      CQXFForm* form = Open(id);
      if (!form) continue;
      ExpectFormFits(*form);
      Close(form);
    }
    for (const PlacedTexts& placed : kPlacedTexts) {
      CQXFForm* form = Open(placed.form);
      ASSERT_NE(form, nullptr);
      if (placed.emptied != QX_NONE) form->setGadgetText(placed.emptied, u"");
      for (u32 id = placed.first; id <= placed.last; ++id) {
        form->setGadgetValue(placed.gadget, id);
        ExpectFormFits(*form);
      }
      Close(form);
    }
    // The question of a new player whose file is saved under another case names that file's player.
    CQXFForm* import = Open(APP_FORM_IMPORT_USER);
    ASSERT_NE(import, nullptr);
    QXString question = Text(TEXT_SAVED_BEFORE_AS);
    if (const size_t at = question.find(u"#a"); at != QXString::npos) question.replace(at, 2, kLongName);
    import->setGadgetText(20, question.c_str());
    ExpectFormFits(*import);
    Close(import);
    CQXFForm* host = Open(forms.front());
    ASSERT_NE(host, nullptr);
    for (u16 id : menus) ExpectMenuFits(*host, id);
    ExpectDrawnTextsFit();
    Close(host);
    ExpectDrawnTextsClearOfSoftKeys();
    ExpectPauseMenuLeavesItsTexts();
    ExpectMessagesFit();
    ExpectMenuScreensFit();
  }
  resources.setGraphicsMode(resources.graphicsMode(), startLanguage);
}

// The counter draws centred in its box and cuts what passes the box: the box lies on the screen and
// the most money there is fits it.
TEST_P(TextFit, TheMoneyCounterShowsEveryAmount) {
  ASSERT_EQ(Start(), 0);
  const i16 box = LayoutTable[LAYOUT_CASH_WIDTH];
  EXPECT_LE(LayoutTable[LAYOUT_CASH_TEXT_X] + box, ScreenWidth());
  EXPECT_LE(App()->getFonts()->textWidth(u"9999999", CASH_FONT), box);
}

// An accented capital is as tall as the plain one: in the rows of the plain letter's fill the
// accented letter has as much fill, and its accent lies above them, apart (a pressed-down letter
// under its accent reads as lower case), its outline not joined to the letter's (where the two meet
// the accent reads as the top of the letter, as the grave did over the point of À).
TEST_P(TextFit, AccentedCapitalsAreAsTallAsTheOthers) {
  ASSERT_EQ(Start(), 0);
  const QXString accented = u"ÀÈÌÒÙÁÉÍÓÚÝÂÊÎÔÛÃÑÕÄËÏÖÜŸÅ";
  const QXString plain = u"AEIOUAEIOUYAEIOUANOAEIOUYA";
  CQXFFontManager& fonts = *App()->getFonts();
  // A glyph drawn on black: its width and pixels.
  const auto drawn = [&](QXChar ch, u16 font) {
    const QXBlob* blob = QXGetBlobById(fonts.glyphIndex(ch, font));
    std::pair<i32, std::vector<u16>> glyph{0, {}};
    if (!blob) return glyph;
    glyph.first = blob->width;
    glyph.second.assign(static_cast<size_t>(blob->width) * blob->height, 0);
    QXBlitBlob(QXBlobTarget{glyph.second.data(), nullptr, blob->width, blob->width, blob->height}, blob, 0, 0, nullptr, 0, 255);
    return glyph;
  };
  // Fill pixels are bright, the outline's dark.
  const auto isFill = [](u16 pixel) { return ((pixel >> 5) & 63) >= 32; };
  // Per row of a glyph, its fill pixels or, with anyInk, every pixel it draws.
  const auto fillRows = [&](QXChar ch, u16 font, bool anyInk = false) {
    const auto [width, pixels] = drawn(ch, font);
    std::vector<i32> rows(width > 0 ? pixels.size() / static_cast<size_t>(width) : 0, 0);
    for (size_t i = 0; i < pixels.size(); ++i) rows[i / static_cast<size_t>(width)] += (anyInk ? pixels[i] != 0 : isFill(pixels[i])) ? 1 : 0;
    return rows;
  };
  for (u16 font : {u16{0}, u16{100}, u16{200}}) {
    for (size_t i = 0; i < plain.size(); ++i) {
      const std::string where = "font " + std::to_string(font) + " " + HostToUtf8(accented.substr(i, 1)) + ": ";
      const std::vector<i32> letter = fillRows(plain[i], font), mark = fillRows(accented[i], font);
      ASSERT_FALSE(letter.empty()) << where;
      ASSERT_EQ(mark.size(), letter.size()) << where;
      const auto top = static_cast<size_t>(std::find_if(letter.begin(), letter.end(), [](i32 n) { return n > 0; }) - letter.begin());
      ASSERT_GE(top, 2u) << where << "no room above the capitals";
      for (size_t row = top; row < letter.size(); ++row) {
        EXPECT_NEAR(mark[row], letter[row], 1) << where << "row " << row << " differs from the plain letter's";
      }
      EXPECT_EQ(mark[top - 1], 0) << where << "the accent touches the letter";
      const std::vector<i32> inked = fillRows(accented[i], font, true);
      EXPECT_GT(std::accumulate(inked.begin(), inked.begin() + static_cast<std::ptrdiff_t>(top - 1), 0), 0) << where << "no accent";
      // No pixel of the row between has the accent's fill above it and the letter's below it.
      const auto [width, pixels] = drawn(accented[i], font);
      const auto fillNear = [&, width = width, &pixels = pixels](size_t row, i32 x) {
        for (i32 dx = -1; dx <= 1; ++dx) {
          if (x + dx >= 0 && x + dx < width && isFill(pixels[row * static_cast<size_t>(width) + static_cast<size_t>(x + dx)])) return true;
        }
        return false;
      };
      for (i32 x = 0; x < width; ++x) {
        const bool joined = pixels[(top - 1) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0 && fillNear(top - 2, x) && fillNear(top, x);
        EXPECT_FALSE(joined) << where << "the accent's outline joins the letter's in column " << x;
      }
    }
  }
}

// A shop slot's price is drawn centred in its box in the tiny digits, and with the keypad cursor on
// the slot's key label (the digit 300 + slot) stands at its frame's left edge above it: every price
// up to the highest, 99999, fits its box and stays clear of the label, so that the two never read as
// one number.
TEST_P(TextFit, ShopPricesFitTheirBoxesClearOfTheSlotsKeyLabels) {
  ASSERT_EQ(Start(), 0);
  constexpr u16 kPriceFont = 274, kFirstLabel = 300;
  CQXFFontManager& fonts = *App()->getFonts();
  CQXFGraphics& graphics = *App()->getGraphics();
  for (const QXChar* price : {u"100", u"750", u"1000", u"5000", u"10000", u"99999"}) {
    const i16 width = fonts.textWidth(price, kPriceFont);
    EXPECT_LE(width, LayoutTable[LAYOUT_HUD_PRICE_WIDTH]) << HostToUtf8(price) << " is wider than its box";
    for (i16 slot = 1; slot <= 7; ++slot) {
      const i16 x = LayoutTable[LAYOUT_HUD_SLOT1_X + 1 - slot];
      const QXRect shown{static_cast<i16>(x + LayoutTable[LAYOUT_HUD_PRICE_DX] +
                                          fonts.alignOffset(price, LayoutTable[LAYOUT_HUD_PRICE_WIDTH], 1, kPriceFont)),
                         static_cast<i16>(LayoutTable[LAYOUT_HUD_SLOT_Y] + LayoutTable[LAYOUT_HUD_PRICE_DY]), width,
                         fonts.getLineHeight(kPriceFont)};
      const u16 label = static_cast<u16>(kFirstLabel + slot);
      const QXRect labelRect{x, LayoutTable[LAYOUT_KEY_LABEL_Y], graphics.blobWidth(label), graphics.blobHeight(label)};
      EXPECT_FALSE(Meet(shown, labelRect)) << "slot " << slot << ": " << HostToUtf8(price) << " runs into the key label ("
                                           << shown.x << "," << shown.y << " " << shown.width << "x" << shown.height
                                           << " and " << labelRect.x << "," << labelRect.y << " " << labelRect.width
                                           << "x" << labelRect.height << ")";
    }
  }
}

// With the keypad cursor on, a slot's key label stands over the lower left corner of the slot's
// picture: no picture a button shows (the pop, each creature's frames, the food and potion icons, the
// weapon and the egg by level, the random pet, the food count's digit) puts a pixel on the label, so
// that every digit reads whole (the weapon's grip hid its "5").
TEST_P(TextFit, ShopPicturesLeaveTheKeyLabelsUncovered) {
  ASSERT_EQ(Start(), 0);
  constexpr u16 kFirstLabel = 300, kFirstIcon = 2208, kLastIcon = 2248, kDigitFont = 200;
  CQXFGraphics& graphics = *App()->getGraphics();
  CQXFFontManager& fonts = *App()->getFonts();
  const i32 frameWidth = graphics.blobWidth(BLOB_HUD_FRAME);
  // Every slot's label, in its frame's coordinates.
  std::vector<QXRect> labels;
  for (i16 slot = 1; slot <= 7; ++slot) {
    const u16 label = static_cast<u16>(kFirstLabel + slot);
    ASSERT_NE(QXGetBlobById(label), nullptr) << "label " << slot;
    labels.push_back(QXRect{-1, static_cast<i16>(LayoutTable[LAYOUT_KEY_LABEL_Y] - LayoutTable[LAYOUT_HUD_SLOT_Y] - 1),
                            static_cast<i16>(graphics.blobWidth(label) + 2), static_cast<i16>(graphics.blobHeight(label) + 2)});
  }
  // A picture and where the button draws it in its frame.
  struct Picture {
    u16 blob;
    i32 x, y;
  };
  std::vector<Picture> pictures;
  for (u16 blob = kFirstIcon; blob <= kLastIcon; ++blob) pictures.push_back({blob, 0, 0});
  for (QXChar digit = u'1'; digit <= u'9'; ++digit) {
    const u16 glyph = fonts.glyphIndex(digit, kDigitFont);
    pictures.push_back({glyph, (frameWidth - graphics.blobWidth(glyph)) / 2, LayoutTable[LAYOUT_HUD_ICON_DY]});
  }
  for (const Picture& picture : pictures) {
    const QXBlob* blob = QXGetBlobById(picture.blob);
    ASSERT_NE(blob, nullptr) << "blob " << picture.blob;
    std::vector<u16> pixels(static_cast<size_t>(blob->width) * blob->height, 0);
    QXBlitBlob(QXBlobTarget{pixels.data(), nullptr, blob->width, blob->width, blob->height}, blob, 0, 0, nullptr, 0, 255);
    for (size_t slot = 0; slot < labels.size(); ++slot) {
      const QXRect& label = labels[slot];
      i32 covered = 0;
      for (i32 y = 0; y < blob->height; ++y) {
        for (i32 x = 0; x < blob->width; ++x) {
          const i32 fx = picture.x + x, fy = picture.y + y;
          const bool inLabel = fx >= label.x && fx < label.x + label.width && fy >= label.y && fy < label.y + label.height;
          if (inLabel && pixels[static_cast<size_t>(y) * blob->width + static_cast<size_t>(x)] != 0) ++covered;
        }
      }
      EXPECT_EQ(covered, 0) << "blob " << picture.blob << " covers " << covered << " pixels of key label " << slot + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothScreens, TextFit, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Square" : "Wide"; });

}  // namespace
