// A saved tank record of any bytes read into the running game's tank; a tank that reads back runs a few
// frames and is written again. Each input runs the real program once on the asset pack.
#include <cstdint>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/qxf_state_stream.h"
#include "game/world/app_object_tank.h"
#include "tests/game/tank_stand_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFF) return 0;
  std::vector<u8> record(data, data + size);
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("fuzz_app_tank_record_" + std::to_string(::getpid()));
  AppRunProgramOnce(folder, [&record](CAppApplication& application) {
    CAppGameForm* game = AppStartTankGame(application, GAME_MODE_ADVENTURE, 1, 2);
    if (!game || !game->getTank()) return;
    CTank& tank = *game->getTank();
    CQXFStateStream in;
    in.mode = QXF_STREAM_READ_MEMORY;
    in.data = record.data();
    in.size = static_cast<u16>(record.size());
    if (tank.serialise(in) != 0) return;
    for (i32 frame = 0; frame < 5; ++frame) {
      tank.update(2);
      tank.drawBackground();
      tank.draw();
    }
    CQXFStateStream counter;
    if (tank.serialise(counter) != 0) return;
    std::vector<u8> again(counter.position);
    CQXFStateStream out;
    out.mode = QXF_STREAM_WRITE_MEMORY;
    out.data = again.data();
    out.size = static_cast<u16>(again.size());
    tank.serialise(out);
  });
  std::filesystem::remove_all(folder);
  return 0;
}
