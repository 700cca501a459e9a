// The built asset pack against the game's code: blobs, strings, screens and layout entries that the
// code names must be in the pack where the code expects them. Each screen or object that names its
// own ids appends them to the lists at the top.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/qx_bytes.h"
#include "game/world/app_layout.h"
#include "game/data/fonts/app_font_glyphs.h"
#include "host/host_settings.h"
#include "platform/qx_resource.h"
#include "platform/qx_shell.h"

namespace {

// Sets loaded at start-up, in the order the game's init loads them.
const std::vector<u16> kPreloadedSets = [] {
  std::vector<u16> sets = {79, 94, 95, 96, 97, 98, 100, 101, 102, 103, 104, 110, 111, 112, 113, 115, 116, 117, 118,
                           125, 127, 126, 128, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
  for (u16 s = 22; s <= 48; ++s) sets.push_back(s);
  for (u16 s = 50; s <= 60; ++s) sets.push_back(s);
  for (u16 s : {70, 73, 76, 77, 78, 80, 81, 82, 83, 90, 1, 2, 3, 4, 0, 91, 92, 93, 129, 71}) sets.push_back(s);
  return sets;
}();

// Sets a screen loads for itself while it is open, beside the preloaded ones.
const std::vector<u16> kScreenSets = {138, 84, 74, 130, 132, 134, 136, 87, 88, 89};

// Forms whose gadgets draw blobs of screen sets they load themselves (and lay out again once loaded).
const std::map<u16, std::vector<u16>> kFormSets = {{1300, {87, 88, 89}}};

// Blobs the code draws by id: first, last, and the screen set they are drawn from (QX_NONE: a
// preloaded set).
struct NamedBlobs {
  u16 first, last, set;
};
const std::vector<NamedBlobs> kCodeBlobs = {
    {300, 309, QX_NONE},  // the shop's key labels, font 274's digits
    {1926, 1927, QX_NONE},  // the title's awards
    {2328, 2329, QX_NONE},  // the sandbox panels' item frames
    {2154, 2154, QX_NONE},  // the minimise area's size
    // the guppy by stage: swim and turn, eat, hungry swim and turn, dead (animation rows 1 to 27)
    {2600, 2608, QX_NONE}, {2610, 2618, QX_NONE}, {2620, 2628, QX_NONE}, {2630, 2638, QX_NONE}, {2640, 2648, QX_NONE},
    {2650, 2653, QX_NONE}, {2660, 2663, QX_NONE}, {2670, 2673, QX_NONE}, {2680, 2683, QX_NONE}, {2690, 2693, QX_NONE},
    {2700, 2708, QX_NONE}, {2710, 2718, QX_NONE}, {2720, 2728, QX_NONE}, {2730, 2738, QX_NONE},
    {2750, 2755, QX_NONE}, {2760, 2765, QX_NONE}, {2770, 2775, QX_NONE}, {2780, 2785, QX_NONE},
    // the other fish: carnivore (rows 28-33), starcatcher (34-36), beetlemuncher (37-42), breeder by
    // stage (43-60), guppycruncher (61-65), ultravore (66-71), their shop icons (93-98) and the chomp
    {2800, 2808, QX_NONE}, {2810, 2811, QX_NONE}, {2910, 2918, QX_NONE}, {2920, 2924, QX_NONE}, {625, 639, QX_NONE},
    {790, 804, QX_NONE}, {810, 824, QX_NONE}, {830, 858, QX_NONE}, {870, 898, QX_NONE}, {910, 938, QX_NONE},
    {760, 783, QX_NONE}, {650, 655, QX_NONE}, {710, 714, QX_NONE}, {720, 724, QX_NONE}, {730, 735, QX_NONE},
    {740, 745, QX_NONE}, {750, 754, QX_NONE}, {2217, 2234, QX_NONE}, {2530, 2530, QX_NONE},
    {3080, 3083, 138},  // the load screen's frame pieces and bar
    {2050, 2074, QX_NONE},  // food pellets, the life orb
    {2205, 2216, QX_NONE},  // shop button frames, pop, food and potion icons, the guppy's icon
    {2235, 2248, QX_NONE},  // weapon, egg-piece and random-pet icons
    {2265, 2265, QX_NONE},  // the sea urchin
    {2267, 2267, QX_NONE},  // the hint mark and tooltip pointer
    {2269, 2269, QX_NONE},  // the crosshair
    {2275, 2308, QX_NONE},  // coins
    {2500, 2511, QX_NONE},  // bubbles and effect particles
    // the pets by animation row (101-174, 218-223), Zadezi's change and bar, the arm, the boost sparkle and rest sign
    {950, 959, QX_NONE}, {970, 979, QX_NONE}, {985, 994, QX_NONE}, {1000, 1009, QX_NONE}, {1015, 1034, QX_NONE},
    {1045, 1052, QX_NONE}, {1055, 1062, QX_NONE}, {1065, 1069, QX_NONE}, {1075, 1085, QX_NONE}, {1090, 1107, QX_NONE},
    {1110, 1117, QX_NONE}, {1120, 1133, QX_NONE}, {1140, 1147, QX_NONE}, {1150, 1158, QX_NONE}, {1175, 1185, QX_NONE},
    {1200, 1217, QX_NONE}, {1225, 1232, QX_NONE}, {1235, 1240, QX_NONE}, {1242, 1243, QX_NONE}, {1250, 1259, QX_NONE},
    {1275, 1284, QX_NONE}, {1300, 1309, QX_NONE}, {1325, 1344, QX_NONE}, {1350, 1375, QX_NONE}, {1400, 1414, QX_NONE},
    {1425, 1433, QX_NONE}, {1450, 1461, QX_NONE}, {1475, 1487, QX_NONE}, {1500, 1506, QX_NONE}, {2266, 2266, QX_NONE},
    {2268, 2268, QX_NONE},
    {2330, 2337, QX_NONE},  // the pet choice's info panel frame
    // the bonus round: treasures by tier, the counter chest, the count-in digits
    {2350, 2358, 84}, {2360, 2368, 84}, {2370, 2378, 84}, {2380, 2388, 84}, {2390, 2390, 84}, {1925, 1925, 84},
    {1928, 1930, 84},
};

// String ids the code loads by number.
const std::vector<u16> kCodeStrings = {
    2010, 2226, 2236, 2237, 2238, 2239, 2240, 2241, 2242, 2243, 2244, 2245, 2246, 2247, 2249, 2250,
    2251, 2252, 2260, 2261, 2306, 2307,  // players and the title
    2611, 2620, 2621, 2622, 2623, 2624, 2625, 3270, 3305,              // locked modes and tanks, the sandbox name
    // the pets' trade lines, names and descriptions (2500, 2525 and 2550 + k), the fourth pet slot's texts
    2501, 2502, 2503, 2504, 2505, 2506, 2507, 2508, 2509, 2510, 2511, 2512, 2513, 2514, 2515, 2516, 2517, 2518,
    2519, 2520, 2521, 2522, 2523, 2524, 2526, 2527, 2528, 2529, 2530, 2531, 2532, 2533, 2534, 2535, 2536, 2537,
    2538, 2539, 2540, 2541, 2542, 2543, 2544, 2545, 2546, 2547, 2548, 2549, 2551, 2552, 2553, 2554, 2555, 2556,
    2557, 2558, 2559, 2560, 2561, 2562, 2563, 2564, 2565, 2566, 2567, 2568, 2569, 2570, 2571, 2572, 2573, 2574,
    2935, 2936, 2937,
    // the hints, tutorial texts and alerts of the tank, and the in-game captions
    2700, 2701, 2702, 2703, 2704, 2705, 2706, 2707, 2708, 2709, 2710, 2716, 2717, 2718, 2719, 2720,
    2721, 2722, 2723, 2724, 2725, 2726, 2727, 2728, 2729, 2730, 2731, 2732, 2733, 2734, 2735, 2736,
    2737, 2738, 2739, 2740, 2741, 2742, 2800, 2801, 2802, 2803, 2804, 2805, 2806, 2807, 2808, 2809,
    2812, 2813, 2814, 2815, 2816, 2817, 2818, 2819, 2820, 2821, 2822, 2823, 2826, 2891, 2892, 3260,
    3261, 3262, 3263, 3264, 3265, 3266, 3267, 3268, 3290, 3291, 3433,
    // the level flow: prizes, the count-in, the tally, the pet choice and the closing texts
    2263, 2525, 2550, 2634, 2635, 2875, 2876, 2930, 2931, 2934, 2938, 2939,
    3240, 3241, 3242, 3243, 3244, 3245, 3246, 3247, 3248,
    // the key names, the press-a-key titles, the records, the help pages and the stories
    10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 2131, 2132, 2133, 2134, 2135,
    2191, 2197, 2880, 2881, 2890, 2893, 2894, 2895, 2896, 3434, 3100, 3101, 3102, 3103, 3104, 3105, 3106, 3107,
    2903, 2904, 2905, 2906, 2907, 2908, 2909, 2910, 2911, 2912, 2913, 2914, 2915, 2916, 2917, 2918, 3200,
    3201, 3202, 3203, 3204, 3205, 3206, 3207, 3208, 3209, 3210, 3211, 3212, 3213, 3214, 3215, 3216, 3217,
    3218, 3219, 3220, 3221, 3222, 3223, 3224, 3225, 3226, 3227, 3228, 3229, 3230, 3231, 3232,
};

// Sound ids the game plays (4000 + n), each a "WAVE" or "qPCM" resource.
const std::vector<u16> kCodeSounds = {4000, 4001, 4002, 4003, 4004, 4005, 4006, 4007, 4009, 4010,
                                      4011, 4012, 4013, 4014, 4015, 4016, 4017, 4018, 4019, 4020,
                                      4021, 4022, 4024, 4025, 4026, 4027, 4028, 4029};

// Form and gadget ids the screens look up, with the gadget type they expect (1 button, 2 slider,
// 3 label, 4 check box, 5 text entry, 6 keyboard, 7 graphic, 8 link, 9 list, 10 timer, 11 scroll
// text, 12 table, 13 spinner).
struct LookedUpGadget {
  u16 form, gadget;
  u8 type;
};
const std::vector<LookedUpGadget> kCodeGadgets = [] {
  std::vector<LookedUpGadget> gadgets = {
    {1140, 1, 3},  // the records-reset message's text
    // the title and the player dialogs
    {1000, 1001, 1}, {1000, 1002, 1}, {1000, 1003, 1}, {1000, 1005, 1}, {1000, 1006, 1},
    {1191, 20, 3}, {1191, 1211, 9}, {1191, 1200, 1}, {1191, 1201, 1}, {1191, 1202, 1}, {1191, 1207, 1},
    {1195, 1210, 5}, {1195, 1206, 1}, {1195, 2, 1}, {1192, 20, 3}, {1192, 1209, 5}, {1192, 1204, 1},
    {1193, 20, 3}, {1193, 1205, 1}, {1197, 1203, 1},
    // the tank choice
    {1300, 20, 3}, {1300, 1301, 1}, {1300, 1302, 1}, {1300, 1303, 1}, {1300, 1304, 1}, {1300, 1305, 3},
    {1300, 1306, 3}, {1300, 1307, 3}, {1300, 1308, 3}, {1300, 1313, 1},
  };
  // the sandbox panels: the item buttons and the covers
  for (u16 id = 1551; id <= 1574; ++id) gadgets.push_back({1550, id, 1});
  for (u16 id = 1268; id <= 1275; ++id) gadgets.push_back({1550, id, 7});
  // the tally, the pet choice (one page of fifteen), the pause, the closing sequence, the start alert
  for (u16 id = 1353; id <= 1362; ++id) gadgets.push_back({1350, id, 3});
  for (u16 id = 1551; id <= 1565; ++id) gadgets.push_back({1250, id, 4});
  for (u16 id = 1268; id <= 1282; ++id) gadgets.push_back({1250, id, 7});
  for (u16 id : {1266, 1267, 1283}) gadgets.push_back({1250, id, 1});
  gadgets.push_back({1370, 1, 1});
  gadgets.push_back({1240, 1, 1});
  gadgets.push_back({1230, 20, 3});
  // the settings, the help, the records and their export, the stories
  for (const LookedUpGadget g : {LookedUpGadget{1040, 1041, 3}, {1040, 1042, 2}, {1040, 1043, 4}, {1040, 1044, 3},
                                 {1040, 1045, 2}, {1040, 1046, 4}, {1390, 1391, 4}, {1390, 1392, 4}, {1400, 1401, 1},
                                 {1400, 1402, 1}, {1400, 21, 3}, {1400, 1283, 1}, {1015, 1283, 1}, {1170, 23, 3},
                                 {1170, 24, 3}, {1170, 25, 3}, {1160, 20, 3}, {1500, 1502, 3}, {1500, 1503, 3},
                                 {1500, 1504, 11}, {1500, 1505, 1}, {1500, 1506, 1}, {1500, 1507, 3}, {1500, 1, 1}}) {
    gadgets.push_back(g);
  }
  for (u16 id = 1081; id <= 1085; ++id) gadgets.push_back({1080, id, 4});
  for (u16 id = 1066; id <= 1070; ++id) gadgets.push_back({1060, id, 1});
  for (u16 id = 1016; id <= 1019; ++id) gadgets.push_back({1015, id, 1});
  for (u16 id = 1020; id <= 1031; ++id) gadgets.push_back({1015, id, 3});
  return gadgets;
}();

// The glyphs each font draws: every glyph but the second î, or the digits alone.
std::vector<u16> glyphsOf(u16 font) {
  std::vector<u16> blobs;
  for (u16 i = 0; i < kAppFontGlyphCount; ++i) {
    const bool digit = kAppFontCharacters[i] >= u'0' && kAppFontCharacters[i] <= u'9';
    if (i == 133 || ((font == 274 || font == 294) && !digit)) continue;
    blobs.push_back(AppFontGlyphBlob(font, i));
  }
  return blobs;
}
constexpr u16 kFonts[] = {0, 100, 200, 274, 294};

// Gadget record sizes by type, and the offsets of their layout-table fields after the header.
constexpr size_t kRecordSizes[14] = {0, 49, 31, 30, 44, 47, 31, 29, 41, 58, 37, 55, 60, 50};
const std::map<u8, std::vector<size_t>> kLayoutFields = {
    {1, {47}}, {3, {24, 26}}, {4, {36, 38, 40}}, {5, {26}}, {6, {24, 26}}, {7, {25, 27}}, {8, {22}},
    {9, {22, 24, 39}}, {10, {22, 24}}, {11, {24, 26}}, {12, {22, 24}}, {13, {47}}};

// Offsets of the blob fields of each gadget type after the header (keyboard keys are walked apart).
const std::map<u8, std::vector<size_t>> kBlobFields = {
    {1, {24, 26, 28, 31, 33, 35, 38, 40, 42}}, {2, {22, 25, 28}}, {4, {26, 28, 31, 33}},
    {5, {28, 30, 32, 35, 37, 39, 42}}, {7, {22}}, {9, {41, 43, 45, 47}}, {11, {38, 40, 42, 44}},
    {12, {38, 40, 42, 44}}, {13, {24, 26, 28, 31, 33, 35, 38, 40, 42}}};

struct Gadget {
  u16 id;
  u8 type;
  std::vector<u16> layoutIndexes;
  std::vector<u16> blobs;
};

// The gadgets of a qFRM resource, walked by their record sizes; false when the records do not fill it.
bool readForm(const std::vector<u8>& bytes, std::vector<u16>& formIndexes, std::vector<Gadget>& gadgets) {
  QXByteReader r(bytes.data(), bytes.size());
  r.seek(37);
  formIndexes = {r.u16be(), r.u16be()};
  r.skip(2);
  formIndexes.push_back(r.u16be());
  r.skip(2);
  const u16 count = r.u16be();
  for (u16 k = 0; k < count && r.ok(); ++k) {
    const size_t start = r.pos();
    Gadget g{r.u16be(), r.u8v(), {}, {}};
    if (g.type < 1 || g.type > 13) return false;
    for (size_t axis : {3u, 8u}) {
      r.seek(start + axis);
      const bool attached = (r.u8v() & 0x80) != 0;
      r.skip(2);
      const u16 value = r.u16be();
      if (attached || value < 0xFFF0) g.layoutIndexes.push_back(value);
    }
    size_t size = kRecordSizes[g.type];
    if (g.type == 6 || g.type == 12) {
      r.seek(start + (g.type == 6 ? 30 : 59));
      const u8 count = r.u8v();
      size += count * (g.type == 6 ? 13u : 3u);
      for (u8 key = 0; g.type == 6 && key < count; ++key) {
        for (size_t offset : {4u, 7u, 10u}) {
          r.seek(start + 31 + 13u * key + offset);
          g.blobs.push_back(r.u16be());
        }
      }
    }
    if (const auto it = kBlobFields.find(g.type); it != kBlobFields.end()) {
      for (size_t offset : it->second) {
        r.seek(start + offset);
        g.blobs.push_back(r.u16be());
      }
    }
    if (const auto it = kLayoutFields.find(g.type); it != kLayoutFields.end()) {
      for (size_t offset : it->second) {
        r.seek(start + offset);
        g.layoutIndexes.push_back(r.u16be());
      }
    }
    if (!r.seek(start + size)) return false;
    gadgets.push_back(g);
  }
  return r.ok() && r.remaining() == 0;
}

// The blobs a form's header names: the frame and the title strip.
std::vector<u16> formBlobs(const std::vector<u8>& bytes) {
  QXByteReader r(bytes.data(), bytes.size());
  std::vector<u16> blobs;
  for (int k = 0; k < 8; ++k) blobs.push_back(r.u16be());
  r.skip(1);
  for (int k = 0; k < 3; ++k) blobs.push_back(r.u16be());
  return blobs;
}

// The blobs a menu names: the soft keys' pictures, or the frame, the arrows, the icons and the
// picture items.
std::vector<u16> menuBlobs(const std::vector<u8>& bytes) {
  QXByteReader r(bytes.data(), bytes.size());
  std::vector<u16> blobs;
  const u8 kind = r.u8v();
  auto at = [&](size_t offset) {
    r.seek(offset);
    blobs.push_back(r.u16be());
  };
  if (kind == 0) {
    for (size_t key : {4u, 15u}) {
      at(key + 5);
      at(key + 8);
    }
    return blobs;
  }
  for (size_t offset = 20; offset < 36; offset += 2) at(offset);
  at(37);
  at(39);
  const u16 items = r.u16be();
  for (u16 k = 0; k < items; ++k) {
    const size_t item = 43 + 10u * k;
    r.seek(item + 4);
    if ((r.u16be() & 0x02) != 0 || kind == 4) at(item + 2);
    at(item + 6);
    at(item + 8);
  }
  return blobs;
}

class AppPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qx_pack_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    previous = std::filesystem::current_path();
    std::filesystem::current_path(root);
    HostSettings settings;  // no data folder named: the build's own
    settings.backend = HostBackend::Headless;
    settings.saveDir = root;
    settings.registryFile = root + "/registry.txt";
    HostSetSettings(settings);
    QXResetShell();
    const std::u16string key = u"Software\\Tests\\Pack";
    key.copy(QXGetShellState().keyTextA, key.size());
    ASSERT_EQ(manager.addSourceDatabases(QXFourCC("QxGD"), QXFourCC("QRES")), 0) << "no asset database was found";
  }
  void TearDown() override {
    manager.reset();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(root);
    HostSetSettings(HostSettings{});
    QXResetShell();
  }

