#include "game/screens/app_application_tags.h"

#include <vector>

#include "game/screens/app_form_title.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_anim_base.h"

// Each restorable class adds its line here, in this order of tags: frmgame, frmcomp, frmtitle,
// frmuser, frmprsel, frmtsel, frmpau, objbil, objaseek, objasht, objbmnch, objbbone, objbreed,
// objcarn, objcoin, objfood, objguppy, objgupcr, objmiss, objpcr, objpseek, objptap, objpuni,
// objstar, objultra, objafrme; with its header above, e.g. {"frmtitle", CAppTitleForm::createInstance}.
std::span<const TagFactoryEntry> AppTagFactories() {
  static const std::vector<TagFactoryEntry> entries = {
      {"frmtitle", CAppTitleForm::createInstance},
      {"frmuser", CAppUserForm::createInstance},
      {"objafrme", CAnimFrames::createInstance},
  };
  return entries;
}
