// The whole program run headless with a real screen: start-up finds an asset database holding the
// graphics modes, a font, a form with a button and a soft-key menu; the application pushes the form,
// and scripted taps reach the button and the soft key through the window messages, the application,
// the form stack, the form and its menu, while the presented picture shows the form and the button.
#include <gtest/gtest.h>

#include "framework/qxf_font_manager.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_resource.h"
#include "framework/qxf_ui.h"
#include "host/headless/headless_hooks.h"
#include "host/host_screen.h"
#include "base/qx_bytes.h"
#include "platform/qx_shell_fixture.h"
#include "qxf_graphics_stand.h"
#include "tools/lib/form_writer.h"
#include "tools/lib/gadget_record_writer.h"
#include "tools/lib/menu_writer.h"
#include "tools/lib/resbuild.h"
#include "tools/lib/resbuild_qstr.h"

namespace {

constexpr u16 kForm = 500;
constexpr u16 kMenu = 700;
constexpr u16 kFont = 100;        // glyphs "A" and "B", 6 x 8
constexpr u16 kButtonBlob = 200;  // 30 x 20, one piece
constexpr u16 kKeyBlob = 201;     // 40 x 16
constexpr u16 kButtonColour = 0xF800;
constexpr u16 kCommand = 42;

struct ScreenRecord {
  std::vector<u32> controls;
  std::vector<u16> commands;
};

ScreenRecord& Seen() {
  static ScreenRecord record;
  return record;
}

class ScreenForm : public CQXFForm {
 public:
  i32 onCommand(const ControlEvent& event) override {
    Seen().controls.push_back(event.code);
    return QX_HANDLED;
  }
  i32 onMenu(const MenuEvent& event) override {
    if (event.code == QXF_MENU_CHOSEN) Seen().commands.push_back(event.itemId);
    return QX_HANDLED;
  }
};

const std::array<i16, 400> kLayout = [] {
  std::array<i16, 400> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<i16>(i);
  return table;
}();

class ScreenApp : public CQXFApplication {
 public:
  i32 getScreenModes(const QXFScreenMode** table) override {
    static const QXFScreenMode mode{69, 16, 320, 240, 0};
    *table = &mode;
    return 1;
  }
  std::span<const i16> selectLayout(u16) override { return kLayout; }
  i32 init() override {
    i32 status = CQXFApplication::init();
    if (status < 0) return status;
    m_fonts = new CQXFFontManager(this);
    if ((status = m_fonts->init(u"AB")) < 0) return status;
    for (u16 set : {u16{1}, u16{2}}) {
      if ((status = getResources()->loadBlobSet(set, false, false)) < 0) return status;
    }
    return getInput()->formHandler()->pushForm(kForm, new ScreenForm, 0);
  }
  i32 shutdown() override {
    const i32 status = CQXFApplication::shutdown();
    delete m_fonts;
    m_fonts = nullptr;
    return status;
  }
};

QXResDatabaseBuilder Assets() {
  QXResDatabaseBuilder db("ScreenRun");
  QXByteWriter modes;
  for (u16 id : {u16{69}, u16{67}}) {
    modes.u16be(id);
    modes.zeros(8);
  }
  db.add(QXFourCC("qGML"), 0, modes.bytes());
  db.add(QXFourCC("qBST"), 1,
         qxf_stand::SpriteSet(kFont, {qxf_stand::Solid(6, 8, 0xFFFF), qxf_stand::Solid(6, 8, 0xFFFF)}));
  db.add(QXFourCC("qBST"), 2,
         qxf_stand::SpriteSet(kButtonBlob, {qxf_stand::Solid(30, 20, kButtonColour), qxf_stand::Solid(40, 16, 0x07E0)}));
  db.add(QXFourCC("qSTR"), 1, QXResStringResource("AB"));
  FormDesc form;
  form.contentWidth = 200;
  form.contentHeight = 100;
  form.background[0] = 0;
  form.background[1] = 0;
  form.background[2] = 255;
  form.menuId = kMenu;
  ButtonRecordDesc button;
  button.caption = 1;
  button.normal.left = kButtonBlob;
  button.pressed.left = kButtonBlob;
  button.focused.left = kButtonBlob;
  button.font = kFont;
  FormGadgetDesc gadget;
  gadget.id = 1;
  gadget.type = 1;
  gadget.x.value = 10;
  gadget.y.value = 10;
  gadget.body = WriteButtonBody(button);
  form.gadgets.push_back(gadget);
  db.add(QXFourCC("qFRM"), kForm, WriteFormResource(form));
  db.add(QXFourCC("qMNU"), kMenu,
         WriteSoftKeyMenu(0x02, kFont, SoftKeyDesc{1, kCommand, 0, QX_NONE, 255, kKeyBlob, 255}, SoftKeyDesc{}));
  return db;
}

class ScreenRun : public ShellRun {
 protected:
  void SetUp() override {
    ShellRun::SetUp();
    Seen() = ScreenRecord{};
    ASSERT_TRUE(Assets().write((folder_ / "data" / "ScreenRun.pdb").string()));
    QXAppHooks hooks = Hooks();
    hooks.createApplication = []() -> CQXFApplication* { return new ScreenApp; };
    // Room in the blob map for the ids the screen's sets use, as the game makes.
    hooks.fillAppInfo = [](QXAppInfo& info) {
      const i32 status = Hooks().fillAppInfo(info);
      info.blobMapSize = 4000;
      return status;
    };
    QXInstallAppHooks(hooks);
  }
};

TEST_F(ScreenRun, TapsReachTheFormsButtonAndSoftKey) {
  // The 200 x 100 content is centred on 320 x 240: it starts at (60, 70); the button at (70, 80).
  HostHeadlessInput(500, HostEvent{HostEventKind::PenDown, 75, 85});
  HostHeadlessInput(520, HostEvent{HostEventKind::PenUp, 75, 85});
  // The left soft key's picture stands at the screen's bottom-left corner.
  HostHeadlessInput(600, HostEvent{HostEventKind::PenDown, 5, 230});
  HostHeadlessInput(620, HostEvent{HostEventKind::PenUp, 5, 230});
  u16 buttonPixel = 0, contentPixel = 0;
  HostHeadlessAt(900, [&] {
    const HostScreen& screen = HostGetScreen();
    buttonPixel = screen.pixels[static_cast<size_t>(82 * screen.width + 72)];
    contentPixel = screen.pixels[static_cast<size_t>(160 * screen.width + 200)];
  });
  HostHeadlessSetTimeLimit(1000);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Seen().controls, std::vector<u32>{QXF_CONTROL_BUTTON});
  EXPECT_EQ(Seen().commands, std::vector<u16>{kCommand});
  EXPECT_EQ(buttonPixel, kButtonColour);
  EXPECT_EQ(contentPixel, CQXFGraphics::makeColour(0, 0, 255)) << "the form's background";
  EXPECT_GT(HostHeadlessPresentCount(), 0u);
}

}  // namespace
