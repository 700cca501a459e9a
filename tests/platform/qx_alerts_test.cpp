/*
 * Checks alert strings from their text to the answer a caller gets. The parser is tried first, on
 * the host's own strings and then on made-up ones; after that whole alerts run against a headless
 * message box, which is given its answer beforehand and records what it was asked to show.
 */
#include "platform/qx_alerts.h"

#include <gtest/gtest.h>

#include "host/headless/headless_hooks.h"
#include "host/host_message_box.h"
#include "host/host_resources.h"

namespace {

TEST(AlertText, TheHostsAlertsAreWellFormed) {
  // Every alert text shows, except 4007, whose text has three fields only and so shows nothing.
  for (u16 id : {1011, 4005, 4006, 4008, 4009, 4022}) {
    QXAlertText alert{};
    EXPECT_TRUE(QXParseAlertText(HostFindString(id), alert)) << id;
  }
  QXAlertText alert{};
  EXPECT_FALSE(QXParseAlertText(HostFindString(4007), alert));
}

TEST(AlertText, SplitsFourFieldsAndMapsTypeAndButtonsWithoutCase) {
  // The type and button words each add their bits to 0x10000: warning with yesno gives 0x10034.
  // Unknown words add none, and a fifth field does not stop the alert.
  struct Case {
    const char16_t* text;
    bool shown;
    u32 flags;
    const char16_t* title;
  } cases[] = {
      {u"warning|Save|Keep the game?|yesno", true, 0x10000 | 0x30 | 0x4, u"Save"},
      {u"CONFIRMATION|Quit|Really?|OKCancel", true, 0x10000 | 0x20 | 0x1, u"Quit"},
      {u"Error|Oops|Broken.|Exit", true, 0x10000 | 0x10, u"Oops"},
      {u"information|Note|Hello|OK", true, 0x10000 | 0x40, u"Note"},
      {u"NOTICE|Note|Hello|Whatever", true, 0x10000, u"Note"},
      {u"ERROR|Title||Exit", false, 0, nullptr},   // an empty message leaves three fields
      {u"ERROR|Only three|Exit", false, 0, nullptr},
      {u"", false, 0, nullptr},
      {u"A|B|C|D|E", true, 0x10000, u"B"},
  };
  for (const Case& c : cases) {
    QXAlertText alert{};
    EXPECT_EQ(QXParseAlertText(c.text, alert), c.shown) << std::string(c.text, c.text + 4);
    // A case that shows nothing has a null title, which must not be compared.
    if (!c.shown) continue;
    EXPECT_EQ(alert.flags, c.flags);
    EXPECT_EQ(alert.title, c.title);
  }
}

TEST(StringAlert, AnswersFollowTheButtonPressed) {
  struct Case {
    int pressed;
    u16 answer;
  } cases[] = {{IDOK, 0}, {IDYES, 0}, {IDCANCEL, 1}, {IDNO, 1}, {0, QX_ALERT_NONE}};
  for (const Case& c : cases) {
    // The answer must be set before the alert asks for it.
    HostHeadlessAnswerMessageBox(c.pressed);
    EXPECT_EQ(QXStringAlert(4005), c.answer) << c.pressed;
  }
  const auto& shown = HostHeadlessMessageBoxes();
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0].caption, u"More memory required");
  EXPECT_EQ(shown[0].flags, 0x10000u | MB_ICONHAND);
}

TEST(StringAlert, MissingOrShortStringsShowNothing) {
  EXPECT_EQ(QXStringAlert(4007), QX_ALERT_NONE);  // three fields only
  EXPECT_EQ(QXStringAlert(4010), QX_ALERT_NONE);  // no such string
  // QX_ALERT_NONE also comes back from a box answered with 0, so only the empty list proves that
  // none was shown.
  EXPECT_TRUE(HostHeadlessMessageBoxes().empty());
}

}  // namespace