  std::vector<u8> resource(u32 type, u16 id) {
    QXResource* r = manager.findResource(type, id, 0);
    if (!r) return {};
    const u8* data = static_cast<const u8*>(r->getData());
    std::vector<u8> bytes(data, data + r->getSize());
    QXDisposeResource(r);
    return bytes;
  }

  struct BlobEntry {
    u16 id, width, height;
  };
  // The blobs of a sprite set, none when the pack has no such set.
  std::vector<BlobEntry> entriesOf(u16 set) {
    const std::vector<u8> bytes = resource(QXFourCC("qBST"), set);
    QXByteReader r(bytes.data(), bytes.size());
    std::vector<BlobEntry> entries;
    if (bytes.empty()) return entries;
    r.seek(10);
    const u16 count = r.u16be();
    r.skip(2);
    const u8 palette = r.u8v();
    r.skip(2 * palette);
    for (u16 k = 0; k < count; ++k) {
      entries.push_back({r.u16be(), r.u16be(), r.u16be()});
      r.skip(6);
    }
    EXPECT_TRUE(r.ok()) << "set " << set << " is cut short";
    return entries;
  }
  std::vector<u16> blobsOf(u16 set) {
    std::vector<u16> ids;
    for (const BlobEntry& e : entriesOf(set)) ids.push_back(e.id);
    return ids;
  }

