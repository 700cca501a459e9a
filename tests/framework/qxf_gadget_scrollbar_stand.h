// A form stand for the scrolling gadgets and the text field: a second sprite set of keys, arrows and
// caps, and forms pushed from a list of gadget records.
#pragma once

#include "framework/qxf_state_stream.h"
#include "base/qx_bytes.h"
#include "qxf_form_stand.h"
#include "tools/lib/form_list_bodies.h"

namespace qxf_views {

using namespace qxf_forms;

constexpr u16 kKeyBlob = 300;     // 20 x 20
constexpr u16 kSpaceBlob = 301;   // 50 x 20
constexpr u16 kArrowBlob = 302;   // up, up pressed, down, down pressed: 10 x 10 each (302..305)
constexpr u16 kCapBlob = 306;     // 10 x 12
constexpr u16 kMiddleBlob = 307;  // 16 x 12
constexpr u16 kWideMiddle = 308;  // 30 x 12
constexpr u16 kTallArrow = 309;   // 10 x 70

// A probe form that also keeps the gadgets' notifications.
class ViewForm : public ProbeForm {
 public:
  i32 onCommand(const ControlEvent& event) override {
    commands.push_back(event);
    return QX_NOT_HANDLED;
  }
  std::vector<ControlEvent> commands;
};

class ViewStand : public FormStand {
 public:
  ViewStand() {
    using qxf_stand::Solid;
    source().put(QXFourCC("qBST"), 2,
                 qxf_stand::SpriteSet(static_cast<i16>(kKeyBlob),
                                      {Solid(20, 20, 0x1111), Solid(50, 20, 0x2222), Solid(10, 10, 0x3333),
                                       Solid(10, 10, 0x4444), Solid(10, 10, 0x5555), Solid(10, 10, 0x6666),
                                       Solid(10, 12, 0x7777), Solid(16, 12, 0x8888), Solid(30, 12, 0x9999),
                                       Solid(10, 70, 0xAAAA)}));
  }
  i32 start() {
    const i32 status = FormStand::start();
    if (status < 0) return status;
    return app->getResources()->loadBlobSet(2, false, false);
  }
  // Pushes a probe form of the content size holding the gadget records.
  ViewForm* push(std::vector<FormGadgetDesc> gadgets, u16 width = 200, u16 height = 200, u16 padding = QX_NONE) {
    FormDesc desc;
    desc.contentWidth = width;
    desc.contentHeight = height;
    desc.padding = padding;
    desc.gadgets = std::move(gadgets);
    putForm(kFormId, desc);
    auto* form = new ViewForm;
    return formApp().forms().pushForm(kFormId, form, 0) == QX_OK ? form : nullptr;
  }
};

inline FormGadgetDesc Record(u16 id, u8 type, u16 x, u16 y, std::vector<u8> body) {
  FormGadgetDesc g;
  g.id = id;
  g.type = type;
  g.x.value = x;
  g.y.value = y;
  g.body = std::move(body);
  return g;
}

// A gadget's saved state, as the form stack would keep it in memory.
inline std::vector<u8> SaveState(CQXFGadget& gadget) {
  CQXFStateStream count;
  if (gadget.serialise(count) < 0) return {};
  std::vector<u8> bytes(count.position);
  CQXFStateStream w;
  w.mode = QXF_STREAM_WRITE_MEMORY;
  w.data = bytes.data();
  w.size = static_cast<u16>(bytes.size());
  return gadget.serialise(w) < 0 ? std::vector<u8>{} : bytes;
}

inline i32 RestoreState(CQXFGadget& gadget, std::vector<u8> bytes) {
  CQXFStateStream r;
  r.mode = QXF_STREAM_READ_MEMORY;
  r.data = bytes.data();
  r.size = static_cast<u16>(bytes.size());
  return gadget.serialise(r);
}

// A saved text: its length with the terminator, then its characters.
inline void WriteSavedText(QXByteWriter& w, const std::u16string& text) {
  w.u16be(static_cast<u16>(text.size() + 1));
  for (QXChar c : text) w.u16be(c);
  w.u16be(0);
}

}  // namespace qxf_views
