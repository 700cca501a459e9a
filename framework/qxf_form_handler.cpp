#include "framework/qxf_form_handler.h"

#include <cstring>

#include "framework/qxf_application.h"
#include "framework/qxf_database.h"
#include "framework/qxf_error.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_quick.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_tag_factory.h"
#include "base/qx_bytes.h"
#include "platform/qx_prefs.h"
#include "platform/qx_window.h"
#include "base/qx_status.h"
#include "platform/qx_system.h"

namespace {

constexpr u16 kRecordHeaderSize = 20;
constexpr u16 kRecordVersion = 3;

}  // namespace

CQXFFormHandler::CQXFFormHandler(CQXFObject* parent) : CQXFObject(parent), m_language(QXGetLanguage()) {
  setType(QXF_TYPE_FORM_HANDLER, this);
}

CQXFFormHandler::~CQXFFormHandler() {
  closeAllForms();
  while (!m_forms.empty()) removeForm(m_forms.back().get());
}

bool CQXFFormHandler::lifecyclePaused() const {
  const auto* app = static_cast<const CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION));
  return (app && (app->isQuitRequested() || app->isRestartPending())) || QXIsShuttingDown();
}

i32 CQXFFormHandler::pushForm(u16 formId, CQXFForm* form, i32 parameter) {
  if (!form) return QX_ERR_NO_MEMORY;
  std::unique_ptr<CQXFForm> owned(form);
  form->setParent(this);
  const i32 status = form->loadFromResource(formId, static_cast<u32>(parameter));
  if (status != QX_OK) return status;
  CQXFForm* below = topForm();
  m_forms.push_back(std::move(owned));
  if (below) below->deactivate();
  form->activate();
  return QX_OK;
}

void CQXFFormHandler::closeForm(u16 formId) {
  if (CQXFForm* form = findForm(formId)) {
    form->invalidate();
    form->closing = 1;
  }
}

void CQXFFormHandler::closeFormsAbove(u16 formId, bool inclusive) {
  for (auto it = m_forms.rbegin(); it != m_forms.rend(); ++it) {
    CQXFForm& form = **it;
    if (form.formId == formId) {
      if (inclusive) {
        form.invalidate();
        form.closing = 1;
      }
      return;
    }
    form.invalidate();
    form.closing = 1;
  }
}

void CQXFFormHandler::closeAllForms() {
  for (auto& form : m_forms) form->closing = 1;
}

void CQXFFormHandler::update() {
  // Top down; a form may push or flag others while it updates, so the walk re-checks the size.
  for (size_t i = m_forms.size(); i-- > 0;) {
    if (i >= m_forms.size()) continue;
    CQXFForm* form = m_forms[i].get();
    if (form->closing) removeForm(form);
    else form->update();
  }
  // What waits goes on now; input that closes a form again leaves the rest waiting behind it.
  std::deque<Input> waiting;
  waiting.swap(m_waiting);
  for (Input& input : waiting) route(std::move(input));
}

i32 CQXFFormHandler::route(Input input) {
  CQXFForm* top = topForm();
  if (!top) return QX_NOT_HANDLED;
  if (top->closing || !m_waiting.empty()) {
    m_waiting.push_back(std::move(input));
    return QX_NOT_HANDLED;
  }
  switch (input.kind) {
    case Input::Kind::Key: return top->handleKey(input.key, input.data, input.navigation);
    case Input::Kind::Pen: return top->handlePen(input.action, input.x, input.y);
    case Input::Kind::Text: return top->handleText(input.text ? input.text->c_str() : nullptr);
  }
  return QX_NOT_HANDLED;
}

i32 CQXFFormHandler::routeKey(u16 key, u16 data, u8 navigation) {
  Input input;
  input.key = key;
  input.data = data;
  input.navigation = navigation;
  return route(std::move(input));
}

i32 CQXFFormHandler::routePen(u32 action, i16 x, i16 y) {
  Input input;
  input.kind = Input::Kind::Pen;
  input.action = action;
  input.x = x;
  input.y = y;
  return route(std::move(input));
}

i32 CQXFFormHandler::routeText(const QXChar* text) {
  Input input;
  input.kind = Input::Kind::Text;
  if (text) input.text = QXString(text);
  return route(std::move(input));
}

void CQXFFormHandler::broadcastActivate(i32 flag) {
  for (size_t i = m_forms.size(); i-- > 0;) {
    if (i < m_forms.size()) m_forms[i]->onAppActivate(flag);
  }
}

u16 CQXFFormHandler::topFormId() const {
  const CQXFForm* top = topForm();
  return top ? top->formId : QX_NONE;
}

CQXFForm* CQXFFormHandler::findForm(u16 formId) const {
  for (auto it = m_forms.rbegin(); it != m_forms.rend(); ++it) {
    if ((*it)->formId == formId) return it->get();
  }
  return nullptr;
}

