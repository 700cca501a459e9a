#include "game/world/app_input_text.h"

#include "platform/qx_system.h"

namespace {

struct InputTexts {
  u16 stylus;
  u16 keys;
  u16 both;
};

// One row a text: the hints, the tooltips, the first alien's alert, the pets' descriptions and the
// help pages that tell how to tap. A help page names both ways on any device with a stylus.
constexpr InputTexts kTexts[] = {
    {2720, 3433, 3440}, {2721, 3260, 3441}, {2722, 3261, 3442}, {2723, 3262, 3443}, {2724, 3263, 3444},
    {2725, 3264, 3445}, {2821, 3265, 3446}, {2822, 3266, 3447}, {2823, 3267, 3448}, {2816, 3268, 3449},
    {3450, 3451, 2702}, {3452, 3453, 2807}, {2551, 3456, 3457}, {2560, 3458, 3459}, {2573, 3460, 3461},
    {2903, 3462, 2903}, {2905, 3463, 2905}, {2906, 3464, 2906},
};

}  // namespace

u16 AppInputText(u16 textId, bool keypadCursor) {
  for (const InputTexts& texts : kTexts) {
    if (textId != texts.stylus && textId != texts.keys && textId != texts.both) continue;
    if (QXDeviceFamily(QXGetDeviceType()) == QX_FAMILY_SMARTPHONE) return texts.keys;
    return keypadCursor ? texts.both : texts.stylus;
  }
  return textId;
}
