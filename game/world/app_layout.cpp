#include "game/world/app_layout.h"

#include "framework/qxf_application.h"
#include "framework/qxf_utils.h"

namespace {

struct LayoutEntry {
  u16 index;
  i16 square;
  i16 wide;
};

// The entries the game's own code reads by name, generated from game/data/layout_fixed.txt.
constexpr LayoutEntry kFixedEntries[] = {
#include "app_layout_fixed.inc"
};

// The entries only the form, widget and menu resources use, generated from their descriptions; the
// list ends with an entry past the table.
constexpr LayoutEntry kFreeEntries[] = {
#include "app_layout_free.inc"
    {APP_LAYOUT_ENTRIES, 0, 0},
};

constexpr AppLayout BuildLayout(bool wide) {
  AppLayout table{};
  for (const LayoutEntry& entry : kFixedEntries) table[entry.index] = wide ? entry.wide : entry.square;
  for (const LayoutEntry& entry : kFreeEntries) {
    if (entry.index < APP_LAYOUT_ENTRIES) table[entry.index] = wide ? entry.wide : entry.square;
  }
  return table;
}

constexpr bool FreeEntriesAreFree() {
  for (const LayoutEntry& entry : kFreeEntries) {
    for (const LayoutEntry& fixed : kFixedEntries) {
      if (entry.index == fixed.index) return false;
    }
  }
  return true;
}
static_assert(FreeEntriesAreFree(), "a resource layout entry takes the place of one the code reads");

}  // namespace

constinit const AppLayout kAppLayoutSquare = BuildLayout(false);
constinit const AppLayout kAppLayoutWide = BuildLayout(true);

std::span<const i16> AppSelectLayout(CQXFApplication& application, u16 screenType) {
  application.setScalers(QXFScaleUp<128>, QXFScaleDown<128>, QXFScaleUp<128>, QXFScaleDown<128>);
  switch (screenType) {
    case APP_SCREEN_SQUARE:
      application.setScalers(QXFScaleUp<86>, QXFScaleDown<86>, QXFScaleUp<86>, QXFScaleDown<86>);
      return kAppLayoutSquare;
    case APP_SCREEN_WIDE:
      application.setScalers(QXFScaleUp<64>, QXFScaleDown<64>, QXFScaleUp<86>, QXFScaleDown<86>);
      return kAppLayoutWide;
    default:
      return {};
  }
}