void CQXFFormHandler::drawForms() {
  for (size_t i = m_forms.size(); i-- > 0;) m_forms[i]->drawCoverPass();
  for (size_t i = 0; i < m_forms.size(); ++i) m_forms[i]->draw();
}

bool CQXFFormHandler::softKeyAbove(const CQXFForm& form, const QXRect& rect) const {
  for (size_t i = m_forms.size(); i-- > 0 && m_forms[i].get() != &form;) {
    const CQXFForm& above = *m_forms[i];
    const CQXFMenu* root = above.menuHandler ? above.menuHandler->root() : nullptr;
    if (!above.closing && root && root->getKind() == QXF_MENU_QUICK && static_cast<const CQXFMenuQuick*>(root)->keyOver(rect)) {
      return true;
    }
  }
  return false;
}

void CQXFFormHandler::removeForm(CQXFForm* form) {
  size_t index = 0;
  while (index < m_forms.size() && m_forms[index].get() != form) ++index;
  if (index == m_forms.size()) return;
  const bool paused = lifecyclePaused();
  if (!paused) form->deactivate();
  FormEvent closingEvent;
  closingEvent.type = QXF_FORM_CLOSING;
  form->onEvent(closingEvent);
  // The closing event may have changed the stack: find the form again before unlinking it.
  index = 0;
  while (index < m_forms.size() && m_forms[index].get() != form) ++index;
  if (index == m_forms.size()) return;
  const bool wasTop = index + 1 == m_forms.size();
  std::unique_ptr<CQXFForm> removed = std::move(m_forms[index]);
  m_forms.erase(m_forms.begin() + static_cast<std::ptrdiff_t>(index));
  if (wasTop && !paused && !m_forms.empty()) m_forms.back()->activate();
}

void CQXFFormHandler::broadcastEvent(u32 type) {
  FormEvent event;
  event.type = type;
  for (size_t i = 0; i < m_forms.size(); ++i) m_forms[i]->onEvent(event);
}

i32 CQXFFormHandler::saveForms(u32 creator, const QXChar* name) {
  // Forms hear "after save" whenever they heard "before save", whatever became of the save.
  broadcastEvent(QXF_FORM_BEFORE_SAVE);
  const i32 status = writeForms(creator, name);
  broadcastEvent(QXF_FORM_AFTER_SAVE);
  return status;
}

i32 CQXFFormHandler::writeForms(u32 creator, const QXChar* name) {
  // Every record is made in memory first and the database is replaced whole at its close: a form that
  // cannot be written leaves the saved stack on storage as it was. A form's state may add records of
  // its own to the database through the stream.
  CQXFRsrcDatabase database;
  i32 status = database.open(name, creator, QXF_DB_USER, 0);
  if (status < 0) {
    // A file of that name that does not open is never written over: it is kept aside first.
    const QXString there = QXDatabaseFileInSaveFolder(name);
    if (!there.empty() && QXKeepDamagedFile(there, true, "the database", "cannot be read",
                                            "; a new one is saved in its place", "; nothing is saved into it")
                              .empty()) {
      return QXFReport(*this, QX_ERR_GENERAL);
    }
    // Made in memory and written whole at the close: storage never holds an empty player database.
    status = database.openNew(name, creator, QXF_DB_USER);
    if (status < 0) return QXFReport(*this, status);
  }
  std::vector<std::vector<u8>> records;
  for (auto& formPtr : m_forms) {
    CQXFForm& form = *formPtr;
    if (form.getName()[0] == '\0' || form.closing) continue;
    const u32 size = form.getSaveSize() + kRecordHeaderSize;
    if (size > 0xFFFF) {
      database.discard();
      return QXFReport(*this, QX_ERR_STREAM);
    }
    std::vector<u8> record(size, 0);
    CQXFStateStream stream;
    stream.version = QXF_STREAM_VERSION;
    stream.mode = QXF_STREAM_WRITE_MEMORY;
    stream.data = record.data();
    stream.size = static_cast<u16>(size);
    stream.database = &database;
    u32 checksum = 0;
    u16 version = kRecordVersion;
    u16 formId = form.formId;
    char tag[QXF_TAG_SIZE] = {};
    std::memcpy(tag, form.getName(), QXF_TAG_SIZE);
    u16 language = m_language;
    status = CQXFStateStream::serialiseInt32(stream, &checksum, 1, 1);
    if (status == QX_OK) status = CQXFStateStream::serialiseInt16(stream, &version, 1, 1);
    if (status == QX_OK) status = CQXFStateStream::serialiseInt16(stream, &formId, 1, 1);
    if (status == QX_OK) status = CQXFStateStream::serialiseBytes(stream, QXF_TAG_SIZE, tag, 1);
    if (status == QX_OK) status = CQXFStateStream::serialiseInt16(stream, &language, 1, 1);
    if (status == QX_OK) status = form.saveState(stream, nullptr);
    if (status < 0) {
      database.discard();
      return QXFReport(*this, QX_ERR_STREAM);
    }
    QXStoreU32be(record.data(), QXComputePrefsChecksum(record.data(), size));
    records.push_back(std::move(record));
  }

  // Every saved form goes, also one out of order or empty, as a damaged entry table may leave them.
  u32 type = 0;
  u16 id = 0;
  for (u16 index = 0; database.database() && database.database()->resourceInfo(index, type, id);) {
    if (type == QXF_RES_SAVED_FORM) database.removeResource(type, id);
    else ++index;
  }
  for (size_t i = 0; i < records.size() && status >= 0; ++i) {
    status = database.addResource(QXF_RES_SAVED_FORM, static_cast<u16>(i), static_cast<u32>(records[i].size()),
                                  records[i].data());
  }
  if (status < 0) {
    database.discard();
    return QXFReport(*this, QX_ERR_STREAM);
  }
  // The file is replaced whole, so a failure here leaves the old one.
  if (database.close() < 0) return QXFReport(*this, QX_ERR_STREAM);
  return QX_OK;
}

