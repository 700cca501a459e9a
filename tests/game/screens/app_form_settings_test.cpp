// The settings, help, high-score and story screens on the real program: each setting takes effect and
// comes back after a restart, the help pages turn, the records show and export, and the stories show
// only what the player has unlocked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/qxf_audio.h"
#include "framework/qxf_controls.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_highscores.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_quick.h"
#include "framework/qxf_utils_system.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_controlsettings.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_gamesettings.h"
#include "game/screens/app_form_help.h"
#include "game/screens/app_form_hscore_display.h"
#include "game/screens/app_form_hscore_export.h"
#include "game/screens/app_form_soundsettings.h"
#include "game/screens/app_form_stories.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/screens/app_preferences.h"
#include "platform/qx_system.h"
#include "tests/game/app_stand.h"
#include "tests/world/app_user_profile_peer.h"
#include "app_menu_names.h"

namespace {

// Caption text ids the help test expects on the two soft keys: close and next on the first page,
// previous and next in between, previous and close on the last.
constexpr u16 kCloseText = 5058;
constexpr u16 kPreviousText = 6922;
constexpr u16 kNextText = 6923;

constexpr u16 kReservedKey = 131;  // a system key no control may take

// Drives the real program through its forms: tests open a screen, set a gadget's value, send the
// command a press would send, then read forms, profile or managers back. Stopping and starting
// again replaces the running program, so audio and controls managers are fetched anew after
// Restart.
class SettingsTest : public AppStand {
 protected:
  // A first start with the player Ann, at the title.
  void StartAtTitle() {
    // The ASSERT macros fit here because the helper returns nothing. A failed one ends the helper
    // only, not the test that called it.
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
    FindForm(APP_FORM_CREATE_USER)->setGadgetText(APP_GADGET_CREATE_ENTRY, u"Ann");
    Command(APP_FORM_CREATE_USER, APP_GADGET_CREATE);
    // The title is on top only after the create command has been carried out, so a few frames run
    // before the check.
    RunFrames(3);
    ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  }
  // Stops and starts over the same save folder, so whatever a test finds afterwards was written to
  // storage and read back, not left in memory.
  void Restart() {
    Stop();
    ASSERT_EQ(Start(), 0);
    RunFor(500);
  }
  // Hands the event straight to the form, without touch or key input. It does not change the
  // gadget, so for a slider or checkbox the test sets the value first and then sends the matching
  // code. A form that is not open is recorded as a failure and gives 0; ASSERT cannot be used in a
  // function that returns a value.
  i32 Command(u16 formId, u16 gadgetId, u32 code = QXF_CONTROL_BUTTON) {
    CQXFForm* form = FindForm(formId);
    EXPECT_NE(form, nullptr) << formId;
    if (!form) return 0;
    ControlEvent event;
    event.gadgetId = gadgetId;
    event.code = code;
    return form->onCommand(event);
  }
  // Pushes a new form and looks it up by its id. The cast is unchecked, so the id must belong to
  // the form type given; the test only borrows the pointer and does not delete it.
  template <typename Form>
  Form* Open(u16 formId, i32 parameter = 0) {
    Forms()->pushForm(formId, new Form(), parameter);
    return static_cast<Form*>(FindForm(formId));
  }
  CAppUserForm* User() const { return AppFindUserForm(*Forms()); }
  // A gadget without text reads as an empty string, so a check against u"" cannot tell the two
  // apart. The form must be open, since the lookup is used without a null check.
  QXString Text(u16 formId, u16 gadgetId) const {
    const QXChar* text = FindForm(formId)->getGadgetText(gadgetId);
    return text ? QXString(text) : QXString();
  }
};

// The settings show percents while the audio manager holds volumes up to 512. One percent is about
// 5.12 volume steps, so no two percents need share a volume and all 101 values can survive the
// trip there and back.
TEST_F(SettingsTest, APercentStoredAndShownAgainIsTheSamePercent) {
  for (u32 percent = 0; percent <= 100; ++percent) {
    EXPECT_EQ(AppVolumeToPercent(AppPercentToVolume(percent)), percent) << percent;
  }
  EXPECT_EQ(AppVolumeToPercent(256), 50u);
  EXPECT_EQ(AppPercentToVolume(100), 512u);
  EXPECT_EQ(AppPercentToVolume(50), 256u);
}

TEST_F(SettingsTest, SoundSettingsTakeEffectAndSurviveARestart) {
  StartAtTitle();
  ChooseMenuItem(MENU_SOUND_SETTINGS);
  ASSERT_EQ(TopFormId(), APP_FORM_SOUND_SETTINGS);
  CQXFForm* form = FindForm(APP_FORM_SOUND_SETTINGS);
  CQXFAudioManager* audio = App()->getAudio();
  ASSERT_NE(form->getGadget(1042), nullptr) << "the stand has an audio output";
  EXPECT_EQ(form->getGadgetValue(1042), 50u);
  // Setting the value moves only the slider. The command after it is what makes the form pass the
  // volume on, which the audio manager shows at once, before the form is closed.
  form->setGadgetValue(1042, 33);
  Command(APP_FORM_SOUND_SETTINGS, 1042, QXF_CONTROL_SLIDER);
  EXPECT_EQ(audio->getEffectsVolume(), AppPercentToVolume(33));
  form->setGadgetValue(1043, 1);
  Command(APP_FORM_SOUND_SETTINGS, 1043, QXF_CONTROL_CHECKBOX);
  // Mute is kept apart from the volume: the slider must still read 33, so that unmuting can bring
  // the old loudness back.
  EXPECT_EQ(audio->isEffectsMuted(), 1);
  EXPECT_EQ(form->getGadgetValue(1042), 33u) << "muting keeps the volume";
  Command(APP_FORM_SOUND_SETTINGS, 1);
  RunFrames(2);
  EXPECT_NE(TopFormId(), APP_FORM_SOUND_SETTINGS);

  Restart();
  // The earlier pointer belonged to the program that was stopped, so the manager is asked for
  // again.
  audio = App()->getAudio();
  EXPECT_EQ(audio->getEffectsVolume(), AppPercentToVolume(33));
  EXPECT_EQ(audio->isEffectsMuted(), 1);
  // The manager holds a volume, not a percent, so reopening the form also checks that the stored
  // volume turns back into exactly 33.
  ChooseMenuItem(MENU_SOUND_SETTINGS);
  EXPECT_EQ(FindForm(APP_FORM_SOUND_SETTINGS)->getGadgetValue(1042), 33u);
}

// What the sound settings write the next start reads back, up to the slider's end: no damage said,
// no copy kept, and the language stored in the same block stays too.
TEST_F(SettingsTest, LoudVolumesAndTheLanguageComeBackWithoutDamage) {
  StartAtTitle();
  ChooseMenuItem(MENU_LANGUAGE);
  Command(APP_FORM_LANGUAGE_SETTINGS, 1081);  // German
  Command(APP_FORM_LANGUAGE_SETTINGS, 1);
  // Closing the form after a new choice makes the program restart itself. This gives it time to
  // finish before the sound settings are opened.
  RunFor(1000);
  ASSERT_EQ(QXFGetLanguage(), 1031);
  ChooseMenuItem(MENU_SOUND_SETTINGS);
  ASSERT_EQ(TopFormId(), APP_FORM_SOUND_SETTINGS);
  CQXFForm* form = FindForm(APP_FORM_SOUND_SETTINGS);
  ASSERT_NE(form->getGadget(1045), nullptr) << "the stand plays music";
  form->setGadgetValue(1042, 75);
  Command(APP_FORM_SOUND_SETTINGS, 1042, QXF_CONTROL_SLIDER);
  // The slider's end gives the volume 512, which does not fit in a single byte, so a stored value
  // cut short would show up after the restart.
  form->setGadgetValue(1045, 100);
  Command(APP_FORM_SOUND_SETTINGS, 1045, QXF_CONTROL_SLIDER);
  Command(APP_FORM_SOUND_SETTINGS, 1);
  RunFrames(2);
  ::testing::internal::CaptureStderr();
  // Standard error is captured only around this restart, so messages from the earlier steps cannot
  // fail the check below.
  Restart();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("glimmerdrench:"), std::string::npos) << said;
  for (const auto& entry : std::filesystem::directory_iterator(SaveFolder())) {
    EXPECT_EQ(entry.path().string().find(".damaged"), std::string::npos) << entry.path();
  }
  EXPECT_EQ(App()->getAudio()->getEffectsVolume(), AppPercentToVolume(75));
  EXPECT_EQ(App()->getAudio()->getMusicVolume(), AppPercentToVolume(100));
  EXPECT_EQ(QXFGetLanguage(), 1031);
}

