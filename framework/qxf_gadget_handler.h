// The ordered list of a form's gadgets: adding and removing, the keyboard focus and its moves along
// the neighbour links, routing of pen, keys and text, per-frame steps, layout, drawing and the saved
// state matched by count and class tag.
#pragma once

#include <memory>
#include <vector>

#include "framework/qxf_gadget.h"

class CQXFGadgetHandler : public CQXFObject {
 public:
  explicit CQXFGadgetHandler(CQXFObject* owner);
  ~CQXFGadgetHandler() override;

  i32 serialise(CQXFStateStream& stream) override;

  // Takes ownership of the gadget whatever the answer; a failed create deletes it.
  i32 addGadget(const GadgetCreateDesc& desc, CQXFGadget* gadget);
  void removeGadget(u16 id);
  void removeAll();

  i32 routePen(u32 action, i16 x, i16 y);
  i32 handleKey(u16 key, u8 navigation);
  i32 routeText(const QXChar* text);

  void updateAll();
  void drawAll(u8 fade);
  void invalidateAll();
  bool anyNeedsRedraw() const;
  void layoutAll();
  void layoutGadget(u16 id);
  void extent(QXRect* rect) const;

  void setFocus(u16 id);
  u16 focusedId() const;
  void setValue(u16 id, u32 value);
  u32 getValue(u16 id);
  void setText(u16 id, const QXChar* text);
  const QXChar* getText(u16 id);
  void replaceText(u16 id, const QXChar* pattern, const QXChar* value);
  void setFont(u16 id, u16 font);
  void setVisible(u16 id, bool flag);
  bool isVisible(u16 id) const;
  void setPlacement(u16 id, const GadgetAttachSpec& x, const GadgetAttachSpec& y);
  void getRect(u16 id, QXRect* out) const;
  CQXFGadget* getGadget(u16 id) const;
  u16 getLink(u16 id, u32 direction) const;
  void setGroupValue(u16 group, u16 selectedId);

  CQXFGadget* gadgetAt(u16 index) const { return index < m_gadgets.size() ? m_gadgets[index].get() : nullptr; }
  u16 indexOf(u16 id) const;
  CQXFGadget* findNode(u16 id) const;
  u16 count() const { return static_cast<u16>(m_gadgets.size()); }
  CQXFGadget* focused() const { return m_focused; }
  CQXFGadget* keyboard() const { return m_keyboard; }

 private:
  // Follows the neighbour links from a gadget to the first visible one that can take the focus.
  // `last` receives the last gadget the walk reached (or stays as given when it reached none).
  CQXFGadget* walk(CQXFGadget* from, u32 direction, CQXFGadget** last) const;
  void unlinkReferences(u16 removedId, const u16 neighbours[QXF_LINKS], const GadgetAttachSpec& x,
                        const GadgetAttachSpec& y);

  CQXFGadget* m_keyboard = nullptr;
  std::vector<std::unique_ptr<CQXFGadget>> m_gadgets;
  CQXFGadget* m_focused = nullptr;
};
