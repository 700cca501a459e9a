#include "game/screens/app_application.h"

#include <iterator>
#include <new>

#include "game/screens/app_application_layout.h"
#include "platform/qx_fullscreen.h"
#include "platform/qx_plane.h"
#include "platform/qx_shell.h"

namespace {

constexpr QXFScreenMode kRotatableModes[] = {
    {APP_SCREEN_WIDE, 16, 320, 240, QX_MODE_ANY_DEVICE},
};
constexpr QXFScreenMode kFixedModes[] = {
    {APP_SCREEN_SQUARE, 16, 240, 240, QX_MODE_ANY_DEVICE},
    {APP_SCREEN_WIDE, 16, 320, 240, QX_MODE_ANY_DEVICE},
};

struct Scalers {
  u16 screenType;
  QXFScaleUpFn upX;
  QXFScaleDownFn downX;
  QXFScaleUpFn upY;
  QXFScaleDownFn downY;
};

template <int X, int Y>
constexpr Scalers MakeScalers(u16 screenType) {
  return {screenType, QXFScaleUp<X>, QXFScaleDown<X>, QXFScaleUp<Y>, QXFScaleDown<Y>};
}

constexpr Scalers kScalers[] = {
    MakeScalers<117, 94>(65), MakeScalers<86, 86>(67), MakeScalers<86, 64>(68),
    MakeScalers<64, 86>(69),  MakeScalers<64, 64>(70), MakeScalers<64, 43>(71),
    MakeScalers<43, 64>(72),  MakeScalers<43, 32>(74), MakeScalers<32, 43>(75),
};
constexpr Scalers kDefaultScalers = MakeScalers<128, 128>(0);

}  // namespace

CAppApplication::CAppApplication() : CQXFApplication(nullptr) {}

i32 CAppApplication::getScreenModes(const QXFScreenMode** table) {
  if (QXCanRotateScreen()) {
    *table = kRotatableModes;
    return static_cast<i32>(std::size(kRotatableModes));
  }
  *table = kFixedModes;
  return static_cast<i32>(std::size(kFixedModes));
}

std::span<const i16> CAppApplication::selectLayout(u16 screenType) {
  const Scalers* chosen = &kDefaultScalers;
  for (const Scalers& entry : kScalers) {
    if (entry.screenType == screenType) chosen = &entry;
  }
  setScalers(chosen->upX, chosen->downX, chosen->upY, chosen->downY);
  if (screenType == APP_SCREEN_WIDE) return kAppLayoutWide;
  return kAppLayoutSquare;
}

i32 AppFillAppInfo(QXAppInfo& info) {
  info.title = APP_STRING_TITLE;
  info.className = APP_STRING_CLASS_NAME;
  info.keyTextA = APP_STRING_KEY_TEXT_A;
  info.keyTextB = APP_STRING_KEY_TEXT_B;
  info.icon = 10;
  info.accelerators = 11;
  info.menuBar = 7800;
  info.creator = QXFourCC("QxGD");
  info.blobMapSize = 4000;
  info.blobSetSlots = 150;
  info.planeTableSize = 20;
  info.borderColourIndex = QXFindNearestColour(0, 0, 0);
  info.scoreDivisor = 1;
  info.highScoreTableVersion = 1;
  return 0;
}

CQXFApplication* AppCreateApplication() { return new (std::nothrow) CAppApplication(); }

QXAppHooks AppHooks() {
  QXAppHooks hooks;
  hooks.fillAppInfo = AppFillAppInfo;
  hooks.createApplication = AppCreateApplication;
  return hooks;
}
