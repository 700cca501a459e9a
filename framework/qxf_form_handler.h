// The stack of open forms: only the top form takes input; closing flags a form and the next update
// removes it; the stack draws in a cover pass and a draw pass, and is saved to and restored from a
// per-user database so that the player comes back where they left.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "framework/qxf_form.h"

constexpr u32 QXF_RES_SAVED_FORM = QXFourCC("Qfrm");
constexpr u32 QXF_DB_USER = QXFourCC("USER");
// What restoreForms answers when the stack was cut back to the required top form.
constexpr i32 QXF_RESTORE_CUT_BACK = 4;

class CQXFFormHandler : public CQXFObject {
 public:
  explicit CQXFFormHandler(CQXFObject* parent);
  ~CQXFFormHandler() override;

  // Takes ownership of the form whatever the answer; a form that fails to load is deleted.
  i32 pushForm(u16 formId, CQXFForm* form, i32 parameter);
  void closeForm(u16 formId);
  void closeFormsAbove(u16 formId, bool inclusive);
  void closeAllForms();
  void update();

  i32 routeKey(u16 key, u16 data, u8 navigation);
  i32 routePen(u32 action, i16 x, i16 y);
  i32 routeText(const QXChar* text);
  void broadcastActivate(i32 flag);

  u16 topFormId() const;
  CQXFForm* findForm(u16 formId) const;
  CQXFForm* topForm() const { return m_forms.empty() ? nullptr : m_forms.back().get(); }
  size_t formCount() const { return m_forms.size(); }
  CQXFForm* formAt(size_t indexFromBottom) const { return m_forms[indexFromBottom].get(); }
  void drawForms();
  // Whether a soft key of a form above this one (one that is not closing) lies over any of the screen
  // rectangle.
  bool softKeyAbove(const CQXFForm& form, const QXRect& rect) const;
  void removeForm(CQXFForm* form);

  i32 saveForms(u32 creator, const QXChar* name);
  i32 restoreForms(u32 creator, const QXChar* name, bool deleteAfter, u16 requiredTopFormId);

  u16 language() const { return m_language; }

 private:
  // A key, pen action or text on its way to the top form.
  struct Input {
    enum class Kind : u8 { Key, Pen, Text };
    Kind kind = Kind::Key;
    u32 action = 0;
    i16 x = 0;
    i16 y = 0;
    u16 key = 0;
    u16 data = 0;
    u8 navigation = 0;
    std::optional<QXString> text;
  };
  // Input that comes while the top form is closing waits for the update that removes it, and then goes,
  // in the order it came, to the form that is on top after that update: on a slow frame as on a fast one.
  i32 route(Input input);
  bool lifecyclePaused() const;
  i32 writeForms(u32 creator, const QXChar* name);
  void broadcastEvent(u32 type);

  u16 m_language = 0;
  std::vector<std::unique_ptr<CQXFForm>> m_forms;  // bottom first
  std::deque<Input> m_waiting;
};