// The two settings take effect at different moments: the cursor box acts on its own checkbox
// command, while the rotation box is only set and is taken over when the form is confirmed.
TEST_F(SettingsTest, KeypadCursorAndRotationSurviveARestart) {
  StartAtTitle();
  ChooseMenuItem(MENU_KEY_SETTINGS);
  ASSERT_EQ(TopFormId(), APP_FORM_CONTROL_SETTINGS);
  RunFor(600);  // a new menu bar's keys count only half a second after it came
  Key(VK_F2);  // the keys screen's right soft key leads on to the game settings
  RunFrames(2);
  ASSERT_EQ(TopFormId(), APP_FORM_GAME_SETTINGS);
  CQXFForm* form = FindForm(APP_FORM_GAME_SETTINGS);
  ASSERT_NE(form->getGadget(1392), nullptr) << "the wide screen may turn";
  EXPECT_EQ(form->getGadgetValue(1392), 0u) << "a fresh start plays on the screen unturned";
  // The test flips whatever the profile starts with, so it does not depend on the default and
  // still proves a change.
  const u8 before = User()->profile().keypadCursor();
  form->setGadgetValue(1391, before ? 0 : 1);
  Command(APP_FORM_GAME_SETTINGS, 1391, QXF_CONTROL_CHECKBOX);
  EXPECT_EQ(User()->profile().keypadCursor(), before ? 0 : 1);
  // No checkbox command is sent for this box. The orientation is checked right after the
  // confirming button, which must therefore read the box itself.
  form->setGadgetValue(1392, 1);
  Command(APP_FORM_GAME_SETTINGS, 1);
  EXPECT_EQ(QXGetOrientationSetting(), 2u);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_FORM_TITLE) << "the game settings took the keys screen's place";
  Restart();
  EXPECT_EQ(User()->profile().keypadCursor(), before ? 0 : 1);
  EXPECT_EQ(QXGetOrientationSetting(), 2u);
}

