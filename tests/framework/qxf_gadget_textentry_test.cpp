/*
 * Checks a text field: which characters its flags let in, where the caret goes, how the text
 * scrolls and how a saved text comes back. Characters arrive from keys, setText, input method
 * text, an on-screen keyboard and a saved record, and the tests pin down how the filter or the
 * limit of ten characters treats them. In handleKey a last argument of 1 marks a navigation key
 * such as Left, and typed characters come with 0. A test that builds a second field removes the
 * first form before it does so.
 */
#include "framework/qxf_gadget_textentry.h"

#include "framework/qxf_gadget_keyboard.h"
#include "framework/qxf_ui_metrics.h"
#include "host/host_time.h"

#include <gtest/gtest.h>

#include "qxf_gadget_scrollbar_stand.h"

using namespace qxf_views;

namespace {

constexpr u16 kEntryId = 5;
constexpr i16 kX = 10;
constexpr i16 kY = 10;

// A field at (10, 10), 100 pixels wide between caps of 10, for at most 10 characters of the font
// whose glyphs are "A" and "B" (7 pixels each with their spacing).
struct TextEntryTest : ::testing::Test {
  void SetUp() override { ASSERT_EQ(stand.start(), 0); }
  void build(u8 flags, u16 middle = kMiddleBlob, u16 fieldWidth = 100) {
    FormTextEntryBody body;
    body.maxLength = 10;
    body.fieldWidth = fieldWidth;
    body.normal.left = body.normal.right = kCapBlob;
    body.normal.middle = middle;
    body.caret = kArrowBlob;
    body.flags = flags;
    body.font = kFont;
    form = stand.push({Record(kEntryId, 5, kX, kY, WriteTextEntryBody(body))}, 200, 100, 0);
    ASSERT_NE(form, nullptr);
    entry = static_cast<CQXFGadgetTextEntry*>(form->gadgetHandler->findNode(kEntryId));
    ASSERT_NE(entry, nullptr);
  }
  std::u16string text() { return entry->getText(); }