  // Every form of the pack, by id (forms are looked for among the ids the screens may use).
  std::map<u16, std::vector<u8>> forms() {
    std::map<u16, std::vector<u8>> found;
    for (u32 id = 0; id < 0xFFFF; ++id) {
      std::vector<u8> bytes = resource(QXFourCC("qFRM"), static_cast<u16>(id));
      if (!bytes.empty()) found[static_cast<u16>(id)] = std::move(bytes);
    }
    return found;
  }

  // Every menu of the pack, by id.
  std::map<u16, std::vector<u8>> menus() {
    std::map<u16, std::vector<u8>> found;
    for (u32 id = 0; id < 0xFFFF; ++id) {
      std::vector<u8> bytes = resource(QXFourCC("qMNU"), static_cast<u16>(id));
      if (!bytes.empty()) found[static_cast<u16>(id)] = std::move(bytes);
    }
    return found;
  }

  CQXResourceManager manager;
  std::string root;
  std::filesystem::path previous;
};

TEST_F(AppPackTest, SetsLoadedTogetherShareNoBlob) {
  std::vector<std::vector<u16>> groups = {kPreloadedSets};
  for (u16 set : kScreenSets) {
    groups.push_back(kPreloadedSets);
    groups.back().push_back(set);
  }
  for (const auto& group : groups) {
    std::map<u16, u16> owner;
    for (u16 set : group) {
      for (u16 blob : blobsOf(set)) {
        const auto [it, added] = owner.emplace(blob, set);
        EXPECT_TRUE(added) << "blob " << blob << " is in set " << it->second << " and in set " << set;
      }
    }
  }
}

