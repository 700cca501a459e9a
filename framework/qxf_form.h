// The base class of every screen: built from its "qFRM" resource, it owns its gadgets and its menus,
// draws its background, frame, title and gadgets, routes keys, pen and text to its menu, its own
// handlers and its gadgets, and saves and restores its state with the form stack.
#pragma once

#include <memory>
#include <optional>

#include "framework/qxf_events.h"
#include "framework/qxf_gadget_handler.h"

class CQXFDatabase;
class CQXFMenuHandler;
class CQXFGraphics;
class CQXFFontManager;
class CQXFResourceManager;
class CQXFStateStream;
struct GadgetCreateDesc;
struct QXFGadgetRecord;

constexpr u32 QXF_RES_FORM = QXFourCC("qFRM");

class CQXFForm : public CQXFObject {
 public:
  CQXFForm();
  ~CQXFForm() override;

  // Object slots and the form's own, in the order the game overrides them.
  i32 serialise(CQXFStateStream& stream) override;
  u32 getSaveSize() override;
  virtual u32 customStateSize();
  virtual i32 saveCustomState(u16 size, u16 position, CQXFDatabase* database, u8* record);
  virtual i32 restoreCustomState(u16 size, u16 position, CQXFDatabase* database, u8* record);
  virtual i32 loadFromResource(u16 formId, u32 parameter);
  virtual i32 update();
  virtual i32 onAppActivate(i32 flag);
  virtual i32 handleKey(u16 key, u16 data, u8 navigation);
  virtual i32 handlePen(u32 action, i16 x, i16 y);
  virtual i32 handleText(const QXChar* text);
  virtual i32 onCommand(const ControlEvent& event);
  virtual i32 onKey(const KeyEvent& event);
  virtual i32 onPen(const PenEvent& event);
  virtual i32 onEvent(const FormEvent& event);
  virtual i32 onMenu(const MenuEvent& event);
  virtual i32 onUpdate();
  virtual i32 drawBackground();
  virtual i32 drawForeground();
  // Whether drawBackground covers the whole background rectangle wherever it redraws, so that the
  // background colour filled under it would never show.
  virtual bool coversBackground() const { return false; }
  virtual i32 onBack();

  // Life cycle.
  i32 reload();
  void activate();
  void deactivate();
  bool isActive() const;
  bool canClose() const;

  // Saved state, written after the form stack's record header.
  i32 saveState(CQXFStateStream& stream, CQXFDatabase* database);
  i32 restoreState(CQXFStateStream& stream, CQXFDatabase* database);

  // Drawing and geometry.
  void invalidate();
  bool isDirty() const;
  void drawCoverPass();
  void draw();
  void layout();
  void calculateTitleSize();
  void moveBy(i16 dx, i16 dy, bool clamp);
  void centreOnScreen();
  void fitToGadgets();
  void setBackgroundColour(u16 colour);
  void setTitle(const QXChar* text);
  void setTitleFromString(u16 stringId);
  const QXChar* getTitle() const { return m_title ? m_title->c_str() : nullptr; }
  void fillRectInContent(const QXRect& rect, u32 flags, u8 alpha, u16 colour);
  void blitRectInContent(const QXRect& rect, u16 planeId, i16 srcX, i16 srcY);
  void outlineRectInContent(const QXRect& rect, i16 thickness, u8 alpha, u16 colour);
  void invalidateContentRect(const QXRect& rect);
  bool isContentRectDirty(const QXRect& rect) const;
  // One line of the form's own text at the screen position, as the font manager draws it, left out
  // whole while a soft key of a form above this one lies over any of it: the key would hide its start
  // and leave the rest showing beside the key's caption.
  void drawTextUnlessUnderSoftKey(const QXChar* text, i16 x, i16 y, i16 width, i32 align, u16 font, u8 alpha);

  // Gadgets, by id.
  i32 addGadget(const GadgetCreateDesc& desc, CQXFGadget* gadget);
  void removeGadget(u16 id);
  void setGadgetPosition(u16 id, const GadgetAttachSpec& x, const GadgetAttachSpec& y);
  void getGadgetRect(u16 id, QXRect* out) const;
  void setRadioGroup(u16 group, u16 selectedId);
  void setGadgetValue(u16 id, u32 value);
  void setGadgetText(u16 id, const QXChar* text);
  void replaceGadgetText(u16 id, const QXChar* pattern, const QXChar* value);
  u32 getGadgetValue(u16 id);
  const QXChar* getGadgetText(u16 id);
  CQXFGadget* getGadget(u16 id) const;
  u16 getGadgetLink(u16 id, u32 direction) const;
  void setGadgetVisible(u16 id, bool flag);
  bool isGadgetVisible(u16 id) const;
  u32 gadgetCount() const { return gadgetHandler ? gadgetHandler->count() : 0; }