  ViewStand stand;
  ViewForm* form = nullptr;
  CQXFGadgetTextEntry* entry = nullptr;
};

TEST_F(TextEntryTest, TheFilterFlagsDecideWhatMayBeTyped) {
  // Flag 1 takes letters and the space and turns b into B, 2 takes digits, and adding 8 to 1 keeps
  // small letters. A backslash is refused even with 15. Backspace, key 8, is handled with no flag
  // set and an empty field.
  struct Case {
    u8 flags;
    QXChar key;
    i32 answer;
    const char16_t* stored;
  } cases[] = {
      {1, u'b', QX_HANDLED, u"B"},     {9, u'b', QX_HANDLED, u"b"},      {1, u' ', QX_HANDLED, u" "},
      {1, u'7', QX_NOT_HANDLED, u""},  {2, u'b', QX_NOT_HANDLED, u""},   {2, u'7', QX_HANDLED, u"7"},
      {3, u'7', QX_HANDLED, u"7"},     {0, u'b', QX_NOT_HANDLED, u""},   {0, u'7', QX_NOT_HANDLED, u""},
      {4, u'A', QX_HANDLED, u"A"},     {4, u'c', QX_NOT_HANDLED, u""},   {4, u'/', QX_NOT_HANDLED, u""},
      {7, u'%', QX_NOT_HANDLED, u""},  {7, u'\'', QX_NOT_HANDLED, u""},  {1, u'/', QX_NOT_HANDLED, u""},
      {1, u'.', QX_NOT_HANDLED, u""},  {15, u'\\', QX_NOT_HANDLED, u""}, {0, 8, QX_HANDLED, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << int(c.flags) << " key " << int(c.key));
    build(c.flags);
    // Typed characters reach the form as keys without the navigation flag.
    EXPECT_EQ(form->handleKey(c.key, 0, 0), c.answer);
    EXPECT_EQ(text(), c.stored);
    stand.formApp().forms().removeForm(form);
  }
}

TEST_F(TextEntryTest, SetTextFiltersEveryCharacter) {
  build(1);
  // With flag 1 the dash and the digit are dropped; with 3, below, only the dash goes.
  entry->setText(u"ab-1 c");
  EXPECT_EQ(text(), u"AB C");
  EXPECT_EQ(entry->caret(), 4);
  stand.formApp().forms().removeForm(form);
  build(3);
  entry->setText(u"ab-1 c");
  EXPECT_EQ(text(), u"AB1 C");
  entry->setText(nullptr);
  EXPECT_EQ(text(), u"");
}

TEST_F(TextEntryTest, AFullFieldIgnoresFurtherCharacters) {
  build(1);
  for (int i = 0; i < 11; ++i) entry->handleKey(u'a', 0);
  EXPECT_EQ(entry->length(), 10);
  EXPECT_EQ(entry->caret(), 10);
  EXPECT_EQ(entry->firstVisible(), 0);  // 70 pixels of text in a view of 80
  entry->setText(u"AAAAAAAAAAAAAAAA");
  EXPECT_EQ(entry->length(), 10);
}

TEST_F(TextEntryTest, ANarrowViewFollowsTheCaret) {
  build(1, kMiddleBlob, 50);
  ASSERT_EQ(entry->visibleWidth(), 30);
  for (int i = 0; i < 10; ++i) entry->handleKey(u'a', 0);
  // Ten characters take 70 pixels and at most four whole ones fit in 30, so the view has to start
  // well into the text to show the caret at the end. It must also start before the caret, or none
  // of the text would be seen.
  EXPECT_GE(entry->firstVisible(), 5);
  EXPECT_LT(entry->firstVisible(), 10);
  for (int i = 0; i < 10; ++i) entry->handleKey(QXF_VK_LEFT, 1);
  EXPECT_EQ(entry->firstVisible(), 0);
  stand.formApp().forms().drawForms();
}

TEST_F(TextEntryTest, CaretKeysStopAtTheEnds) {
  build(1);
  // At the ends of the text Back, Left and Right are still answered as handled although nothing
  // moves; Up is not.
  EXPECT_EQ(entry->handleKey(QXF_VK_BACK, 1), QX_HANDLED);
  EXPECT_EQ(entry->handleKey(QXF_VK_LEFT, 1), QX_HANDLED);
  EXPECT_EQ(entry->caret(), 0);
  entry->setText(u"ABCD");
  EXPECT_EQ(entry->handleKey(QXF_VK_RIGHT, 1), QX_HANDLED);
  EXPECT_EQ(entry->caret(), 4);
  EXPECT_EQ(entry->handleKey(QXF_VK_UP, 1), QX_NOT_HANDLED);
  EXPECT_EQ(entry->handleKey(QXF_VK_LEFT, 1), QX_HANDLED);
  entry->handleKey(QXF_VK_BACK, 0);
  EXPECT_EQ(text(), u"ABD");
  EXPECT_EQ(entry->caret(), 2);
  EXPECT_EQ(entry->firstVisible(), 0);
}

TEST_F(TextEntryTest, InputMethodTextReplacesTheLastCharacter) {
  build(1);
  entry->setText(u"ABCD");
  entry->handleKey(QXF_VK_LEFT, 1);
  // The caret stands at 3, before D. One character replaces the one in front of the caret, C, and
  // is not filtered: x stays small. A longer text replaces the whole field and is filtered, an
  // empty one deletes the character in front of the caret, and null clears the field.
  form->handleText(u"x");
  EXPECT_EQ(text(), u"ABxD");
  EXPECT_EQ(entry->caret(), 3);
  form->handleText(u"ab-c");
  EXPECT_EQ(text(), u"ABC");
  form->handleText(u"");
  EXPECT_EQ(text(), u"AB");
  form->handleText(nullptr);
  EXPECT_EQ(text(), u"");
}

TEST_F(TextEntryTest, ThePenPutsTheCaretBetweenCharacters) {
  build(1);
  entry->setText(u"ABAB");
  const i16 textLeft = kX + 10;
  entry->handlePen(QX_PEN_DOWN, textLeft, kY + 5);
  EXPECT_EQ(entry->caret(), 0);
  // A press between two boundaries takes the one to the right: 10 lies between 7 and 14 and gives
  // 2. A press beyond the 28 pixels of text gives the end.
  entry->handlePen(QX_PEN_DOWN, textLeft + 10, kY + 5);  // over the second character
  EXPECT_EQ(entry->caret(), 2);
  entry->handlePen(QX_PEN_DOWN, textLeft + 60, kY + 5);
  EXPECT_EQ(entry->caret(), 4);
  EXPECT_EQ(entry->handlePen(QX_PEN_DOWN, 300, 5), QX_NOT_HANDLED);
  stand.formApp().forms().drawForms();
}

TEST_F(TextEntryTest, TheBoxHoldsWholeMiddlesOnly) {
  build(1);
  EXPECT_EQ(entry->visibleWidth(), 80);
  EXPECT_EQ(entry->rect().width, 100);
  EXPECT_EQ(entry->rect().height, 12);
  stand.formApp().forms().removeForm(form);
  // Of the 80 pixels between the caps the wide middles fill only 60, and no part of another is
  // used: 10 + 60 + 10 = 80.
  build(1, kWideMiddle);
  EXPECT_EQ(entry->rect().width, 80);
}

TEST_F(TextEntryTest, ARestoredTextKeepsTheFieldsCapacity) {
  build(1);
  QXByteWriter w;
  // Twenty characters are stored and ten are kept. The key after that is handled but adds nothing,
  // so the restored text has not raised the limit.
  WriteSavedText(w, u"ABABABABABABABABABAB");
  w.u8v(1);
  ASSERT_EQ(RestoreState(*entry, w.bytes()), QX_OK);
  EXPECT_EQ(entry->length(), 10);
  EXPECT_EQ(entry->handleKey(u'a', 0), QX_HANDLED);
  EXPECT_EQ(entry->length(), 10);
  entry->setText(u"BA");
  const std::vector<u8> saved = SaveState(*entry);
  entry->setText(u"A");
  ASSERT_EQ(RestoreState(*entry, saved), QX_OK);
  EXPECT_EQ(text(), u"BA");
  EXPECT_EQ(entry->caret(), 2);
}

TEST_F(TextEntryTest, TheOnScreenKeyboardTypesIntoTheField) {
  FormTextEntryBody entryBody;
  entryBody.maxLength = 10;
  entryBody.fieldWidth = 100;
  entryBody.flags = QXF_ENTRY_LETTERS;
  entryBody.font = kFont;
  FormKeyboardBody keys;
  keys.columns = 2;
  keys.rows = 1;
  keys.cellWidth = 20;
  keys.cellHeight = 20;
  keys.font = kFont;
  FormKeyDesc a, shift;
  a.character = 'a';
  a.shifted = 'A';
  shift.column = 1;
  shift.character = 16;
  keys.keys = {a, shift};
  form = stand.push({Record(kEntryId, 5, 0, 0, WriteTextEntryBody(entryBody)),
                     Record(6, 6, 0, 40, WriteKeyboardBody(keys))},
                    200, 100, 0);
  ASSERT_NE(form, nullptr);
  entry = static_cast<CQXFGadgetTextEntry*>(form->gadgetHandler->findNode(kEntryId));
  auto* keyboard = static_cast<CQXFGadgetKeyboard*>(form->getGadget(6));
  ASSERT_NE(keyboard, nullptr);
  for (u8 column : {0, 1, 0}) keyboard->typeKey(column, 0);
  EXPECT_EQ(text(), u"AA");  // the field's filter makes capitals of small letters too
  form->handleKey(u'a', 0, 0);
  EXPECT_EQ(text(), u"AAA");
}

TEST_F(TextEntryTest, TheCaretBlinksWithTheFrameClock) {
  build(1);
  EXPECT_TRUE(entry->caretShown());
  const u32 start = GetTickCount();
  int changes = 0;
  bool shown = true;
  // Forty frames of 50 ms make two seconds, with changes due at about 0.4, 0.8, 1.2, 1.6 and 2.0
  // s; asking for four leaves room for the one at the very end. The clock is updated before tick,
  // because the caret goes by frame time.
  for (int frame = 1; frame <= 40; ++frame) {
    HostAdvanceVirtualClock(50);
    stand.app->getClock()->update();
    entry->tick();
    if (entry->caretShown() != shown) {
      shown = !shown;
      ++changes;
    }
  }
  EXPECT_GT(GetTickCount() - start, 0u);
  EXPECT_GE(changes, 4);  // two seconds at 0.4 s shown and 0.4 s hidden
}

}  // namespace