TEST_F(AppPackTest, BlobsTheGameNamesAreInALoadedSet) {
  std::set<u16> preloaded;
  for (u16 set : kPreloadedSets) {
    for (u16 blob : blobsOf(set)) preloaded.insert(blob);
  }
  std::vector<NamedBlobs> named = kCodeBlobs;
  for (u16 font : kFonts) {
    for (u16 blob : glyphsOf(font)) named.push_back({blob, blob, QX_NONE});
  }
  for (const NamedBlobs& n : named) {
    std::set<u16> loaded = preloaded;
    if (n.set != QX_NONE) {
      for (u16 blob : blobsOf(n.set)) loaded.insert(blob);
    }
    for (u32 blob = n.first; blob <= n.last; ++blob) EXPECT_TRUE(loaded.count(static_cast<u16>(blob))) << "blob " << blob;
  }
}

TEST_F(AppPackTest, ScreensDrawBlobsOfPreloadedSets) {
  std::set<u16> preloaded;
  for (u16 set : kPreloadedSets) {
    for (u16 blob : blobsOf(set)) preloaded.insert(blob);
  }
  for (const auto& [id, bytes] : forms()) {
    std::vector<u16> blobs = formBlobs(bytes), indexes;
    std::vector<Gadget> gadgets;
    ASSERT_TRUE(readForm(bytes, indexes, gadgets)) << "form " << id;
    for (const Gadget& g : gadgets) blobs.insert(blobs.end(), g.blobs.begin(), g.blobs.end());
    std::set<u16> loaded = preloaded;
    if (const auto own = kFormSets.find(id); own != kFormSets.end()) {
      for (u16 set : own->second) {
        for (u16 blob : blobsOf(set)) loaded.insert(blob);
      }
    }
    for (u16 blob : blobs) EXPECT_TRUE(blob == QX_NONE || loaded.count(blob)) << "form " << id << " draws blob " << blob;
  }
  for (const auto& [id, bytes] : menus()) {
    for (u16 blob : menuBlobs(bytes)) EXPECT_TRUE(blob == QX_NONE || preloaded.count(blob)) << "menu " << id << " draws blob " << blob;
  }
}

