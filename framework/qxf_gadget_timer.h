// A label that counts hundredths of a second from a start value down to 0 with the frame clock, shows
// the whole seconds in a template in place of its placeholder, and sends its form control code 10 when
// the count has reached its target and the form is active.
#pragma once

#include "framework/qxf_gadget_label.h"

class CQXFMetrics;

struct TimerCreateDesc : LabelCreateDesc {
  u32 startSeconds = 0;
  u8 counting = 0;  // carried from the record; the timer does not read it
  const QXChar* placeholder = nullptr;
  // The template is the descriptor's text.
};

class CQXFGadgetTimer : public CQXFGadgetLabel {
 public:
  CQXFGadgetTimer();
  explicit CQXFGadgetTimer(CQXFObject* owner);

  i32 serialise(CQXFStateStream& stream) override;
  i32 create(const GadgetCreateDesc& desc) override;
  void tick() override;
  void setValue(u32 value) override;
  u32 getValue() override { return 0; }
  void setText(const QXChar* text) override;
  void replaceInText(const QXChar* pattern, const QXChar* value) override;
  CQXFGadget* getSelf() override { return this; }

  void setPlaceholder(const QXChar* text);
  i32 current() const { return m_current; }
  i32 target() const { return m_target; }
  bool running() const { return m_running != 0; }

 private:
  // The template with its placeholder replaced by the whole seconds of the count; false without both.
  bool composeShown(QXString* out) const;

  CQXFMetrics* m_clock = nullptr;
  u8 m_running = 0;
  u8 m_countUp = 0;
  i32 m_current = 0;
  i32 m_target = 0;
  std::optional<QXString> m_template = QXString(u"#TIMER#");
  std::optional<QXString> m_placeholder = QXString(u"#TIMER#");
};