// Without a stylus the keypad cursor is the only way to play: a profile saved with it off on a Pocket PC
// comes up with it on, and its box cannot be unticked.
TEST_F(SettingsTest, OnASmartphoneTheKeypadCursorStaysOn) {
  StartAtTitle();
  // The cursor is switched off in the profile directly and saved while the device still has a
  // stylus, which gives the next start a stored value it has to overrule.
  User()->profile().setKeypadCursor(false);
  ASSERT_EQ(App()->saveCurrentProfile(), QX_OK);
  Stop();
  // The device changes while the program is stopped, so the new start meets the old save folder as
  // a Smartphone.
  Settings().device = HostDevice::Smartphone;
  ASSERT_EQ(Start(), 0);
  RunFor(500);
  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  EXPECT_EQ(User()->profile().keypadCursor(), 1) << "a profile saved with the cursor off";
  ChooseMenuItem(MENU_KEY_SETTINGS);
  RunFor(600);
  Key(VK_F2);
  RunFrames(2);
  ASSERT_EQ(TopFormId(), APP_FORM_GAME_SETTINGS);
  CQXFForm* form = FindForm(APP_FORM_GAME_SETTINGS);
  EXPECT_EQ(form->getGadgetValue(1391), 1u);
  // Unticks the box as a player would: the value goes to 0 first, and the command must make the
  // form set it back to 1 and leave the profile alone.
  form->setGadgetValue(1391, 0);
  Command(APP_FORM_GAME_SETTINGS, 1391, QXF_CONTROL_CHECKBOX);
  EXPECT_EQ(form->getGadgetValue(1391), 1u) << "the box stays ticked";
  EXPECT_EQ(User()->profile().keypadCursor(), 1);
}

