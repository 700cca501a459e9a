// A form resource of any bytes, loaded onto the stack, drawn, driven by keys and the pen, its state
// saved to memory and the form closed again.
#include <cstdint>
#include <vector>

#include "framework/qxf_state_stream.h"
#include "framework/qxf_form_stand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qxf_forms::FormStand standObject;
  static qxf_forms::FormStand* stand = [] {
    qxf_forms::FormStand* s = &standObject;
    s->start();
    return s;
  }();
  stand->source().put(QXFourCC("qFRM"), qxf_forms::kFormId, std::vector<u8>(data, data + size));
  CQXFFormHandler& forms = stand->formApp().forms();
  auto* form = new qxf_forms::ProbeForm;
  if (forms.pushForm(qxf_forms::kFormId, form, 0) == 0) {
    stand->app->draw();
    for (u16 key : {QXF_VK_DOWN, QXF_VK_TAB, QXF_VK_ENTER, u16{'a'}, QXF_VK_BACK}) form->handleKey(key, 0, key != 'a');
    for (u32 action : {QX_PEN_DOWN, QX_PEN_MOVE, QX_PEN_UP}) form->handlePen(action, 60, 60);
    std::vector<u8> state(form->getSaveSize() + 1);
    CQXFStateStream stream;
    stream.mode = QXF_STREAM_WRITE_MEMORY;
    stream.data = state.data();
    stream.size = static_cast<u16>(state.size());
    form->saveState(stream, nullptr);
    form->closing = 1;
    forms.update();
  }
  return 0;
}
