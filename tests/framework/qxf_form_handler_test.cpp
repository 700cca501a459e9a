/*
 * Checks the stack of forms kept by CQXFFormHandler: covering and closing, the routing of input,
 * and saving to and restoring from a user database. Closing a form only marks it; the next update
 * removes it, uncovers the form below and then delivers input that was waiting. A restore finds
 * the factory for each record by its tag, lets the new form read its own state, and stops at a
 * record it cannot use. Several tests therefore edit stored records by hand, or change the
 * language or the stream version, to see how much of the stack comes back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/qx_bytes.h"
#include "base/qx_status.h"
#include "framework/qxf_database.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_tag_factory.h"
#include "host/host_files.h"
#include "platform/qx_database.h"
#include "platform/qx_prefs.h"
#include "platform/qx_system.h"
#include "qxf_form_stand.h"

using namespace qxf_forms;

namespace {

constexpr u32 kCreator = QXFourCC("QxGD");
const QXChar* const kUser = u"Tess-GMUser";

// A form with saved fields of its own and a gadget whose visibility is saved.
class SavedForm : public ProbeForm {
 public:
  explicit SavedForm(const char* tag = "tstSaved") { setName(tag); }
  i32 loadFromResource(u16 id, u32 param) override {
    const i32 status = CQXFForm::loadFromResource(id, param);
    // The gadget is added on every load, so a restored form already has it when its saved
    // visibility is read.
    if (status == QX_OK) addGadget(Desc(1), new ProbeGadget(QXRect{0, 0, 10, 10}));
    return status;
  }
  i32 serialise(CQXFStateStream& stream) override {
    // A record older than the score keeps the default; a form that cannot read its own fields at
    // this version answers -1 so that an older version is tried.
    const bool reading = stream.mode == QXF_STREAM_READ_DB || stream.mode == QXF_STREAM_READ_MEMORY;
    // Applies to reading only, so such a form can still be written at the newest version. With
    // failAbove at 0 no version is refused.
    if (reading && failAbove && stream.version > failAbove) return QX_ERR_GENERAL;
    // The last two arguments are one value and the first stream version that holds it. Reading a
    // version 1 record gives QX_ERR_VERSION, which is turned into success with score left at 0.
    const i32 status = CQXFStateStream::serialiseInt32(stream, &score, 1, 2);
    return status == QX_ERR_VERSION ? QX_OK : status;
  }
  u16 failAbove = 0;
  u32 score = 0;
};

class AnyLanguageForm : public SavedForm {
 public:
  // Lets the record be restored by a handler that works in another language.
  AnyLanguageForm() : SavedForm("tstAnyLng") { anyLanguage = 1; }
};

struct FormHandlerTest : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(stand.start(), 0);
    FormDesc desc;
    desc.contentWidth = 50;
    desc.contentHeight = 50;
    for (u16 id : {u16{1}, u16{2}, u16{3}}) stand.putForm(id, desc);
    TagFactoryList& tags = stand.app->getTagRegistry();
    // The tag here must equal the name the form's constructor sets, since that name is what a
    // saved record carries.
    tags.append(TagFactoryEntry{"tstSaved", [] { return static_cast<CQXFObject*>(new SavedForm); }});
    tags.append(TagFactoryEntry{"tstAnyLng", [] { return static_cast<CQXFObject*>(new AnyLanguageForm); }});
    tags.append(TagFactoryEntry{"tstRetry", [] {
      auto* form = new SavedForm("tstRetry");
      // Only forms made by this factory refuse versions above 2. One that a test pushes itself
      // keeps failAbove at 0.
      form->failAbove = 2;
      return static_cast<CQXFObject*>(form);
    }});
  }
  CQXFFormHandler& forms() { return stand.formApp().forms(); }
  // Hands the form to the handler and returns the pointer for checks. Use it only while the form
  // is on the stack, since a later update may remove it.
  SavedForm* push(u16 id, SavedForm* form = nullptr) {
    if (!form) form = new SavedForm;
    EXPECT_EQ(forms().pushForm(id, form, 0), 0);
    return form;
  }
  // Saves what is on the stack, empties it, and restores into it again.
  i32 saveAndRestore(u16 requiredTop = QX_NONE) {
    EXPECT_EQ(forms().saveForms(kCreator, kUser), 0);
    forms().closeAllForms();
    // closeAllForms only marks the forms, so without this update the old ones would still be on
    // the stack when the restore begins.
    forms().update();
    return forms().restoreForms(kCreator, kUser, false, requiredTop);
  }

  FormStand stand;
};

TEST_F(FormHandlerTest, EmptyStack) {
  EXPECT_EQ(forms().topFormId(), QX_NONE);
  EXPECT_EQ(forms().routeKey('a', 0, 0), QX_NOT_HANDLED);
  EXPECT_EQ(forms().routePen(QX_PEN_DOWN, 1, 1), QX_NOT_HANDLED);
  EXPECT_EQ(forms().routeText(u"x"), QX_NOT_HANDLED);
}

TEST_F(FormHandlerTest, PushCoversAndUpdateRemovesClosingForms) {
  SavedForm* bottom = push(1);
  SavedForm* top = push(2);
  // inactiveDepth counts the forms lying above: 1 for the covered form, 0 for the top one, and
  // back to 0 once the cover has gone.
  EXPECT_EQ(bottom->inactiveDepth, 1);
  EXPECT_EQ(top->inactiveDepth, 0);
  EXPECT_EQ(forms().topFormId(), 2);
  forms().closeForm(2);
  EXPECT_EQ(forms().formCount(), 2u) << "closing waits for the next update";
  forms().update();
  EXPECT_EQ(forms().formCount(), 1u);
  EXPECT_EQ(bottom->inactiveDepth, 0);
  EXPECT_EQ(bottom->events.back(), QXF_FORM_ACTIVATED);
  push(2);
  push(3);
  forms().closeFormsAbove(99, false);  // not on the stack: every form goes
  forms().update();
  EXPECT_EQ(forms().formCount(), 0u);
}

// A form that logs the input reaching it, and closes itself on the key 'C' when told to.
class LoggingForm : public SavedForm {
 public:
  LoggingForm(std::vector<std::string>& log, char name, bool closesOnC) : m_log(log), m_name(name), m_closes(closesOnC) {}
  i32 onKey(const KeyEvent& event) override {
    m_log.push_back(std::string{m_name, ' ', 'k', static_cast<char>(event.key)});
    // Marks the form as closing from within its own key handler, so it is still on the stack when
    // the call returns.
    if (m_closes && event.key == 'C') closing = 1;
    return QX_HANDLED;
  }
  i32 onPen(const PenEvent& event) override {
    m_log.push_back(std::string{m_name, ' ', 'p', static_cast<char>('0' + event.action)});
    return QX_HANDLED;
  }
  i32 handleText(const QXChar* text) override {
    m_log.push_back(std::string{m_name, ' ', 't', text ? static_cast<char>(text[0]) : '-'});
    return CQXFForm::handleText(text);
  }

 private:
  std::vector<std::string>& m_log;
  char m_name;
  bool m_closes;
};

TEST_F(FormHandlerTest, InputForAClosingTopFormWaitsForTheUpdateThenGoesOnInOrder) {
  std::vector<std::string> log;
  auto* bottom = push(1, new LoggingForm(log, 'A', false));
  push(2, new LoggingForm(log, 'B', false));
  forms().closeForm(2);
  // The point lies inside the lower form's content, so the pen events belong to that form once it
  // is uncovered.
  const i16 x = static_cast<i16>(bottom->contentRect().x + 1), y = static_cast<i16>(bottom->contentRect().y + 1);
  // Waiting input gets the same answer as input nobody wants, so a caller cannot tell from the
  // result that it will be delivered later.
  EXPECT_EQ(forms().routePen(QX_PEN_DOWN, x, y), QX_NOT_HANDLED);
  EXPECT_EQ(forms().routeKey('K', 0, 0), QX_NOT_HANDLED);
  EXPECT_EQ(forms().routeText(u"T"), QX_NOT_HANDLED);
  // A null text has to wait in line like the others and arrive as null, logged as "A t-".
  EXPECT_EQ(forms().routeText(nullptr), QX_NOT_HANDLED);
  EXPECT_EQ(forms().routePen(QX_PEN_UP, x, y), QX_NOT_HANDLED);
  EXPECT_TRUE(log.empty()) << "nothing reaches the closing form, nor the form below before the update";
  forms().update();
  EXPECT_EQ(log, (std::vector<std::string>{"A p1", "A kK", "A tT", "A t-", "A p0"}));
  EXPECT_EQ(bottom->inactiveDepth, 0) << "the form below is uncovered before the input reaches it";
  log.clear();
  EXPECT_EQ(forms().routeKey('L', 0, 0), QX_HANDLED) << "with nothing closing, input goes straight on";
  EXPECT_EQ(log, (std::vector<std::string>{"A kL"}));
}

TEST_F(FormHandlerTest, InputAfterAKeyThatClosesTheTopFormGoesToTheFormUncoveredNext) {
  std::vector<std::string> log;
  push(1, new LoggingForm(log, 'A', false));
  push(2, new LoggingForm(log, 'B', true));
  push(3, new LoggingForm(log, 'C', true));
  // The first C closes form 3, so the second C and the D wait. The first update gives that C to
  // form 2, which closes as well, and so D has to wait for a second update before it reaches form
  // 1.
  for (u16 key : {u16{'C'}, u16{'C'}, u16{'D'}}) forms().routeKey(key, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"C kC"}));
  forms().update();
  EXPECT_EQ(log, (std::vector<std::string>{"C kC", "B kC"})) << "the second key closed the next form: D waits again";
  forms().update();
  EXPECT_EQ(log, (std::vector<std::string>{"C kC", "B kC", "A kD"}));
  EXPECT_EQ(forms().formCount(), 1u);
}

TEST_F(FormHandlerTest, InputWaitingWhenTheLastFormGoesIsDropped) {
  std::vector<std::string> log;
  push(1, new LoggingForm(log, 'A', false));
  forms().closeForm(1);
  // Waits for a form below the closing one, but there is none, so the update has to drop it.
  // Otherwise the form pushed next would log it.
  forms().routeKey('K', 0, 0);
  forms().update();
  EXPECT_EQ(forms().formCount(), 0u);
  push(1, new LoggingForm(log, 'N', false));
  forms().update();
  EXPECT_TRUE(log.empty()) << "a later form never gets the input of one long gone";
}

TEST_F(FormHandlerTest, SaveAndRestoreTheStack) {
  SavedForm* a = push(1);
  a->score = 1234;
  a->parameter = 77;
  // A gadget is visible by default, so hiding it on this form alone shows that the flag is saved
  // for each form separately.
  push(2)->setGadgetVisible(1, false);
  push(3, new AnyLanguageForm)->score = 9;
  auto* unsaved = new ProbeForm;
  unsaved->setName("");
  ASSERT_EQ(forms().pushForm(1, unsaved, 0), 0);  // no tag: not saved, and the indexes stay consecutive

  ASSERT_EQ(saveAndRestore(), 0);
  // Four forms were on the stack, but the one with an empty tag left no record, so the form with
  // id 3 is now on top.
  ASSERT_EQ(forms().formCount(), 3u);
  auto* ra = static_cast<SavedForm*>(forms().formAt(0));
  auto* rb = static_cast<SavedForm*>(forms().formAt(1));
  auto* rc = static_cast<SavedForm*>(forms().formAt(2));
  EXPECT_EQ(ra->score, 1234u);
  EXPECT_EQ(ra->parameter, 77u);
  EXPECT_FALSE(rb->isGadgetVisible(1));
  EXPECT_TRUE(ra->isGadgetVisible(1));
  EXPECT_EQ(std::strcmp(rc->getName(), "tstAnyLng"), 0);
  EXPECT_EQ(rc->score, 9u);
  EXPECT_EQ(forms().topFormId(), 3);
  const std::vector<u32>& events = rb->events;
  EXPECT_NE(std::find(events.begin(), events.end(), QXF_FORM_AFTER_RESTORE), events.end());
}

TEST_F(FormHandlerTest, RestoreUnderAnotherLanguage) {
  push(1);
  push(2, new AnyLanguageForm);
  ASSERT_EQ(forms().saveForms(kCreator, kUser), 0);
  forms().closeAllForms();
  forms().update();
  // A handler made under another language refuses the first record; nothing usable is left.
  const u16 language = QXGetLanguage();
  QXSetLanguage(static_cast<u16>(language + 1));
  CQXFFormHandler other(stand.app.get());
  QXSetLanguage(language);
  EXPECT_EQ(other.restoreForms(kCreator, kUser, false, QX_NONE), QX_ERR_RECORD);

  // Below a form of any language, the stack stands up to the first form of the other language.
  forms().closeAllForms();
  forms().update();
  // Of the three records only the first comes back. The second is bound to its language and ends
  // the restore, so the third is not reached although it would fit any language. Unlike a damaged
  // record, this still counts as QX_OK.
  push(1, new AnyLanguageForm)->score = 3;
  push(2);
  push(3, new AnyLanguageForm);
  ASSERT_EQ(forms().saveForms(kCreator, kUser), 0);
  QXSetLanguage(static_cast<u16>(language + 1));
  CQXFFormHandler later(stand.app.get());
  QXSetLanguage(language);
  EXPECT_EQ(later.restoreForms(kCreator, kUser, false, QX_NONE), QX_OK);
  ASSERT_EQ(later.formCount(), 1u);
  EXPECT_EQ(static_cast<SavedForm*>(later.formAt(0))->score, 3u);
}

TEST_F(FormHandlerTest, DamagedRecordsStopTheRestore) {
  push(1)->score = 5;
  push(2);
  ASSERT_EQ(forms().saveForms(kCreator, kUser), 0);
  forms().closeAllForms();
  forms().update();

  struct Case {
    const char* what;
    void (*damage)(std::vector<u8>&);
  } cases[] = {
      {"a flipped state byte", [](std::vector<u8>& r) { r.back() ^= 1; }},
      {"a truncated record", [](std::vector<u8>& r) { r.resize(r.size() - 2); }},
      {"a tag without a factory", [](std::vector<u8>& r) { r[8] = 'x'; }},
  };
  for (const Case& c : cases) {
    CQXFRsrcDatabase db;
    ASSERT_EQ(db.open(kUser, kCreator, QXF_DB_USER, 0), 0);
    u8* data = db.getResource(QXF_RES_SAVED_FORM, 1);
    // Copies the record out of the database before the resource it points into is removed. Index 1
    // is the second form, so the first can still be restored.
    std::vector<u8> record(data, data + db.getResourceSize(QXF_RES_SAVED_FORM, 1));
    std::vector<u8> original = record;
    c.damage(record);
    // Compares the function pointers to pick out the tag case. The other two keep their old
    // checksum, because the mismatch is what they are about.
    if (c.damage != cases[0].damage && c.damage != cases[1].damage) {
      // Keep the checksum right so that the tag itself is what fails.
      QXStoreU32be(record.data(), QXComputePrefsChecksum(record.data(), static_cast<u32>(record.size())));
    }
    db.removeResource(QXF_RES_SAVED_FORM, 1);
    db.addResource(QXF_RES_SAVED_FORM, 1, static_cast<u32>(record.size()), record.data());
    // The change has to be written and the database closed before restoreForms opens it for
    // itself.
    ASSERT_EQ(db.close(), 0);

    EXPECT_EQ(forms().restoreForms(kCreator, kUser, false, QX_NONE), QX_ERR_RECORD) << c.what;
    // The first form was restored before the bad record was met, and needs an update to leave the
    // stack.
    forms().update();
    EXPECT_EQ(forms().formCount(), 0u) << c.what;
    // Cut back to a required form that did restore.
    EXPECT_EQ(forms().restoreForms(kCreator, kUser, false, 1), QXF_RESTORE_CUT_BACK) << c.what;
    EXPECT_EQ(forms().formCount(), 1u) << c.what;
    forms().closeAllForms();
    forms().update();

    ASSERT_EQ(db.open(kUser, kCreator, QXF_DB_USER, 0), 0);
    db.removeResource(QXF_RES_SAVED_FORM, 1);
    // Puts the good record back, since the next case starts from what the database holds.
    db.addResource(QXF_RES_SAVED_FORM, 1, static_cast<u32>(original.size()), original.data());
    ASSERT_EQ(db.close(), 0);
  }
}

TEST_F(FormHandlerTest, FailedSaveKeepsTheOldStack) {
  push(1)->score = 1;
  ASSERT_EQ(forms().saveForms(kCreator, kUser), 0);
  // The score and the number of forms both change after the first save, so a restore shows which
  // of the two saves it has read.
  static_cast<SavedForm*>(forms().topForm())->score = 2;
  push(2);
  // Makes the next file replacement fail, so the second save reports an error and the file from
  // the first save stays in place.
  HostFilesFailNextReplace(1);
  EXPECT_LT(forms().saveForms(kCreator, kUser), 0);
  forms().closeAllForms();
  forms().update();
  ASSERT_EQ(forms().restoreForms(kCreator, kUser, false, QX_NONE), 0);
  ASSERT_EQ(forms().formCount(), 1u) << "the stack saved before the failure";
  EXPECT_EQ(static_cast<SavedForm*>(forms().topForm())->score, 1u);
}

TEST_F(FormHandlerTest, OlderStreamVersionsRetryFromTheSamePlace) {
  // A record of stream version 1 lacks the gadget flag (3) and the score (2): both keep their
  // defaults and the record reads to its end.
  push(1)->score = 42;
  ASSERT_EQ(forms().saveForms(kCreator, kUser), 0);
  forms().closeAllForms();
  forms().update();
  CQXFRsrcDatabase db;
  ASSERT_EQ(db.open(kUser, kCreator, QXF_DB_USER, 0), 0);
  u8* data = db.getResource(QXF_RES_SAVED_FORM, 0);
  std::vector<u8> record(data, data + db.getResourceSize(QXF_RES_SAVED_FORM, 0));
  // The stream version is a 16-bit big-endian value at byte 4, after the four bytes of the
  // checksum.
  QXStoreU16be(&record[4], 1);  // stored as stream version 1: no field of version 2 or 3 in it
  // Version 1 holds the gadget count, focus, tag, menu id and parameter only.
  record.resize(20 + 2 + 2 + 10 + 2 + 4);
  // Version and length have both changed, so the checksum must be computed again or the record
  // would be refused before its fields are read.
  QXStoreU32be(record.data(), QXComputePrefsChecksum(record.data(), static_cast<u32>(record.size())));
  db.removeResource(QXF_RES_SAVED_FORM, 0);
  db.addResource(QXF_RES_SAVED_FORM, 0, static_cast<u32>(record.size()), record.data());
  ASSERT_EQ(db.close(), 0);
  ASSERT_EQ(forms().restoreForms(kCreator, kUser, false, QX_NONE), 0);
  auto* restored = static_cast<SavedForm*>(forms().topForm());
  // The form was saved with 42, so a 0 shows that nothing was read into the score.
  EXPECT_EQ(restored->score, 0u) << "a field newer than the record keeps its default";
  EXPECT_TRUE(restored->isGadgetVisible(1));
}

}  // namespace

namespace {

TEST_F(FormHandlerTest, ARetriedVersionMustReadTheWholeRecord) {
  // Written at version 3; read at version 2 the gadget flag is skipped and the fields land one byte
  // early, so the record is not read to its end and that version is refused as well.
  push(1, new SavedForm("tstRetry"))->score = 3;
  ASSERT_EQ(forms().saveForms(kCreator, kUser), 0);
  forms().closeAllForms();
  forms().update();
  EXPECT_EQ(forms().restoreForms(kCreator, kUser, false, QX_NONE), QX_ERR_RECORD);
}

}  // namespace