TEST_F(SettingsTest, ALanguageChosenAtTheTitleRestartsInThatLanguage) {
  StartAtTitle();
  ChooseMenuItem(MENU_LANGUAGE);
  ASSERT_EQ(TopFormId(), APP_FORM_LANGUAGE_SETTINGS);
  EXPECT_EQ(FindForm(APP_FORM_LANGUAGE_SETTINGS)->getGadgetValue(1082), 1u) << "English is checked";
  // Choosing the language already in use must not count as a change, or closing the form would
  // restart the program for nothing.
  Command(APP_FORM_LANGUAGE_SETTINGS, 1082);
  Command(APP_FORM_LANGUAGE_SETTINGS, 1);
  EXPECT_FALSE(App()->isRestartPending()) << "the language in use only closes the form";

  ChooseMenuItem(MENU_LANGUAGE);
  // The language changes as soon as its button is pressed, but the restart is only asked for when
  // the form is closed. Both moments are checked separately.
  Command(APP_FORM_LANGUAGE_SETTINGS, 1083);
  EXPECT_EQ(QXFGetLanguage(), 1034);
  Command(APP_FORM_LANGUAGE_SETTINGS, 1);
  EXPECT_TRUE(App()->isRestartPending());
  // The program carries out the pending restart by itself, so it must still be running afterwards.
  // The later Restart then proves that the choice was stored too.
  RunFor(1000);
  ASSERT_TRUE(Running());
  EXPECT_EQ(QXFGetLanguage(), 1034);
  Restart();
  EXPECT_EQ(QXFGetLanguage(), 1034);
}

TEST_F(SettingsTest, ALanguageChosenDuringAGameAsksFirst) {
  StartAtTitle();
  // A plain form under the game's id is enough to make the language form ask before it restarts.
  // No real game has to be set up.
  Forms()->pushForm(APP_FORM_GAME, new CQXFForm(), 0);  // stands for the running game
  ChooseMenuItem(MENU_LANGUAGE);
  Command(APP_FORM_LANGUAGE_SETTINGS, 1084);
  Command(APP_FORM_LANGUAGE_SETTINGS, 1);
  ASSERT_EQ(TopFormId(), APP_ALERT_LANGUAGE_RESTART);
  EXPECT_FALSE(App()->isRestartPending());
  // The alert carries the language to return to, 1033, because the new one is already in use while
  // the question is open.
  EXPECT_EQ(FindForm(APP_ALERT_LANGUAGE_RESTART)->parameter, 1033u);
  Command(APP_ALERT_LANGUAGE_RESTART, 1092);
  EXPECT_EQ(QXFGetLanguage(), 1033) << "later: the language goes back until the next start";
}

TEST_F(SettingsTest, KeysAreTakenFromOtherControlsAndReservedKeysRefused) {
  StartAtTitle();
  ChooseMenuItem(MENU_KEY_SETTINGS);
  ASSERT_EQ(TopFormId(), APP_FORM_CONTROL_SETTINGS);
  QXWindowsControlsManager* keys = App()->getControls()->manager();
  ASSERT_NE(keys, nullptr);
  // Entries of the key map say which control a key drives; the left arrow starts with 2.
  const u8 leftOf = keys->mapEntry(VK_LEFT);
  ASSERT_EQ(leftOf, 2) << "the left arrow drives left";

  Command(APP_FORM_CONTROL_SETTINGS, 1068);  // up
  ASSERT_EQ(TopFormId(), APP_FORM_CONTROL_PRESS);
  EXPECT_EQ(QXString(FindForm(APP_FORM_CONTROL_PRESS)->getTitle()), u"Key for up");
  // No frame has run since the form opened, so the form finds this key already down on its first
  // look. It must wait for a press that begins later, or the key that opened it would be taken at
  // once.
  KeyDown(VK_RETURN);
  RunFrames(3);
  EXPECT_EQ(TopFormId(), APP_FORM_CONTROL_PRESS) << "the key held from before does not count";
  KeyUp(VK_RETURN);
  RunFrames(2);
  // This press starts while the form is already watching, so it counts and closes the form.
  KeyDown(VK_LEFT);
  RunFrames(2);
  KeyUp(VK_LEFT);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_FORM_CONTROL_SETTINGS);
  // A key drives one control at a time: the arrow's entry goes from 2 to 0, and the button for up
  // now shows the key's name.
  EXPECT_EQ(keys->mapEntry(VK_LEFT), 0) << "taken from left";
  EXPECT_EQ(Text(APP_FORM_CONTROL_SETTINGS, 1068), u"Left");

  Command(APP_FORM_CONTROL_SETTINGS, 1070);
  RunFrames(2);
  // The entry is read beforehand, so the check holds whatever the key drove: refusing it means
  // leaving its entry as it was.
  const u8 reservedBefore = keys->mapEntry(kReservedKey);
  KeyDown(kReservedKey);
  RunFrames(2);
  KeyUp(kReservedKey);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_FORM_CONTROL_SETTINGS) << "a reserved key closes the form";
  EXPECT_EQ(keys->mapEntry(kReservedKey), reservedBefore);

  Restart();
  keys = App()->getControls()->manager();
  EXPECT_EQ(keys->mapEntry(VK_LEFT), 0);
  ChooseMenuItem(MENU_KEY_SETTINGS);
  // Button 6 restores the default keys, which undoes the stored change as well: the left arrow's
  // entry is 2 again.
  Command(APP_FORM_CONTROL_SETTINGS, 6);
  EXPECT_EQ(keys->mapEntry(VK_LEFT), 2) << "the default keys come back";
}

