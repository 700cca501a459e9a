/*
 * Runs the whole build in one pass: it reads the sources into three resource builders and the
 * result's tables, then writes the music, the databases and the generated text. The sources come
 * first, so a fault in a description that is read there stops the run before any output is
 * written. The order among them matters as well, because the string ids gathered from the English
 * texts are what the text names and the screens are checked against, and the screens fill the
 * layout table that is printed at the end.
 */
#include "tools/assetgen/assetgen_pack.h"

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "platform/qx_resource.h"
#include "tools/assetgen/art_pack.h"
#include "tools/assetgen/assetgen_fonts.h"
#include "tools/assetgen/assetgen_text.h"
#include "tools/lib/resbuild.h"
#include "tools/lib/resbuild_qgml.h"

namespace {

// Compares the whole file byte for byte with the new text and leaves it untouched when they agree,
// so its time stamp stays. Both streams are binary, so no line-end translation can make equal
// texts differ. A missing file fails the first test and is written, even when the text is empty.
bool writeIfChanged(const std::filesystem::path& path, const std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (in && std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == text) return true;
  in.close();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return out.good() || (error = path.string() + ": cannot be written", false);
}

}  // namespace

bool AssetgenBuildPack(const std::filesystem::path& sourceDir, const std::filesystem::path& dataDir,
                       const std::filesystem::path& generatedDir, AssetgenResult& result, std::string& error) {
  const std::filesystem::path data = sourceDir / "data";
  // The screens and texts, with the modes the screens are drawn for (320 x 240, then 240 x 240).
  QXResDatabaseBuilder main("Glimmerdrench");
  main.add(QXFourCC("qGML"), 0, QXResModeList({{kArtWideMode, 16, 320, 240}, {kArtSquareMode, 16, 240, 240}}));
  AssetgenLanguages languages;
  if (!AssetgenReadLanguages(data / "text", languages, error) || !AssetgenAddStrings(languages, main, error)) return false;
  std::set<u16> strings;
  // Only the ids of the US English strings count as existing; an id that occurs in another
  // language alone cannot be named or shown.
  for (const auto& [id, text] : languages.at(QX_LANGUAGE_ENGLISH_US)) strings.insert(id);
  if (!AssetgenReadNames(data / "text" / (std::string(kAssetgenTextNames) + ".txt"), strings, result.texts, error)) return false;
  // The fixed entries have to be in the table before the screens are read. Otherwise place() would
  // see every index as free and could give a screen's value an entry that the game's code reads
  // for something else.
  if (!result.layout.readFixed((data / "layout_fixed.txt").string(), error) ||
      !AssetgenAddScreens(data / "screens", strings, result.layout, main, result.screens, error)) {
    return false;
  }
  if (!AssetgenReadAnimations(data / "animations.txt", result.animations, error)) return false;
  QXResDatabaseBuilder art("Glimmerdrench-Art");
  if (!AssetgenAddFonts(data / "fonts", art, error)) return false;
  if (!AssetgenAddArt(sourceDir / "art", art, error, &result.blobs, &result.spriteSets)) return false;
  QXResDatabaseBuilder sound("Glimmerdrench-Sound");
  result.sounds.clear();
  if (!AssetgenAddSounds(data / "sound", sound, error, &result.sounds)) return false;

  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  std::filesystem::create_directories(generatedDir, ec);
  result.databases.clear();
  const std::filesystem::path music = dataDir / "glimmerdrenchmaxima-music.it";
  if (!AssetgenWriteMusic(data / "music", music, error)) return false;
  // The module is a plain file and not a database, so it is reported with 0 resources and its size
  // is taken from the disk.
  result.databases.push_back({music.filename().string(), 0, static_cast<size_t>(std::filesystem::file_size(music))});
  for (const QXResDatabaseBuilder* db : {&main, &art, &sound}) {
    const std::filesystem::path file = dataDir / (db->name + ".pdb");
    if (!db->write(file.string(), &error)) return false;
    result.databases.push_back({file.filename().string(), db->resources.size(), db->bytes().size()});
  }
  // The chain stops at the first file that cannot be written; those before it keep their new text.
  // The free entries are complete only now, after the screens have placed their values.
  return writeIfChanged(generatedDir / "app_layout_fixed.inc", result.layout.fixedEntriesText(), error) &&
         writeIfChanged(generatedDir / "app_layout_free.inc", result.layout.freeEntriesText(), error) &&
         writeIfChanged(generatedDir / "app_layout_names.h", result.layout.namesText(), error) &&
         writeIfChanged(generatedDir / "app_sound_names.h",
                        result.sounds.headerText("The sound effects the game plays", "game/data/sound"), error) &&
         writeIfChanged(generatedDir / "app_menu_names.h",
                        result.screens.commands.headerText("The menu commands", "game/data/screens"),
                        error) &&
         writeIfChanged(generatedDir / "app_form_names.h",
                        result.screens.forms.headerText("The forms the game's code opens", "game/data/screens"),
                        error) &&
         writeIfChanged(generatedDir / "app_gadget_names.h",
                        result.screens.gadgets.headerText("The gadgets the game's code handles", "game/data/screens"),
                        error) &&
         writeIfChanged(generatedDir / "app_sprite_set_names.h",
                        result.spriteSets.headerText("The sprite sets the game's code loads by name", "game/art/sets.txt"),
                        error) &&
         writeIfChanged(generatedDir / "app_anim_table.inc", result.animations.tableText, error) &&
         writeIfChanged(generatedDir / "app_anim_names.h",
                        result.animations.names.headerText("The rows of the animation table", "game/data/animations.txt"),
                        error) &&
         writeIfChanged(generatedDir / "app_blob_names.h",
                        result.blobs.headerText("The blobs the game's code draws by name", "game/art"), error) &&
         writeIfChanged(generatedDir / "app_text_names.h",
                        result.texts.headerText("The strings the game's code shows", "game/data/text/names.txt"), error);
}
