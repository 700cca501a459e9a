// The resources compiled into the executable. A subsystem that adds resources of its own adds rows to
// the list of their kind here.
#include "host/host_resources.h"

const std::vector<HostStringResource>& HostStringTable() {
  static const std::vector<HostStringResource> table = {
      // Default high-score tables: the count, then "name,score" rows; 904 to 907 are times, lower better.
      {900, u"5\nMarigold,1000\nTobias,900\nQuill,800\nRavenna,700\nDex,600\n"},
      {901, u"5\nJuniper,1000\nOrla,900\nBram,800\nSable,700\nFitz,600\n"},
      {902, u"5\nWren,1000\nCasimir,900\nIlse,800\nMoss,700\nPip,600\n"},
      {903, u"5\nTamsin,1000\nAugust,900\nNell,800\nRook,700\nHazel,600\n"},
      {904, u"5\nMarigold,330000\nTobias,336000\nQuill,342000\nRavenna,348000\nDex,354000\n"},
      {905, u"5\nJuniper,330000\nOrla,336000\nBram,342000\nSable,348000\nFitz,354000\n"},
      {906, u"5\nWren,330000\nCasimir,336000\nIlse,342000\nMoss,348000\nPip,354000\n"},
      {907, u"5\nTamsin,330000\nAugust,336000\nNell,342000\nRook,348000\nHazel,354000\n"},
      // The mode chooser's alert when no screen mode of the game data suits the screen.
      {51, u"ERROR|No screen mode|This game found no screen mode for your device's screen in its data. Please "
           u"re-install the game.|Exit"},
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
