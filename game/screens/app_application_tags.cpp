#include "game/screens/app_application_tags.h"

#include <vector>

#include "game/screens/app_form_user.h"

// Each restorable class adds its line here, in this order of tags: frmgame, frmcomp, frmtitle,
// frmuser, frmprsel, frmtsel, frmpau, objbil, objaseek, objasht, objbmnch, objbbone, objbreed,
// objcarn, objcoin, objfood, objguppy, objgupcr, objmiss, objpcr, objpseek, objptap, objpuni,
// objstar, objultra, objafrme; with its header above, e.g. {"frmtitle", CAppTitleForm::createInstance}.
std::span<const TagFactoryEntry> AppTagFactories() {
  static const std::vector<TagFactoryEntry> entries = {
      {"frmuser", CAppUserForm::createInstance},
  };
  return entries;
}
