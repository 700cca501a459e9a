// The SDL backend's desktop services: the browser, the language and the local time of the machine.
#include <cstdlib>
#include <cstring>

#include "host/host_browser.h"
#include "host/host_settings.h"
#include "host/host_text.h"
#include "host/sdl/sdl_local.h"

bool SdlStartBrowser(const QXChar* address) { return HostSpawnDetached("xdg-open", HostToUtf8(address)); }

// The language setting, else the first locale variable that is set, mapped onto the handheld's language ids.
WORD SdlUserLanguage() {
  if (HostGetSettings().language != 0) return HostGetSettings().language;
  const char* lang = std::getenv("LC_ALL");
  if (!lang || !*lang) lang = std::getenv("LC_MESSAGES");
  if (!lang || !*lang) lang = std::getenv("LANG");
  if (!lang) return 0x0409;
  static const struct { const char* code; WORD id; } kLanguages[] = {
      {"zh_TW", 0x0404}, {"zh_CN", 0x0804}, {"zh", 0x0404}, {"da", 0x0406}, {"de", 0x0407},
      {"en_GB", 0x0809}, {"en", 0x0409}, {"es_MX", 0x080A}, {"es", 0x0C0A}, {"fi", 0x040B},
      {"fr", 0x040C}, {"it", 0x0410}, {"ja", 0x0411}, {"ko", 0x0412}, {"nl", 0x0413},
      {"nb", 0x0414}, {"no", 0x0414}, {"pt_BR", 0x0416}, {"pt", 0x0816}, {"ru", 0x0419},
      {"sv", 0x041D},
  };
  for (const auto& l : kLanguages) {
    if (std::strncmp(lang, l.code, std::strlen(l.code)) == 0) return l.id;
  }
  return 0x0409;
}

void SdlLocalTime(std::tm& out) {
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &out);
}