TEST_F(SettingsTest, HelpPagesTurnFromFirstToLast) {
  StartAtTitle();
  ChooseMenuItem(MENU_HELP);
  ASSERT_EQ(TopFormId(), APP_FORM_HELP);
  auto* help = static_cast<CAppHelpForm*>(FindForm(APP_FORM_HELP));
  EXPECT_EQ(help->getGadget(1401), nullptr);
  EXPECT_EQ(Text(APP_FORM_HELP, 21), u"1/16");
  // The soft key that has no page to turn to says that it closes the help.
  const auto softKeys = [this] {
    // A frame must run first so that the soft keys belong to the page now shown. They are read
    // from the top form, as the help on top can be another object after a turn.
    RunFrames(1);
    auto* keys = static_cast<CQXFMenuQuick*>(Forms()->topForm()->menuHandler->root());
    return std::pair<u16, u16>{keys->button(0).caption, keys->button(1).caption};
  };
  EXPECT_EQ(softKeys(), (std::pair<u16, u16>{kCloseText, kNextText}));
  QXRect firstNext{}, next{};
  help->getGadgetRect(1402, &firstNext);
  // Pages count from 0 while the counter shows them from 1, so fifteen presses lead from 1/16 to
  // 16/16. The form is fetched again after each press, since an older pointer may no longer be the
  // page on top.
  for (i16 page = 1; page < APP_HELP_PAGES; ++page) {
    Command(APP_FORM_HELP, 2);
    RunFrames(1);
    help = static_cast<CAppHelpForm*>(Forms()->topForm());
    ASSERT_EQ(help->formId, APP_FORM_HELP);
    ASSERT_EQ(help->page(), page);
    if (page == 1) {
      EXPECT_EQ(softKeys(), (std::pair<u16, u16>{kPreviousText, kNextText}));
      help->getGadgetRect(1402, &next);
      EXPECT_EQ(next.x, firstNext.x) << "next keeps its place when previous comes back, so a second tap goes on";
    }
  }
  EXPECT_EQ(Text(APP_FORM_HELP, 21), u"16/16");
  EXPECT_EQ(softKeys(), (std::pair<u16, u16>{kPreviousText, kCloseText}));
  // The last page has no next button, just as the first has no previous one. The focus has to land
  // on close, or confirming once more would turn a page back.
  EXPECT_EQ(help->getGadget(1402), nullptr);
  EXPECT_EQ(help->gadgetHandler->focusedId(), 1283) << "the focus is on close, not on a page back";
  Command(APP_FORM_HELP, 1);
  RunFrames(1);
  EXPECT_EQ(static_cast<CAppHelpForm*>(Forms()->topForm())->page(), 14);
  Forms()->closeFormsAbove(APP_FORM_TITLE, false);
  // A page number past the end is held to the last page: 20 opens page 15, the sixteenth.
  help = Open<CAppHelpForm>(APP_FORM_HELP, 20);
  EXPECT_EQ(help->page(), 15);
  Command(APP_FORM_HELP, 2);
  RunFrames(1);
  EXPECT_EQ(TopFormId(), APP_FORM_TITLE) << "next on the last page closes the help";
}