TEST_F(AppPackTest, SoundsTheGameNamesAreInThePack) {
  for (u16 id : kCodeSounds) {
    EXPECT_TRUE(!resource(QXFourCC("WAVE"), id).empty() || !resource(QXFourCC("qPCM"), id).empty()) << id;
  }
}

TEST_F(AppPackTest, FontsShareNoGlyphTheyDraw) {
  std::map<u16, u16> owner;
  for (u16 font : kFonts) {
    for (u16 blob : glyphsOf(font)) {
      const auto [it, added] = owner.emplace(blob, font);
      EXPECT_TRUE(added || it->second == font) << "fonts " << it->second << " and " << font << " both draw blob " << blob;
    }
  }
  // The moved glyphs lie past the load screen's blobs and inside the blob map.
  for (const auto& [blob, font] : owner) EXPECT_TRUE(blob < 3080 || (blob > 3083 && blob < 4000)) << blob;
}

// The glyphs are as high as their font's line (entry 386), or a row higher: the text fonts' accents
// over capitals take the row between lines, which only a descender of the line above shares; the
// shop's tiny digits fit the 6-pixel line with their outline hanging one pixel below it.
TEST_F(AppPackTest, GlyphsAreAsHighAsTheirFontsLine) {
  std::map<u16, BlobEntry> glyphs;
  for (u16 set = 0; set < 4; ++set) {
    for (const BlobEntry& e : entriesOf(set)) glyphs[e.id] = e;
  }
  for (u16 font : kFonts) {
    const int line = font == 274 ? kAppLayoutSquare[373] : kAppLayoutSquare[386];
    for (u16 blob : glyphsOf(font)) {
      ASSERT_TRUE(glyphs.count(blob)) << "font " << font << " has no blob " << blob;
      EXPECT_GE(glyphs[blob].height, line) << "font " << font << " blob " << blob;
      EXPECT_LE(glyphs[blob].height, line + 1) << "font " << font << " blob " << blob;
      EXPECT_GT(glyphs[blob].width, 2) << "font " << font << " blob " << blob;
    }
  }
}

