// The resources compiled into the executable. A subsystem that adds resources of its own adds rows to
// the list of their kind here.
#include "host/host_resources.h"

const std::vector<HostStringResource>& HostStringTable() {
  static const std::vector<HostStringResource> table = {
      {1011, u"ERROR|Screen resolution|This application does not support the screen resolution of your device.|Exit"},
      {4005, u"ERROR|More memory required|This game requires more free memory than your handheld currently has "
             u"available. Please free some more memory and restart the game.|Exit"},
      {4006, u"ERROR|Application Error|This game suffered an internal error and must quit. If this problem "
             u"persists please contact the support team.|Exit"},
      {4007, u"ERROR|This game requires more free heap memory than your handheld has available. If you have any "
             u"hacks installed, or an open network connection, please disable them.|Exit"},
      {4008, u"ERROR|More memory required|This game requires more free storage memory than your handheld has "
             u"available. Please free some more memory (by deleting unwanted applications or data) and restart "
             u"the game.|Exit"},
      {4009, u"ERROR|Graphics database failed|This game failed to create or access the database it uses to store "
             u"its game graphics in. Please delete the application and re-install it.|Exit"},
      {4022, u"ERROR|Unsupported device|This game needs a Pocket PC 2002 or later.|Exit"},
      {7420, u"Glimmerdrench Maxima"},
      {7421, u"GlimmerdrenchMaxima"},
      {7423, u"SOFTWARE\\Apps\\Tolvenary Glimmerdrench Maxima"},
      {7822, u"Done"},
  };
  return table;
}

const std::vector<HostMenuBarResource>& HostMenuBarTable() {
  static const std::vector<HostMenuBarResource> table = {
      {7800, {}},          // the main window's bar; the game draws its own soft-key labels
      {7832, {{7822, 1}}},  // dialogs: "Done" sends OK
  };
  return table;
}

const std::vector<HostAcceleratorResource>& HostAcceleratorTable() {
  static const std::vector<HostAcceleratorResource> table = {
      {11, {}},  // the main window's: every key goes to the game as it is
  };
  return table;
}

const std::vector<HostResource>& HostResourceTable() {
  static const std::vector<HostResource> table = {};
  return table;
}
