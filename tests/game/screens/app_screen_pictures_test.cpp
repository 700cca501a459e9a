// The screens as presented headless, written as PNG into the build's test output for people reviewing
// a change; each must have drawn something that looks like a screen.
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "host/host_screen.h"
#include "tests/game/world/app_game_stand.h"

namespace {

void Put32(std::string& out, u32 value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<u32>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  Put32(out, static_cast<u32>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

bool WritePng(const HostScreen& screen, const std::filesystem::path& file) {
  std::string rows;
  for (int y = 0; y < screen.height; ++y) {
    rows.push_back(0);
    for (int x = 0; x < screen.width; ++x) {
      const u16 p = screen.pixels[static_cast<size_t>(y * screen.width + x)];
      rows.push_back(static_cast<char>(((p >> 11) & 0x1F) * 255 / 31));
      rows.push_back(static_cast<char>(((p >> 5) & 0x3F) * 255 / 63));
      rows.push_back(static_cast<char>((p & 0x1F) * 255 / 31));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), 6) != Z_OK) {
    return false;
  }
  packed.resize(packedSize);
  std::string header;
  Put32(header, static_cast<u32>(screen.width));
  Put32(header, static_cast<u32>(screen.height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", "");
  std::ofstream stream(file, std::ios::binary);
  stream.write(png.data(), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(stream);
}

class ScreenPictures : public GameStand {
 protected:
  // Writes the presented frame and checks that it is no blank or flat screen.
  void Picture(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(QX_TEST_BINARY_DIR) / "test-output" / "screens";
    std::filesystem::create_directories(folder);
    const HostScreen& screen = Screen();
    ASSERT_EQ(screen.pixels.size(), static_cast<size_t>(screen.width * screen.height));
    EXPECT_TRUE(WritePng(screen, folder / (name + ".png"))) << name;
    const std::set<u16> colours(screen.pixels.begin(), screen.pixels.end());
    EXPECT_GE(colours.size(), 64u) << name << " draws too few colours";
  }
};

TEST_F(ScreenPictures, TitleAndTankOnBothScreenTypes) {
  for (const bool square : {false, true}) {
    const std::string type = square ? "square" : "wide";
    Settings().screenWidth = square ? 240 : 320;
    Settings().screenHeight = 240;
    ASSERT_EQ(Start(), 0);
    Picture(type + "-new-player");
    ASSERT_TRUE(OpenGame());
    RunFrames(100);
    EXPECT_GT(Tank().fishCount, 0);
    Picture(type + "-tank");
    Game()->quitToTitle(false);
    RunFrames(20);
    EXPECT_EQ(TopFormId(), APP_FORM_TITLE);
    Picture(type + "-title");
    Stop();
  }
}

}  // namespace
