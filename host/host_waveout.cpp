/*
 * Turns a backend's demand for bytes into waveOut's queue of buffers. waveOutOpen gives the
 * backend pull, with the new handle as its user pointer; pull then drains what waveOutWrite queued
 * and reports each finished header to the callback. The queue holds the caller's own headers, so
 * they and their data must stay alive until WOM_DONE. Their flags change under the handle's mutex,
 * and closing needs an empty queue, which waveOutReset can bring about.
 */
#include "host/host_waveout.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>

#include "host/headless/headless_waveout.h"
#include "host/host_backend.h"
#include "host/host_waveout_backend.h"

struct HostWaveOut {
  // The backend that opened the stream; pausing and closing go to it without asking for the
  // current one again.
  const HostWaveOutBackend* backend = nullptr;
  WAVEOUTPROC callback = nullptr;
  DWORD_PTR instance = 0;
  // Guards the queue; never held while the callback runs, so the callback may take its own locks.
  std::mutex mutex;
  std::deque<WAVEHDR*> queue;
  size_t offset = 0;  // bytes of the front buffer already played
  bool paused = false;
};

namespace {

const HostWaveOutBackend& backend() { return HostGetBackend().waveOut(); }

// The audio thread's side: copies queued buffers into the stream, silence where none is queued, and
// reports each buffer as it finishes, so the output does not depend on how the stream is chunked.
void pull(void* user, u8* out, size_t bytes) {
  auto* h = static_cast<HostWaveOut*>(user);
  while (bytes > 0) {
    WAVEHDR* done = nullptr;
    {
      std::lock_guard<std::mutex> lock(h->mutex);
      // A pause leaves the queue and offset alone, so playing resumes at the very byte where it
      // stopped.
      if (h->paused || h->queue.empty()) {
        std::memset(out, 0, bytes);
        return;
      }
      WAVEHDR* front = h->queue.front();
      // With 1000 bytes asked for and 400 of a 600-byte front buffer played, this copies 200, and
      // the loop takes the other 800 from the next buffer. A buffer of length 0 copies nothing and
      // is done at once.
      const size_t n = std::min(bytes, front->dwBufferLength - h->offset);
      std::memcpy(out, front->lpData + h->offset, n);
      out += n;
      bytes -= n;
      h->offset += n;
      if (h->offset >= front->dwBufferLength) {
        h->queue.pop_front();
        h->offset = 0;
        front->dwFlags = (front->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        done = front;
      }
    }
    // Called with the mutex released, so the callback may queue the next buffer with waveOutWrite,
    // and this same loop goes on to play it without a gap.
    if (done) h->callback(h, WOM_DONE, h->instance, reinterpret_cast<DWORD_PTR>(done), 0);
  }
}

MMRESULT setPaused(HWAVEOUT handle, bool paused) {
  if (!handle) return MMSYSERR_INVALHANDLE;
  {
    std::lock_guard<std::mutex> lock(handle->mutex);
    handle->paused = paused;
  }
  if (handle->backend->paused) handle->backend->paused(paused);
  return MMSYSERR_NOERROR;
}

}  // namespace

UINT waveOutGetNumDevs() { return backend().deviceCount(); }

MMRESULT waveOutOpen(HWAVEOUT* handle, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags) {
  if (!handle || !format || !callback || flags != CALLBACK_FUNCTION) return MMSYSERR_INVALPARAM;
  *handle = nullptr;
  const HostWaveOutBackend& b = backend();
  if (deviceId >= b.deviceCount()) return MMSYSERR_BADDEVICEID;
  if (format->wFormatTag != WAVE_FORMAT_PCM || format->wBitsPerSample != 16 ||
      (format->nChannels != 1 && format->nChannels != 2) || format->nSamplesPerSec == 0) {
    return WAVERR_BADFORMAT;
  }
  auto* h = new (std::nothrow) HostWaveOut;
  if (!h) return MMSYSERR_ERROR;
  // The fields are filled in before open, since the audio thread may call pull before open
  // returns. It finds an empty queue and plays silence until the first write.
  h->backend = &b;
  h->callback = reinterpret_cast<WAVEOUTPROC>(callback);
  h->instance = instance;
  if (!b.open(deviceId, format->nSamplesPerSec, format->nChannels, pull, h)) {
    delete h;
    return MMSYSERR_ERROR;
  }
  *handle = h;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT) {
  if (!handle) return MMSYSERR_INVALHANDLE;
  if (!header || !header->lpData) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> lock(handle->mutex);
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT) {
  if (!handle) return MMSYSERR_INVALHANDLE;
  if (!header) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> lock(handle->mutex);
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, UINT) {
  if (!handle) return MMSYSERR_INVALHANDLE;
  if (!header) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> lock(handle->mutex);
  if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (header->dwFlags & WHDR_INQUEUE) return MMSYSERR_INVALPARAM;
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  handle->queue.push_back(header);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT handle) {
  if (!handle) return MMSYSERR_INVALHANDLE;
  std::deque<WAVEHDR*> returned;
  {
    std::lock_guard<std::mutex> lock(handle->mutex);
    // The swap empties the queue before any callback runs, so a buffer that a callback writes
    // again joins the new queue and is not returned a second time here.
    returned.swap(handle->queue);
    handle->offset = 0;
    for (WAVEHDR* header : returned) header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  }
  for (WAVEHDR* header : returned) {
    handle->callback(handle, WOM_DONE, handle->instance, reinterpret_cast<DWORD_PTR>(header), 0);
  }
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPause(HWAVEOUT handle) { return setPaused(handle, true); }

MMRESULT waveOutRestart(HWAVEOUT handle) { return setPaused(handle, false); }

MMRESULT waveOutClose(HWAVEOUT handle) {
  if (!handle) return MMSYSERR_INVALHANDLE;
  {
    std::lock_guard<std::mutex> lock(handle->mutex);
    if (!handle->queue.empty()) return WAVERR_STILLPLAYING;
  }
  // The mutex is free by now because close joins the audio thread, which may be waiting for it in
  // pull. The handle is deleted only afterwards, as pull uses it until then.
  handle->backend->close();
  delete handle;
  return MMSYSERR_NOERROR;
}

namespace {
// One volume for all handles, both words at 0xFFFF to begin with.
std::atomic<DWORD> g_volume{0xFFFFFFFFu};
}  // namespace

MMRESULT waveOutGetVolume(HWAVEOUT, DWORD* volume) {
  if (!volume) return MMSYSERR_INVALPARAM;
  *volume = g_volume.load();
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT, DWORD volume) {
  g_volume = volume;
  return MMSYSERR_NOERROR;
}

void HostResetWaveOut() {
  g_volume = 0xFFFFFFFFu;
  HostHeadlessWaveOutReset();
}
