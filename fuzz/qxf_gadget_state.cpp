// Saved gadget state of any bytes read into a form of one gadget of each of the button, label, check
// box, graphic, slider bar, timer and link kinds, which is then laid out, drawn, ticked and tapped.
#include <cstdint>
#include <vector>

#include "framework/qxf_gadget_stand.h"
#include "framework/qxf_state_stream.h"

namespace {

std::vector<FormGadgetDesc> Records() {
  using namespace qxf_gadgets;
  LinkRecordDesc link;
  link.address = kStrAddress;
  LinkRecordDesc text;
  text.font = kFont;
  text.altText = kStrLong;
  return {Record(1, 1, WriteButtonBody(CaptionedButton()), 10, 10),
          Record(2, 3, WriteLabelBody({kStrLong, QX_NONE, 20, kFont}), 10, 30),
          Record(3, 4, WriteCheckboxBody(CaptionedCheckbox()), 10, 50),
          Record(4, 7, WriteGraphicBody({kPicture, 255, QX_NONE, QX_NONE}), 10, 70),
          Record(5, 2, WriteSliderbarBody({kTrack, 255, QX_NONE, 255, kThumb, 25}), 10, 90),
          Record(6, 10, WriteTimerBody({QX_NONE, QX_NONE, kFont, 30, 0, kStrMarker, kStrTemplate}), 10, 110),
          Record(7, 8, WriteLinkBody(link), 10, 130),
          Record(8, 8, WriteLinkBody(text), 10, 150)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qxf_gadgets::GadgetStand standObject;
  static qxf_gadgets::GadgetStand* stand = [] {
    standObject.startAll();
    return &standObject;
  }();
  if (size > 0xFFFF) return 0;
  qxf_gadgets::CommandForm* form = stand->push(Records());
  if (!form) return 0;
  std::vector<u8> bytes(data, data + size);
  CQXFStateStream stream;
  stream.mode = QXF_STREAM_READ_MEMORY;
  stream.data = bytes.data();
  stream.size = static_cast<u16>(bytes.size());
  form->gadgetHandler->serialise(stream);
  form->gadgetHandler->layoutAll();
  stand->redraw();
  for (u16 id = 1; id <= 8; ++id) {
    CQXFGadget* g = form->getGadget(id);
    g->tick();
    g->handleKey(QXF_VK_ENTER, 1);
    for (u32 action : {QX_PEN_DOWN, QX_PEN_UP}) g->handlePen(action, g->rect().x, g->rect().y);
  }
  stand->redraw();
  form->closing = 1;
  stand->formApp().forms().update();
  return 0;
}
