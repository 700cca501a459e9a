// Loads a module image into a song of the given kind and, when it loads, plays it for a while in a
// bank with effect channels below it, so the players run over whatever the file holds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/au_mixer.h"
#include "audio/au_player.h"

template <class Song>
void AuFuzzSong(const uint8_t* data, size_t size) {
  Song song;
  if (song.loadImage(std::vector<u8>(data, data + size)) != 0) return;
  AuChannelBank bank;
  bank.setOutputRate(AU_OUTPUT_RATE);
  bank.reset(4);
  std::unique_ptr<AuSongPlayer> player(song.createPlayer());
  player->firstMusicChannel = 4;
  player->setSong(&song);
  player->attachBank(&bank);
  std::vector<i16> out(2 * 2560);
  for (bool stereo : {false, true}) {
    bank.setStereo(stereo);
    for (i32 i = 0; i < 12; ++i) bank.mix(out.data(), 2560);
  }
  player->setVolume(256);
  player->currentOrder = 200;
  bank.mix(out.data(), 2560);
  player->detach();
}