TEST_F(SettingsTest, RecordsShowEveryPageAndExportTheirCode) {
  StartAtTitle();
  // The first two numbers are tank and level, both from 0. The value 65 is a time in seconds for
  // tank 1, shown as 1:05, but the same field holds a number of pets for tank 5.
  App()->preferences()->submitBestRecord(0, 0, u"Ann", 65);
  App()->preferences()->submitBestRecord(4, 0, u"Ann", 7);
  App()->highscores()->insertScore(0, 999999, u"bob", 0);
  // The profile's game mode picks the page the form opens on, here page 1, where the score just
  // inserted is shown with its name in capitals.
  User()->profile().setGameMode(GAME_MODE_TIME_TRIAL);
  auto* display = Open<CAppHScoreDisplayForm>(APP_FORM_HSCORE_DISPLAY);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->page(), 1u);
  EXPECT_EQ(Text(APP_FORM_HSCORE_DISPLAY, 1021), u"BOB");
  EXPECT_EQ(Text(APP_FORM_HSCORE_DISPLAY, 1026), u"999999");

  Command(APP_FORM_HSCORE_DISPLAY, 1016);
  ASSERT_EQ(display->page(), 0u);
  while (display->subPage() != 0) Command(APP_FORM_HSCORE_DISPLAY, 1016);
  EXPECT_EQ(Text(APP_FORM_HSCORE_DISPLAY, 1020), u"ADVENTURE, TANK 1");
  EXPECT_EQ(Text(APP_FORM_HSCORE_DISPLAY, 1021), u"1-1:Ann");
  EXPECT_EQ(Text(APP_FORM_HSCORE_DISPLAY, 1026), u"1:05");
  EXPECT_EQ(Text(APP_FORM_HSCORE_DISPLAY, 1027), u"....");
  EXPECT_EQ(Text(APP_FORM_HSCORE_DISPLAY, 1031), u"Tank 5: 7 of 18 pets saved. Ann");
  // The final tank counts pets saved: a number, not a time.
  display->fillPage();
  Command(APP_FORM_HSCORE_DISPLAY, 1019);
  EXPECT_EQ(Text(APP_FORM_HSCORE_DISPLAY, 1020), u"MY RECORDS: ADVENTURE");
  // The page opened on sub-page 0 and further presses step through it: four lead to sub-page 4,
  // two more make six and wrap round to 0.
  for (int i = 0; i < 4; ++i) Command(APP_FORM_HSCORE_DISPLAY, 1019);
  EXPECT_EQ(Text(APP_FORM_HSCORE_DISPLAY, 1021), u"Tank 1");
  for (int i = 0; i < 2; ++i) Command(APP_FORM_HSCORE_DISPLAY, 1019);
  EXPECT_EQ(display->subPage(), 0) << "page 3 cycles through six sub-pages";

  // The menu event goes to the form directly, so exporting is tested without opening the menu. The
  // same event is used again below on other pages.
  MenuEvent chosen;
  chosen.code = QXF_MENU_CHOSEN;
  chosen.itemId = MENU_EXPORT;
  display->onMenu(chosen);
  EXPECT_EQ(TopFormId(), APP_ALERT_MESSAGE) << "page 3 has nothing to export";
  // The alert is closed before the next export, so the later check of the top form cannot be met
  // by this one.
  Forms()->closeForm(APP_ALERT_MESSAGE);
  RunFrames(1);
  Command(APP_FORM_HSCORE_DISPLAY, 1017);
  display->onMenu(chosen);
  ASSERT_EQ(TopFormId(), APP_FORM_HSCORE_EXPORT);
  // The code itself is not compared, only that there is one. The score next to it must be the one
  // from the table.
  EXPECT_FALSE(Text(APP_FORM_HSCORE_EXPORT, 23).empty());
  EXPECT_EQ(Text(APP_FORM_HSCORE_EXPORT, 25), u"999999");
  Command(APP_FORM_HSCORE_EXPORT, 1);
  RunFrames(1);
  Command(APP_FORM_HSCORE_DISPLAY, 1018);
  chosen.itemId = MENU_EXPORT_CHALLENGE;
  display->onMenu(chosen);
  RunFrames(1);
  EXPECT_EQ(TopFormId(), APP_ALERT_NO_EXPORT) << "the built-in challenge table has no code";
}