  // Menu.
  i32 setMenuId(u16 id);
  u16 getMenuId() const { return m_menuId; }
  void clearMenu();
  void closeMenus();
  void setMenuItemFlags(u16 itemId, u16 flags);
  void toggleMenu();

  const QXRect& contentRect() const { return content; }
  // Whether the content height follows the gadgets.
  bool autoHeight() const { return m_autoHeight != 0; }
  const QXRect& formRect() const { return m_formRect; }
  const QXRect& titleRect() const { return m_titleRect; }
  const QXRect& backgroundRect() const { return m_backgroundRect; }
  CQXFGraphics* graphics() const { return m_graphics; }
  CQXFFontManager* fonts() const { return m_fonts; }
  CQXFResourceManager* resources() const { return m_resources; }

  // One builder per gadget kind, each defined with its kind: reads a gadget record and hands the new
  // gadget to the gadget handler.
  static void buildButton(QXFGadgetRecord& record);
  static void buildSliderbar(QXFGadgetRecord& record);
  static void buildLabel(QXFGadgetRecord& record);
  static void buildCheckbox(QXFGadgetRecord& record);
  static void buildTextEntry(QXFGadgetRecord& record);
  static void buildKeyboard(QXFGadgetRecord& record);
  static void buildGraphic(QXFGadgetRecord& record);
  static void buildURL(QXFGadgetRecord& record);
  static void buildList(QXFGadgetRecord& record);
  static void buildTimer(QXFGadgetRecord& record);
  static void buildScrollText(QXFGadgetRecord& record);
  static void buildTable(QXFGadgetRecord& record);
  static void buildSpinner(QXFGadgetRecord& record);

  // Fields the game reads and writes directly.
  u16 formId = 0;
  u8 closing = 0;
  u8 inactiveDepth = 1;
  u32 parameter = 0;
  u8 anyLanguage = 0;
  u8 fade = 255;
  u8 fullScreen = 0;
  std::unique_ptr<CQXFMenuHandler> menuHandler;
  std::unique_ptr<CQXFGadgetHandler> gadgetHandler;
  QXRect content{};

 protected:
  // Resource reading; kinds of gadget records are built by the table in the resource reader.
  friend struct QXFFormBuilder;
  // The common part of a gadget record's descriptor, from its 22-byte header; false when a layout index
  // lies outside the table.
  bool decodeGadgetPlacement(QXFGadgetRecord& record, GadgetCreateDesc* desc) const;

  std::optional<QXString> m_title;
  u8 m_dragOutline = 1;
  u8 m_dragging = 0;
  i16 m_dragLastX = 0;
  i16 m_dragLastY = 0;
  u16 m_frameBlobs[8] = {QX_NONE, QX_NONE, QX_NONE, QX_NONE, QX_NONE, QX_NONE, QX_NONE, QX_NONE};
  u8 m_frameAlpha = 255;
  u16 m_titleBlobs[3] = {QX_NONE, QX_NONE, QX_NONE};
  u8 m_titleBlobAlpha = 255;
  u16 m_titleFont = QX_NONE;
  u8 m_titleTextAlpha = 255;
  u16 m_backgroundColour = 0;
  u8 m_backgroundAlpha = 255;
  u16 m_focusColour = 0;
  u8 m_focusAlpha = 255;
  i16 m_gadgetPadding = 0;
  u8 m_autoHeight = 0;
  CQXFGraphics* m_graphics = nullptr;
  CQXFResourceManager* m_resources = nullptr;
  CQXFFontManager* m_fonts = nullptr;
  u16 m_menuId = QX_NONE;
  QXRect m_formRect{};
  QXRect m_titleRect{};
  QXRect m_backgroundRect{};

 private:
  void relayoutGadgets();
  void drawFrame(u8 f);
  void drawTitleStrip(u8 f);
  void createMenuHandler();
  // A menu whose load failed is not rebuilt every frame: the id it failed for is kept.
  u16 m_failedMenuId = QX_NONE;
};
