// The pet choice before a tank: the pets owned, page by page, as check boxes with their animations;
// the player picks up to their number of pet slots, reads about the pet under the focus, and starts.
#pragma once

#include "framework/qxf_form.h"
#include "game/world/app_object_anim_base.h"

class CAppApplication;
class CAppUserForm;

constexpr u16 APP_PET_SELECT_PLANE = 6;
constexpr i16 APP_PET_SLOTS_PER_PAGE = 15;
constexpr size_t APP_PET_INFO_SIZE = 250;

class CAppPetSelectForm : public CQXFForm {
 public:
  CAppPetSelectForm();
  ~CAppPetSelectForm() override;

  i32 loadFromResource(u16 formId, u32 parameter) override;
  i32 onCommand(const ControlEvent& event) override;
  i32 onKey(const KeyEvent& event) override;
  i32 onPen(const PenEvent& event) override;
  i32 onEvent(const FormEvent& event) override;
  i32 onMenu(const MenuEvent& event) override;
  i32 onUpdate() override;
  i32 drawBackground() override;
  i32 drawForeground() override;
  // Back puts the game aside and goes to the title, as Save does.
  i32 onBack() override;

  i32 showPage(i16 page);
  void startTank();
  void showPetInfo(u32 petBit);
  // The offset of a pet's picture from its slot, in pixels; the Zadezi choice places its pets by it too.
  static void petOffset(u32 petBit, i16* x, i16* y);

  i16 getPage() const { return m_page; }
  i16 getPageCount() const { return m_pageCount; }
  i16 getPetsPerPage() const { return m_petsPerPage; }
  u16 getInfoNameId() const { return m_infoNameId; }

 private:
  void done();
  void invalidateInfo();

  CAppUserForm* m_userForm = nullptr;
  CAppApplication* m_application = nullptr;
  i16 m_page = 0;
  i16 m_pageCount = 0;
  i16 m_petsPerPage = 10;
  CAnimFrames m_animations[APP_PET_SLOTS_PER_PAGE];
  u16 m_infoNameId = 0xFFFF;
  u16 m_infoTextId = 0xFFFF;
  QXChar m_text[APP_PET_INFO_SIZE + 1] = {};
  i16 m_infoSpacing = 0;
  i16 m_infoNameHeight = 0;
  u16 m_lastFocus = 0xFFFF;
};
