// The game's application object and what the platform asks of the game before it starts: the
// application info record, the application factory and the hook answers.
#pragma once

#include "framework/qxf_application.h"
#include "framework/qxf_entry.h"

struct QXAppInfo;

// String ids of the executable's string table that the application info record names.
constexpr i16 APP_STRING_TITLE = 7420;
constexpr i16 APP_STRING_CLASS_NAME = 7421;
constexpr i16 APP_STRING_KEY_TEXT_B = 7422;
constexpr i16 APP_STRING_KEY_TEXT_A = 7423;

// Screen type codes of the game's two screens.
constexpr u16 APP_SCREEN_SQUARE = 67;
constexpr u16 APP_SCREEN_WIDE = 69;

class CAppApplication : public CQXFApplication {
 public:
  CAppApplication();

  i32 getScreenModes(const QXFScreenMode** table) override;
  // Installs the screen type's scalers and answers its table; a type without one gets the square table.
  std::span<const i16> selectLayout(u16 screenType) override;
};

i32 AppFillAppInfo(QXAppInfo& info);
// A new application object without a parent, or null without memory.
CQXFApplication* AppCreateApplication();
// The game's filler, factory and hook answers, as the program installs them.
QXAppHooks AppHooks();
