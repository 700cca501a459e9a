// The waveOut device: the mixer's output played through two queued buffers that the driver's
// callback thread refills as they finish, watched by a thread that restarts a stalled driver.
#pragma once

#include <atomic>

#include "audio/au_device.h"
#include "host/host_waveout.h"

constexpr i32 AU_BUFFERS = 2;
constexpr u32 AU_BUFFER_FRAMES = 2560;
constexpr u32 AU_WATCHDOG_MS = 500;

class AuWin32AudioDevice : public AuMultichannelAudioDevice {
 public:
  AuWin32AudioDevice();
  ~AuWin32AudioDevice() override;

  i32 init() override;
  i32 shutdown() override;
  i32 setActive(i32 flag) override;
  i32 playSample(QXSampleData* sample, u16 period, i16 priority, i32* outChannel, u8 flag) override;
  i32 stopAll() override;
  i32 setVolume(u16 volume) override;
  i16 getVolume() override;
  i32 update() override;
  i32 getKind() override { return 3; }

  bool active() const { return g_active.load(); }
  u32 refillCount() { return refillBlock().refillCounter.load(); }
  const WAVEHDR* header(i32 i) const { return headers_ ? &headers_[i] : nullptr; }

  // Refills one buffer; 1 when it was queued or needed no filling, 0 when it was left unqueued.
  static i32 fillBuffer(HWAVEOUT handle, WAVEHDR* header, AuRefillBlock* block);
  static void waveOutCallback(HWAVEOUT handle, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR);
  static DWORD watchdogThread(void* device);
  // One look of the watchdog after its sleep: restarts the driver when no refill happened since
  // the counter was lastCount. Answers the counter now.
  u32 watchdogCheck(u32 lastCount);

 private:
  void freeBuffers();

  HWAVEOUT handle_ = nullptr;
  u32 deviceId_ = 0;
  HANDLE watchdog_ = nullptr;
  HANDLE watchdogStop_ = nullptr;
  WAVEHDR* headers_ = nullptr;

  // Only one device exists; the callback reads this without the device lock.
  static std::atomic<bool> g_active;
};

// None when memory runs out.
AuWin32AudioDevice* QXCreateAudioDevice();
