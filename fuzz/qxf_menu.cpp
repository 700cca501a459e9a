// A menu resource of any bytes as a form's root menu: loaded, toggled open, drawn, walked with keys,
// tapped, and cleared again.
#include <cstdint>
#include <vector>

#include "framework/qxf_form_stand.h"
#include "framework/qxf_menu_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr u16 kMenu = 700;
  static qxf_forms::FormStand standObject;
  static qxf_forms::FormStand* stand = [] {
    qxf_forms::FormStand* s = &standObject;
    s->start();
    FormDesc desc;
    desc.contentWidth = 100;
    desc.contentHeight = 100;
    desc.menuId = kMenu;
    // The form is stored once, since it names its menu by id; only the menu resource behind that
    // id changes from input to input.
    s->putForm(qxf_forms::kFormId, desc);
    return s;
  }();
  // Must come before pushForm, so that the form finds this input's menu and not the last one's.
  stand->source().put(QXFourCC("qMNU"), kMenu, std::vector<u8>(data, data + size));
  CQXFFormHandler& forms = stand->formApp().forms();
  auto* form = new qxf_forms::ProbeForm;
  if (forms.pushForm(qxf_forms::kFormId, form, 0) == 0) {
    form->toggleMenu();
    stand->app->draw();
    for (u16 key : {QXF_VK_DOWN, QXF_VK_UP, QXF_VK_RIGHT, QXF_VK_LEFT, QXF_VK_SOFT_LEFT, QXF_VK_ENTER}) {
      form->handleKey(key, 0, 1);
      // Updated after each key, so that whatever a key leaves pending is handled before the next
      // one arrives.
      form->update();
    }
    for (u32 action : {QX_PEN_DOWN, QX_PEN_MOVE, QX_PEN_UP}) form->handlePen(action, 10, 230);
    form->update();
    stand->app->draw();
    // Marked first, then closed by the update, which leaves the shared stack ready for the next
    // input.
    form->closing = 1;
    forms.update();
  }
  return 0;
}
