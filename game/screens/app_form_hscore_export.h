// The submission code of one high-score table's top entry (the open parameter, 0 to 7), with the
// entry's score, for the player to type into a web high-score table.
#pragma once

#include "framework/qxf_form.h"
#include "app_form_names.h"

class CAppHScoreExportForm : public CQXFForm {
 public:
  i32 loadFromResource(u16 formId, u32 table) override;
  i32 onCommand(const ControlEvent& event) override;
  // Back closes the form.
  i32 onBack() override;
};
