/*
 * Plays the channel bank's mix through waveOut. setActive opens a device, queues the buffers and
 * starts the watchdog thread; after that, each done message from the driver leads the callback to
 * fillBuffer, which mixes and queues again under the device lock. The callback reaches the headers
 * through g_headers, and the bank and lock through the refill block. The output format is read
 * from the bank on activation, so init or any other change of rate or stereo has to come before
 * it.
 */
#include "audio/au_waveout_device.h"

#include <new>

#include "audio/au_sample_data.h"
#include "host/host_thread.h"
#include "base/qx_status.h"

std::atomic<bool> AuWin32AudioDevice::g_active{false};

namespace {

// The queued buffers of the one device; the driver callback finds them here.
WAVEHDR* g_headers = nullptr;

// A frame of the 16-bit output: a sample for each channel.
u32 FrameBytes(const AuChannelBank& bank) { return (bank.stereo() ? 2u : 1u) * sizeof(i16); }

}  // namespace

AuWin32AudioDevice* QXCreateAudioDevice() { return new (std::nothrow) AuWin32AudioDevice; }

AuWin32AudioDevice::AuWin32AudioDevice() { g_active = false; }

AuWin32AudioDevice::~AuWin32AudioDevice() { setActive(0); }

i32 AuWin32AudioDevice::init() {
  setEffectChannelCount(AU_EFFECT_SLOTS);
  AuLockGuard guard(deviceLock());
  AuChannelBank* bank = getChannelBank();
  bank->reset(AU_EFFECT_SLOTS);
  bank->setStereo(false);
  bank->setOutputRate(AU_OUTPUT_RATE);
  bank->setTickCallback(nullptr, nullptr);
  return QX_OK;
}

i32 AuWin32AudioDevice::shutdown() { return setActive(0); }

i32 AuWin32AudioDevice::setActive(i32 flag) {
  if (flag) {
    if (g_active) return QX_OK;
    AuRefillBlock& block = refillBlock();
    block.bank = getChannelBank();
    block.lock = &deviceLock();
    // Zeroed headers have null data pointers, so freeBuffers can run before any buffer is
    // allocated.
    headers_ = new (std::nothrow) WAVEHDR[AU_BUFFERS]{};
    if (!headers_) return QX_ERR_GENERAL;
    const AuChannelBank* bank = getChannelBank();
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = bank->stereo() ? 2 : 1;
    format.nSamplesPerSec = bank->outputRate();
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(FrameBytes(*bank));
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
    const UINT devices = waveOutGetNumDevs();
    // The first device that accepts the format wins. A failed open resets handle_, since both the
    // loop condition and the check below take a non-null handle as success.
    for (UINT id = 0; id < devices && !handle_; ++id) {
      if (waveOutOpen(&handle_, id, &format, reinterpret_cast<DWORD_PTR>(&waveOutCallback),
                      reinterpret_cast<DWORD_PTR>(&block), CALLBACK_FUNCTION) == MMSYSERR_NOERROR) {
        deviceId_ = id;
      } else {
        handle_ = nullptr;
      }
    }
    // Without any device the output opens silent; with devices of which none opens it fails.
    if (devices > 0 && !handle_) {
      freeBuffers();
      return QX_ERR_GENERAL;
    }
    // In mono a frame is 2 bytes, so a buffer takes 2560 x 2 = 5120 bytes; stereo doubles that.
    const u32 bytes = AU_BUFFER_FRAMES * format.nBlockAlign;
    for (i32 i = 0; i < AU_BUFFERS; ++i) {
      headers_[i] = WAVEHDR{};
      headers_[i].lpData = new (std::nothrow) char[bytes];
      // A failed allocation is not fatal: fillBuffer passes over a header without data.
      headers_[i].dwBufferLength = headers_[i].lpData ? bytes : 0;
    }
    g_headers = headers_;
    // Set before the first fill, because fillBuffer queues nothing while inactive, and a done
    // message may arrive as soon as a buffer is queued.
    g_active = true;
    for (i32 i = 0; i < AU_BUFFERS; ++i) fillBuffer(handle_, &headers_[i], &block);
    // The event comes before the thread, which waits on it from its first pass.
    watchdogStop_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    watchdog_ = CreateThread(nullptr, 0, watchdogThread, this, 0, nullptr);
    return QX_OK;
  }

  // Cleared first, so that the callback stops requeuing buffers during the teardown. Each later
  // step tests its own handle, so a repeated call, such as shutdown followed by the destructor,
  // finds nothing left to do.
  g_active = false;
  if (watchdog_) {
    SetEvent(watchdogStop_);
    // The watchdog uses handle_, so it has to end before the handle is closed.
    WaitForSingleObject(watchdog_, INFINITE);
    CloseHandle(watchdog_);
    watchdog_ = nullptr;
  }
  if (watchdogStop_) {
    CloseHandle(watchdogStop_);
    watchdogStop_ = nullptr;
  }
  if (handle_) {
    {
      AuLockGuard guard(deviceLock());
      // waveOutClose refuses while buffers are still queued; the reset hands them back.
      waveOutReset(handle_);
    }
    // Closing joins the host's audio thread, whose callback may be waiting for the device lock: the
    // lock must be free by now.
    waveOutClose(handle_);
    handle_ = nullptr;
  }
  // Freed only after the close, when the driver no longer plays from this memory.
  freeBuffers();
  return QX_OK;
}

