// SPDX-License-Identifier: GPL-3.0-or-later
#include "harnex.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Everything the device thread and the callers share, guarded by one mutex. The
// queue is a flat buffer with a read position; it is compacted when it runs dry.
struct Engine {
    std::mutex mutex;
    SDL_AudioDeviceID device = 0;
    uint32_t sampleRate = 0;
    uint16_t channels = 0;
    std::vector<int16_t> queue;
    size_t readPos = 0;
    bool playing = false;
    uint64_t played = 0;
};

Engine& engine() {
    static Engine instance;
    return instance;
}

void fillFromQueue(void* userdata, Uint8* stream, int len) {
    auto* e = static_cast<Engine*>(userdata);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const size_t wanted = static_cast<size_t>(len) / sizeof(int16_t);
    size_t written = 0;
    {
        std::lock_guard lock(e->mutex);
        if (e->playing) {
            const size_t available = e->queue.size() - e->readPos;
            written = std::min(wanted, available);
            std::memcpy(out, e->queue.data() + e->readPos, written * sizeof(int16_t));
            e->readPos += written;
            e->played += written;
            if (e->readPos == e->queue.size()) {
                e->queue.clear();
                e->readPos = 0;
                e->playing = false;
            }
        }
    }
    std::memset(out + written, 0, (wanted - written) * sizeof(int16_t));
}

void closeDevice(Engine& e) {
    // Closing waits for the device thread, which takes the mutex: never hold it here.
    if (e.device != 0) {
        SDL_CloseAudioDevice(e.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::lock_guard lock(e.mutex);
    e.device = 0;
    e.sampleRate = 0;
    e.channels = 0;
    e.queue.clear();
    e.readPos = 0;
    e.playing = false;
    e.played = 0;
}

} // namespace

extern "C" {

bool InitEngine(uint32_t sampleRate, uint16_t channels) {
    Engine& e = engine();
    if (sampleRate == 0 || channels == 0)
        return false;
    if (e.device != 0) {
        if (e.sampleRate == sampleRate && e.channels == channels)
            return true;
        closeDevice(e);
    }
    // The host program owns SIGINT and SIGTERM; SDL must not swallow them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("harnex: audio subsystem unavailable: %s", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = static_cast<int>(sampleRate);
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(std::min<uint16_t>(channels, 255));
    // About 46 ms at 22,050 Hz: short enough that a stop is heard at once.
    want.samples = 1024;
    want.callback = fillFromQueue;
    want.userdata = &e;
    // No format changes allowed: SDL converts to whatever the hardware takes.
    SDL_AudioSpec have;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_Log("harnex: cannot open output device: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    {
        std::lock_guard lock(e.mutex);
        e.device = device;
        e.sampleRate = sampleRate;
        e.channels = channels;
        e.queue.clear();
        e.readPos = 0;
        e.playing = false;
        e.played = 0;
    }
    // The device runs from now on and plays silence until a start.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

uint64_t PushAudioSamples(const int16_t* samples, uint64_t count) {
    Engine& e = engine();
    if (samples == nullptr || count == 0)
        return 0;
    std::lock_guard lock(e.mutex);
    if (e.device == 0)
        return 0;
    if (e.readPos == e.queue.size()) {
        e.queue.clear();
        e.readPos = 0;
    }
    e.queue.insert(e.queue.end(), samples, samples + count);
    return count;
}

bool StartAudioPlayback(void) {
    Engine& e = engine();
    std::lock_guard lock(e.mutex);
    if (e.device == 0)
        return false;
    e.playing = e.readPos < e.queue.size();
    return true;
}

void StopAudioPlayback(void) {
    Engine& e = engine();
    std::lock_guard lock(e.mutex);
    e.playing = false;
    e.queue.clear();
    e.readPos = 0;
}

bool IsAudioPlaying(void) {
    Engine& e = engine();
    std::lock_guard lock(e.mutex);
    return e.device != 0 && e.playing && e.readPos < e.queue.size();
}

uint64_t GetPlayedSampleCount(void) {
    Engine& e = engine();
    std::lock_guard lock(e.mutex);
    return e.played;
}

void EnqueuePrintJob(const char* printerName, const char* filePath, const char* jobTitle) {
    (void)printerName;
    (void)filePath;
    (void)jobTitle;
}

void ShutdownEngine(void) {
    closeDevice(engine());
}

} // extern "C"