// French sets a no-break space before its colon, English none: the own records' title takes the
// colon from the language's texts.
TEST_F(SettingsTest, TheOwnRecordsTitleSetsItsColonAsTheLanguageDoes) {
  // Set before the first start, so that the program already comes up in French.
  Settings().language = 1036;
  StartAtTitle();
  auto* display = Open<CAppHScoreDisplayForm>(APP_FORM_HSCORE_DISPLAY);
  ASSERT_NE(display, nullptr);
  Command(APP_FORM_HSCORE_DISPLAY, 1019);
  EXPECT_EQ(Text(APP_FORM_HSCORE_DISPLAY, 1020), u"MES RECORDS\u00a0: AVENTURE");
}

TEST_F(SettingsTest, FinalTankRecordIsACountOfPets) {
  StartAtTitle();
  App()->preferences()->submitBestRecord(4, 0, u"Ann", 7);
  // The form opens on the furthest tank reached, so index 4 leads straight to the final tank
  // without any paging.
  UserProfilePeer::furthestTank(User()->profile()) = 4;
  auto* display = Open<CAppHScoreDisplayForm>(APP_FORM_HSCORE_DISPLAY);
  ASSERT_EQ(display->subPage(), 4);
  EXPECT_EQ(Text(APP_FORM_HSCORE_DISPLAY, 1021), u"5-1:Ann");
  // The 7 is a count, so it must not be written as the time 0:07. The row below stays empty
  // because this tank shows a single record.
  EXPECT_EQ(Text(APP_FORM_HSCORE_DISPLAY, 1026), u"7");
  EXPECT_EQ(Text(APP_FORM_HSCORE_DISPLAY, 1022), u"");
}

TEST_F(SettingsTest, StoriesShowTheUnlockedAndSkipTheLocked) {
  StartAtTitle();
  // Each bit unlocks the row of the same number. The gaps between them make the test see whether
  // next and previous jump over locked rows.
  UserProfilePeer::petStories(User()->profile()) = 0x8 | 0x40 | 0x80;  // rows 3, 6 and 7
  auto* stories = Open<CAppStoriesForm>(APP_FORM_STORIES);
  stories->showFirst();
  EXPECT_EQ(stories->current(), 3) << "row 0 is locked";
  EXPECT_EQ(stories->getGadget(1505), nullptr);
  // The counter gives the row's place among all 33, not among the unlocked ones: row 3 reads 4/33.
  EXPECT_EQ(Text(APP_FORM_STORIES, 1507), u"4/33");
  QXRect firstNext{}, next{};
  stories->getGadgetRect(1506, &firstNext);
  Command(APP_FORM_STORIES, 1506);
  EXPECT_EQ(stories->current(), 6);
  ASSERT_NE(stories->getGadget(1505), nullptr);
  stories->getGadgetRect(1506, &next);
  EXPECT_EQ(next.x, firstNext.x) << "next keeps its place when previous comes back";
  Command(APP_FORM_STORIES, 1506);
  EXPECT_EQ(stories->current(), 7);
  // Row 7 is the last unlocked one, so next disappears, and the focus must move to a button that
  // is still there.
  EXPECT_EQ(stories->getGadget(1506), nullptr);
  EXPECT_EQ(stories->gadgetHandler->focusedId(), 1);
  Command(APP_FORM_STORIES, 1505);
  EXPECT_EQ(stories->current(), 6);
  stories->showEntryAt(24);
  EXPECT_EQ(Text(APP_FORM_STORIES, 1507), u"25/33");

  // Finds the row for a story bit. Since 0 is a real row, a bit without one has to give -1.
  EXPECT_EQ(CAppStoriesForm::findPetEntry(0x1), 0);
  EXPECT_EQ(CAppStoriesForm::findPetEntry(0x1000000), -1) << "none is not row 0";
  EXPECT_EQ(CAppStoriesForm::findAlienEntry(0x80), 32);
  EXPECT_EQ(CAppStoriesForm::findAlienEntry(0x200), -1);
}

}  // namespace