TEST_F(AppPackTest, StringsExistInEveryLanguage) {
  std::set<u16> ids(kCodeStrings.begin(), kCodeStrings.end());
  for (const auto& [id, bytes] : forms()) {
    QXByteReader r(bytes.data(), bytes.size());
    r.seek(27);
    if (const u16 title = r.u16be(); title != QX_NONE) ids.insert(title);
  }
  const std::vector<u8> header = resource(QXFourCC("qSTH"), 0);
  QXByteReader r(header.data(), header.size());
  r.skip(3);
  const u16 sets = r.u16be();
  ASSERT_GT(sets, 0);
  for (u16 k = 0; k < sets; ++k) {
    const u16 language = r.u16be();
    r.skip(3);
    manager.setGraphicsMode(0, language);
    for (u16 id : ids) {
      QXResource* s = manager.findString(id);
      EXPECT_NE(s, nullptr) << "string " << id << " in language " << language;
      QXDisposeResource(s);
    }
  }
  EXPECT_TRUE(r.ok());
}

TEST_F(AppPackTest, ScreensHoldTheGadgetsTheCodeLooksUp) {
  std::map<u16, std::map<u16, u8>> types;
  for (const auto& [id, bytes] : forms()) {
    std::vector<u16> formIndexes;
    std::vector<Gadget> gadgets;
    EXPECT_TRUE(readForm(bytes, formIndexes, gadgets)) << "form " << id << " does not parse";
    for (const Gadget& g : gadgets) types[id][g.id] = g.type;
  }
  for (const LookedUpGadget& g : kCodeGadgets) {
    ASSERT_TRUE(types.count(g.form)) << "form " << g.form << " is not in the pack";
    ASSERT_TRUE(types[g.form].count(g.gadget)) << "form " << g.form << " has no gadget " << g.gadget;
    EXPECT_EQ(types[g.form][g.gadget], g.type) << "form " << g.form << " gadget " << g.gadget;
  }
}

