// A stand for form tests: the drawing stand's application with an identity layout table (index i is
// i pixels), a font manager over a two-glyph font, and small test gadgets and forms.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/qx_status.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_resource.h"
#include "framework/qxf_ui.h"
#include "platform/qx_shell.h"
#include "qxf_graphics_stand.h"
#include "tools/lib/form_writer.h"

namespace qxf_forms {

constexpr u16 kFont = 100;  // glyphs "A" and "B", 6 x 8 pixels
constexpr u16 kFormId = 500;

inline const std::array<i16, 400> kIdentityLayout = [] {
  std::array<i16, 400> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<i16>(i);
  return table;
}();

class FormApp : public qxf_stand::StandApp {
 public:
  FormApp(u16 width, u16 height) : StandApp(width, height) {}
  ~FormApp() override {
    shutdown();
    delete m_fonts;
  }
  std::span<const i16> selectLayout(u16) override { return kIdentityLayout; }
  i32 initWithFonts() {
    const i32 status = init();
    if (status < 0) return status;
    m_fonts = new CQXFFontManager(this);
    return m_fonts->init(u"AB");
  }
  void setBackClosesForm(bool flag) { m_backClosesForm = flag ? 1 : 0; }
  void reportError(const char* file, i32 line, i32 status) override {
    ++errors;
    StandApp::reportError(file, line, status);
  }
  int errors = 0;
  CQXFFormHandler& forms() { return *getInput()->formHandler(); }
};

// A gadget that records what reaches it and takes the focus.
class ProbeGadget : public CQXFGadget {
 public:
  explicit ProbeGadget(QXRect rect, bool focusable = true) : m_start(rect) {
    setName("tstProbe");
    m_focusable = focusable ? 1 : 0;
  }
  i32 create(const GadgetCreateDesc& desc) override {
    const i32 status = CQXFGadget::create(desc);
    if (status < 0) return status;
    applyCommon(desc);
    return 0;
  }
  void layout() override {
    CQXFGadget::layout();
    m_rect = QXRect{m_x.attached ? m_x.position : m_start.x, m_y.attached ? m_y.position : m_start.y, m_start.width,
                    m_start.height};
  }
  i32 handleKey(u16 key, u8) override {
    keys.push_back(key);
    return takeKeys ? QX_HANDLED : QX_NOT_HANDLED;
  }
  i32 handlePen(u32 action, i16 x, i16 y) override {
    pens.push_back({action, x, y});
    return takePen ? QX_HANDLED : QX_NOT_HANDLED;
  }
  bool canFocus() override { return m_focusable != 0; }
  CQXFGadget* getSelf() override { return this; }

  std::vector<u16> keys;
  std::vector<PenEvent> pens;
  bool takeKeys = false;
  bool takePen = false;

 private:
  QXRect m_start;
};

inline GadgetCreateDesc Desc(u16 id, std::array<u16, 4> links = {QX_NONE, QX_NONE, QX_NONE, QX_NONE}) {
  GadgetCreateDesc desc;
  desc.id = id;
  for (int i = 0; i < 4; ++i) desc.neighbours[i] = links[static_cast<size_t>(i)];
  return desc;
}

// A form that records its events and answers keys and pens as told.
class ProbeForm : public CQXFForm {
 public:
  ProbeForm() { setName("tstProbeF"); }
  i32 onEvent(const FormEvent& event) override {
    events.push_back(event.type);
    return QX_NOT_HANDLED;
  }
  i32 onPen(const PenEvent& event) override {
    pens.push_back(event);
    return QX_NOT_HANDLED;
  }
  i32 onKey(const KeyEvent& event) override {
    keys.push_back(event.key);
    return QX_NOT_HANDLED;
  }
  i32 onBack() override {
    ++backs;
    return CQXFForm::onBack();
  }

  std::vector<u32> events;
  std::vector<PenEvent> pens;
  std::vector<u16> keys;
  int backs = 0;
};

// The drawing stand with a form application started, a font and the resources a test adds.
class FormStand : public qxf_stand::Stand {
 public:
  explicit FormStand(u16 width = 240, u16 height = 240) : Stand(width, height) {
    // The key names the save folder, so that saved forms go where the host settings say.
    constexpr std::u16string_view kKey = u"Software\\Tests\\Forms";
    kKey.copy(QXGetShellState().keyTextA, kKey.size());
    app = std::make_unique<FormApp>(width, height);
    source().put(QXFourCC("qBST"), 1,
                 qxf_stand::SpriteSet(static_cast<i16>(kFont),
                                      {qxf_stand::Solid(6, 8, 0xFFFF), qxf_stand::Solid(6, 8, 0xFFFF)}));
  }
  FormApp& formApp() { return static_cast<FormApp&>(*app); }
  i32 start() {
    const i32 status = formApp().initWithFonts();
    if (status < 0) return status;
    return app->getResources()->loadBlobSet(1, false, false);
  }
  void putForm(u16 id, const FormDesc& desc) { source().put(QXFourCC("qFRM"), id, WriteFormResource(desc)); }
  // Pushes a probe form of a plain content size under kFormId.
  ProbeForm* pushProbe(u16 width, u16 height) {
    FormDesc desc;
    desc.contentWidth = width;
    desc.contentHeight = height;
    putForm(kFormId, desc);
    auto* form = new ProbeForm;
    return formApp().forms().pushForm(kFormId, form, 0) == QX_OK ? form : nullptr;
  }
  // Draws a frame that redraws only the rectangle's cells and counts the pixels of the back buffer that
  // differ from a whole redraw after it: what is blended into a clean cell again makes them differ.
  size_t pixelsUnlikeAWholeRedrawAfterRedrawing(const QXRect& rect) {
    graphics().invalidateRectR(rect);
    app->draw();
    const QXPlane* plane = QXGetDrawPlane();
    if (plane == nullptr) return SIZE_MAX;
    const size_t size = static_cast<size_t>(plane->pitch) * plane->height;
    const std::vector<u16> part(QXGetPlaneBits(plane, 0), QXGetPlaneBits(plane, 0) + size);
    app->redrawAll();
    const u16* whole = QXGetPlaneBits(QXGetDrawPlane(), 0);
    size_t differ = 0;
    for (size_t i = 0; i < size; ++i) differ += part[i] != whole[i];
    return differ;
  }
};

}  // namespace qxf_forms