i32 CQXFFormHandler::restoreForms(u32 creator, const QXChar* name, bool deleteAfter, u16 requiredTopFormId) {
  auto* app = static_cast<CQXFApplication*>(findAncestor(QXF_TYPE_APPLICATION));
  // Reading never writes: the file stays as it was found, damage and all, whatever the restore makes
  // of it.
  CQXFRsrcDatabase database;
  i32 status = database.open(name, creator, QXF_DB_USER, 0);
  if (status < 0) return status;

  bool failed = false;
  for (u16 index = 0; !failed; ++index) {
    const u32 size = database.getResourceSize(QXF_RES_SAVED_FORM, index);
    if (size == 0) break;
    u8* data = database.getResource(QXF_RES_SAVED_FORM, index);
    failed = true;
    if (data && size >= kRecordHeaderSize && size <= 0xFFFF) {
      CQXFStateStream stream;
      stream.version = QXF_STREAM_VERSION;
      stream.mode = QXF_STREAM_READ_MEMORY;
      stream.data = data;
      stream.size = static_cast<u16>(size);
      stream.database = &database;
      u32 checksum = 0;
      u16 version = 0, formId = 0, language = 0;
      char tag[QXF_TAG_SIZE + 1] = {};
      CQXFStateStream::serialiseInt32(stream, &checksum, 1, 1);
      // A record that a damaged entry table ran into its neighbour still reads as far as its checksum.
      const u32 length = QXChecksummedLength(data, size);
      const bool intact = length >= kRecordHeaderSize;
      stream.size = static_cast<u16>(length);
      CQXFStateStream::serialiseInt16(stream, &version, 1, 1);
      CQXFStateStream::serialiseInt16(stream, &formId, 1, 1);
      CQXFStateStream::serialiseBytes(stream, QXF_TAG_SIZE, tag, 1);
      CQXFStateStream::serialiseInt16(stream, &language, 1, 1);
      stream.version = version;
      CQXFObject* made = intact && app ? app->getTagRegistry().createFromTag(tag) : nullptr;
      auto* form = made && made->getType() == QXF_TYPE_FORM ? static_cast<CQXFForm*>(made) : nullptr;
      if (made && !form) delete made;
      // A form saved in another language holds texts of that language: the stack stands as far as it
      // was read, and the forms from here on are left for the caller to open afresh. That is no damage;
      // only a stack of which nothing stands is not restored.
      if (form && language != m_language && !form->anyLanguage) {
        delete form;
        database.releaseResource(QXF_RES_SAVED_FORM, index);
        failed = index == 0;
        break;
      }
      if (form && pushForm(formId, form, 0) == QX_OK && topFormId() == formId) {
        FormEvent event;
        event.type = QXF_FORM_BEFORE_RESTORE;
        form->onEvent(event);
        if (form->restoreState(stream, &database) == QX_OK) {
          event.type = QXF_FORM_AFTER_RESTORE;
          form->onEvent(event);
          failed = false;
        }
      }
    }
    database.releaseResource(QXF_RES_SAVED_FORM, index);
  }

  if (!failed) {
    if (deleteAfter) database.deleteDatabase();
    else database.discard();
    return QX_OK;
  }
  if (requiredTopFormId != QX_NONE) {
    for (auto& form : m_forms) {
      if (form->formId != requiredTopFormId) form->closing = 1;
    }
    update();
    if (findForm(requiredTopFormId)) {
      if (deleteAfter) database.deleteDatabase();
      else database.discard();
      return QXF_RESTORE_CUT_BACK;
    }
  }
  database.discard();
  closeAllForms();
  return QX_ERR_RECORD;
}
