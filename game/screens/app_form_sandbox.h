// What the three sandbox panels share: the form 1550 with one animated button per item over the
// pickers' picture, the menu, and the choice that puts the item into the running tank and returns to
// the game.
#pragma once

#include <array>

#include "framework/qxf_form.h"
#include "game/world/app_object_anim_base.h"
#include "app_form_names.h"
#include "app_gadget_names.h"

class CAppApplication;
class CAppUserForm;
class CTank;

constexpr u16 APP_SANDBOX_PLANE = 6;
constexpr u16 APP_PANEL_COVERS = 8;
constexpr u16 APP_PANEL_BUTTONS = 24;
constexpr u16 APP_GADGET_PANEL_LAST_ITEM = APP_GADGET_PANEL_ITEM + APP_PANEL_BUTTONS - 1;
// The last cover lies over Zadezi's item, the others over the first items.
constexpr u16 APP_GADGET_PANEL_PRESTO_COVER = APP_GADGET_PANEL_COVER + APP_PANEL_COVERS - 1;

class CAppSandboxPanel : public CQXFForm {
 public:
  i32 loadFromResource(u16 formId, u32 parameter) override;
  i32 onCommand(const ControlEvent& event) override;
  i32 onKey(const KeyEvent& event) override;
  i32 onPen(const PenEvent& event) override;
  i32 onEvent(const FormEvent& event) override;
  i32 onMenu(const MenuEvent& event) override;
  i32 onUpdate() override;
  i32 drawBackground() override;
  i32 drawForeground() override;
  // Back closes the panel, as Done does.
  i32 onBack() override;

 protected:
  explicit CAppSandboxPanel(u16 itemCount) : m_itemCount(itemCount) {}

  // Builds the panel from the tank: which covers go and which animations start.
  virtual void build(CTank& tank) = 0;
  // Puts item i into the tank; the answer of the command, and whether the panel goes.
  virtual i32 choose(CTank& tank, u16 item, bool* done) = 0;
  // The item's animation offset inside its button, as two layout entries (x, y).
  virtual void itemOffset(u16 item, u16* xEntry, u16* yEntry) const = 0;

  // The in-game form's tank, or null when it is not open.
  CTank* tank() const;
  void startAnim(u16 item, i32 animation);
  void removeButtonsFrom(u16 firstId, u16 lastId);

  CAppUserForm* m_userForm = nullptr;
  CAppApplication* m_application = nullptr;
  std::array<CAnimFrames, APP_PANEL_BUTTONS> m_anims;
  u16 m_itemCount;
};

class CAppSandboxAlienSelectForm : public CAppSandboxPanel {
 public:
  CAppSandboxAlienSelectForm() : CAppSandboxPanel(7) {}
  static void getAlienOffset(u32 type, u16* xEntry, u16* yEntry);
  // The alien types the tank's aliens allow: all seven in an empty tank, type 4 alone while every
  // alien is of type 4, every type but 4 otherwise.
  static u32 offeredTypes(const CTank& tank);

 protected:
  void build(CTank& tank) override;
  i32 choose(CTank& tank, u16 item, bool* done) override;
  void itemOffset(u16 item, u16* xEntry, u16* yEntry) const override;
};

class CAppSandboxFishSelectForm : public CAppSandboxPanel {
 public:
  CAppSandboxFishSelectForm() : CAppSandboxPanel(8) {}
  static void getItemOffset(u32 item, u16* xEntry, u16* yEntry);

 protected:
  void build(CTank& tank) override;
  i32 choose(CTank& tank, u16 item, bool* done) override;
  void itemOffset(u16 item, u16* xEntry, u16* yEntry) const override;
};

class CAppSandboxPetSelectForm : public CAppSandboxPanel {
 public:
  CAppSandboxPetSelectForm() : CAppSandboxPanel(24) {}
  static void getPetOffset(u32 pet, u16* xEntry, u16* yEntry);

 protected:
  void build(CTank& tank) override;
  i32 choose(CTank& tank, u16 item, bool* done) override;
  void itemOffset(u16 item, u16* xEntry, u16* yEntry) const override;
};
