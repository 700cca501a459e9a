#include "game/screens/app_layout.h"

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
