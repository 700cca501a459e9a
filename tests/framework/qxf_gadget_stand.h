// A stand for the gadget kinds: the form stand with a set of skins, boxes, a track and a thumb, a few
// strings, and a form built from gadget records that records the control events it receives.
#pragma once

#include <vector>

#include "framework/qxf_form.h"
#include "qxf_form_stand.h"
#include "tools/lib/gadget_record_writer.h"
#include "tools/lib/resbuild_qstr.h"

namespace qxf_gadgets {

using namespace qxf_forms;

// Blob ids of the stand's set and their colours.
enum : u16 {
  kLeft = 300,      // 4 x 10
  kMiddle = 301,    // 16 x 10
  kRight = 302,     // 5 x 10
  kFlat = 303,      // a middle 0 wide
  kPressedLeft = 304,
  kFocusedLeft = 305,
  kBoxOff = 306,    // 8 x 8
  kBoxOn = 307,     // 8 x 8
  kTrack = 308,     // 100 x 6
  kThumb = 309,     // 10 x 12
  kPicture = 310,   // 20 x 10
  kEmpty = 311,     // 0 x 0
  kMissing = 399,   // no blob
};
constexpr u16 kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kWhite = 0xFFFF, kGrey = 0x8410, kYellow = 0xFFE0;

// String ids.
enum : u16 { kStrAB = 10, kStrLong = 11, kStrEmpty = 12, kStrAddress = 13, kStrTemplate = 14, kStrMarker = 15 };

class CommandForm : public ProbeForm {
 public:
  i32 onCommand(const ControlEvent& event) override {
    commands.push_back(event);
    return QX_HANDLED;
  }
  std::vector<ControlEvent> commands;
};

// The button and the check box the state and input tests share: captioned "AB" in the stand's font,
// on the stand's caps and boxes.
inline ButtonRecordDesc CaptionedButton() {
  ButtonRecordDesc button;
  button.caption = kStrAB;
  button.normal = {kLeft, kMiddle, kRight, 255};
  button.font = kFont;
  return button;
}
inline CheckboxRecordDesc CaptionedCheckbox() {
  return {kStrAB, QX_NONE, kBoxOff, kBoxOn, 255, QX_NONE, QX_NONE, 255, 0, QX_NONE, QX_NONE, kFont};
}

inline FormGadgetDesc Record(u16 id, u8 type, std::vector<u8> body, u16 x = 40, u16 y = 20, u8 alignment = 0) {
  FormGadgetDesc g;
  g.id = id;
  g.type = type;
  g.x.value = x;
  g.y.value = y;
  g.alignment = alignment;
  g.body = std::move(body);
  return g;
}

struct GadgetStand : FormStand {
  GadgetStand() {
    using qxf_stand::Solid;
    source().put(QXFourCC("qBST"), 3,
                 qxf_stand::SpriteSet(300, {Solid(4, 10, kRed), Solid(16, 10, kGreen), Solid(5, 10, kBlue),
                                            Solid(0, 10, kGreen), Solid(4, 10, kYellow), Solid(4, 10, kGrey),
                                            Solid(8, 8, kGrey), Solid(8, 8, kWhite), Solid(100, 6, kGreen),
                                            Solid(10, 12, kRed), Solid(20, 10, kBlue), Solid(0, 0, kRed)}));
    const struct {
      u16 id;
      const char* text;
    } strings[] = {{kStrAB, "AB"},           {kStrLong, "AB AB AB AB AB"}, {kStrEmpty, ""},
                   {kStrAddress, "example.org/x"}, {kStrTemplate, "A #TIMER# B"}, {kStrMarker, "#TIMER#"}};
    for (const auto& s : strings) source().put(QXFourCC("qSTR"), s.id, QXResStringResource(s.text));
  }
  i32 startAll() {
    const i32 status = start();
    if (status < 0) return status;
    return app->getResources()->loadBlobSet(3, false, false);
  }
  // Pushes a 240 x 200 form of the records; null when the form was refused.
  CommandForm* push(std::vector<FormGadgetDesc> gadgets, u16 padding = 0, u16 formId = kFormId) {
    FormDesc desc;
    desc.contentWidth = 240;
    desc.contentHeight = 200;
    desc.padding = padding;
    desc.gadgets = std::move(gadgets);
    putForm(formId, desc);
    auto* form = new CommandForm;
    if (formApp().forms().pushForm(formId, form, 0) < 0) return nullptr;
    return form;
  }
  template <typename Gadget>
  Gadget* gadget(CommandForm* form, u16 id) {
    return form ? dynamic_cast<Gadget*>(form->getGadget(id)) : nullptr;
  }
  // Draws everything again into the back buffer.
  void redraw() {
    graphics().invalidateAll();
    app->draw();
  }
};

}  // namespace qxf_gadgets