void AuWin32AudioDevice::freeBuffers() {
  if (!headers_) return;
  for (i32 i = 0; i < AU_BUFFERS; ++i) delete[] headers_[i].lpData;
  delete[] headers_;
  headers_ = nullptr;
  g_headers = nullptr;
}

i32 AuWin32AudioDevice::fillBuffer(HWAVEOUT handle, WAVEHDR* header, AuRefillBlock* block) {
  AuLockGuard guard(*block->lock);
  // Counts attempts, even those that queue nothing, so a rising counter shows the watchdog that
  // the callback still runs.
  ++block->refillCounter;
  // Tested under the lock, since the device may have been deactivated while this thread waited for
  // it.
  if (!g_active) return 1;
  // Done means played and ready for reuse; prepared but not done means still with the driver, so
  // its data must not be touched. A new header has neither flag and goes straight to mixing.
  if (header->dwFlags & WHDR_DONE) {
    waveOutUnprepareHeader(handle, header, sizeof(WAVEHDR));
    header->dwFlags = 0;
  } else if (header->dwFlags & WHDR_PREPARED) {
    return 0;
  }
  if (!header->lpData) return 0;
  const u32 frames = header->dwBufferLength / FrameBytes(*block->bank);
  block->bank->mix(reinterpret_cast<i16*>(header->lpData), frames);
  if (waveOutPrepareHeader(handle, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return 0;
  if (waveOutWrite(handle, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return 0;
  return 1;
}

void AuWin32AudioDevice::waveOutCallback(HWAVEOUT handle, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
  if (message != WOM_DONE || !g_active) return;
  auto* block = reinterpret_cast<AuRefillBlock*>(instance);
  // The buffer still queued is left alone, so each done message refills only what has finished.
  for (i32 i = 0; i < AU_BUFFERS; ++i) fillBuffer(handle, &g_headers[i], block);
}

u32 AuWin32AudioDevice::watchdogCheck(u32 lastCount) {
  const u32 now = refillCount();
  // Only equality matters, so the counter may wrap around.
  if (now == lastCount && g_active) {
    waveOutPause(handle_);
    waveOutRestart(handle_);
  }
  return now;
}

DWORD AuWin32AudioDevice::watchdogThread(void* device) {
  auto* self = static_cast<AuWin32AudioDevice*>(device);
  u32 last = self->refillCount();
  // A timeout means another check is due; the stop event, or a failed wait, ends the thread.
  while (WaitForSingleObject(self->watchdogStop_, AU_WATCHDOG_MS) == WAIT_TIMEOUT) {
    last = self->watchdogCheck(last);
  }
  return 0;
}

i32 AuWin32AudioDevice::playSample(QXSampleData* sample, u16 period, i16 priority, i32* outChannel, u8 flag) {
  // Conversion comes first so that the slot receives PCM. A null sample skips it and is passed on
  // as it is.
  if (sample && sample->convertTo(QXSampleData::kPcm) != QX_OK) return QX_ERR_UNSUPPORTED;
  return playSampleOnSlot(sample, period, priority, outChannel, flag);
}

i32 AuWin32AudioDevice::stopAll() {
  stopAllChannels();
  return QX_OK;
}

i32 AuWin32AudioDevice::setVolume(u16 volume) {
  setEffectsVolume(volume);
  return QX_OK;
}

i16 AuWin32AudioDevice::getVolume() { return static_cast<i16>(getEffectsVolume()); }

i32 AuWin32AudioDevice::update() {
  startQueuedSounds();
  return QX_OK;
}
