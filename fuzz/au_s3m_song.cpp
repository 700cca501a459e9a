// The S3M loader over arbitrary files, then the S3M player over what loaded.
#include "audio/au_song.h"
#include "fuzz/au_song_play.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AuFuzzSong<AuScreamTrackerSong>(data, size);
  return 0;
}