TEST_F(AppPackTest, LayoutIndexesLieInsideTheTable) {
  for (const auto& [id, bytes] : forms()) {
    std::vector<u16> indexes;
    std::vector<Gadget> gadgets;
    ASSERT_TRUE(readForm(bytes, indexes, gadgets)) << "form " << id;
    for (const Gadget& g : gadgets) indexes.insert(indexes.end(), g.layoutIndexes.begin(), g.layoutIndexes.end());
    for (u16 index : indexes) EXPECT_TRUE(index < APP_LAYOUT_ENTRIES || index == QX_NONE) << "form " << id << ": " << index;
  }
}

struct LayoutValues {
  u16 index;
  i16 square, wide;
};
constexpr LayoutValues kGeneratedEntries[] = {
#include "app_layout_free.inc"
    {APP_LAYOUT_ENTRIES, 0, 0},
};

TEST(AppLayoutTable, HoldsTheFixedEntriesAndTheScreensOwn) {
  std::ifstream in(std::string(QX_TEST_SOURCE_DIR) + "/game/data/layout_fixed.txt");
  ASSERT_TRUE(in);
  std::set<u16> fixed;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream values(line);
    int index = 0, square = 0, wide = 0;
    values >> index >> square >> wide;
    fixed.insert(static_cast<u16>(index));
    EXPECT_EQ(kAppLayoutSquare[index], square) << "entry " << index;
    EXPECT_EQ(kAppLayoutWide[index], wide) << "entry " << index;
  }
  EXPECT_EQ(fixed.size(), 233u);
  for (const LayoutValues& e : kGeneratedEntries) {
    if (e.index == APP_LAYOUT_ENTRIES) break;
    EXPECT_FALSE(fixed.count(e.index)) << "a screen's entry " << e.index << " takes a fixed place";
    EXPECT_EQ(kAppLayoutSquare[e.index], e.square) << "entry " << e.index;
    EXPECT_EQ(kAppLayoutWide[e.index], e.wide) << "entry " << e.index;
  }
}

}  // namespace
