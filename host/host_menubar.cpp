#include "host/host_menubar.h"

#include <vector>

#include "host/host_input.h"
#include "host/host_resources.h"

namespace {

const QXChar kClass[] = u"menu_worker";

struct Override {
  HWND bar;
  WORD key;
};
// Kept per bar window; a bar's entries end with it.
std::vector<Override> g_overrides;

LRESULT barProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == SHCMBM_OVERRIDEKEY) {
    const WORD key = LOWORD(wParam);
    const bool notify = (LOWORD(static_cast<std::uintptr_t>(lParam)) & SHMBOF_NOTIFY) &&
                        (HIWORD(static_cast<std::uintptr_t>(lParam)) & SHMBOF_NOTIFY);
    std::erase_if(g_overrides, [&](const Override& o) { return o.bar == bar && o.key == key; });
    if (notify) g_overrides.push_back({bar, key});
    return TRUE;
  }
  if (message == WM_DESTROY) std::erase_if(g_overrides, [bar](const Override& o) { return o.bar == bar; });
  return DefWindowProc(bar, message, wParam, lParam);
}

}  // namespace

BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
  if (!info || !IsWindow(info->hwndParent) || !HostFindMenuBar(static_cast<u16>(info->nToolBarId))) return FALSE;
  WNDCLASS wc{};
  wc.lpfnWndProc = barProc;
  wc.lpszClassName = kClass;
  RegisterClass(&wc);  // already registered by an earlier bar: fine
  const int w = GetSystemMetrics(SM_CXSCREEN);
  const int h = GetSystemMetrics(SM_CYSCREEN);
  info->hwndMB = CreateWindowEx(0, kClass, u"", WS_VISIBLE, 0, h - HOST_MENU_BAR_HEIGHT, w, HOST_MENU_BAR_HEIGHT,
                                info->hwndParent, nullptr, info->hInstRes, nullptr);
  if (!info->hwndMB) return FALSE;
  // The keyboard's F1 and F2 stand for the device's two hardware soft keys, which belong to the menu
  // bar on every device: their presses reach the owner as the bar's hot keys.
  for (WORD key : {WORD{VK_F1}, WORD{VK_F2}}) g_overrides.push_back({info->hwndMB, key});
  return TRUE;
}

bool HostMenuBarTakesKey(HWND owner, WORD key) {
  for (const Override& o : g_overrides) {
    if (o.key == key && IsWindow(o.bar) && GetParent(o.bar) == owner) return true;
  }
  return false;
}

void HostResetMenuBars() { g_overrides.clear(); }
