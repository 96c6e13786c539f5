// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/*
 * harnex: the alarm audio engine. A plain C interface so that the program can load
 * it at run time by bare name (harnex.dll on Windows, libharnex.so elsewhere).
 *
 * The engine keeps one play queue of signed 16-bit samples in the format given to
 * InitEngine. Pushed blocks are copied and kept in push order; playback runs on the
 * audio device's own thread, so no call waits for sound to finish.
 */

#include <stdbool.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(HARNEX_BUILDING)
#define HARNEX_API __declspec(dllexport)
#else
#define HARNEX_API __declspec(dllimport)
#endif
#else
#define HARNEX_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the default output device for the given rate and channel count (signed
 * 16-bit samples). Calling it again with the same format keeps the open device;
 * another format reopens it. True when the device is ready. */
HARNEX_API bool InitEngine(uint32_t sampleRate, uint16_t channels);

/* Copies count samples to the end of the play queue. Returns the number taken:
 * count, or 0 without an open device or without samples. */
HARNEX_API uint64_t PushAudioSamples(const int16_t* samples, uint64_t count);

/* Plays the queue in push order and returns at once. Once the queue has run dry,
 * playback ends and later pushes wait for the next start. False without a device. */
HARNEX_API bool StartAudioPlayback(void);

/* Stops playback and discards everything queued. Samples the device has already
 * taken (at most one device buffer) still sound. */
HARNEX_API void StopAudioPlayback(void);

/* True while playback has been started and queued samples remain. */
HARNEX_API bool IsAudioPlaying(void);

/* Queued samples handed to the device since InitEngine opened it: what has
 * really gone out, not what was pushed. Silence between plays is not counted. */
HARNEX_API uint64_t GetPlayedSampleCount(void);

/* Reserved for a printer path inside the engine; this build does nothing with the
 * three UTF-8 texts (the program prints through the system spooler instead). */
HARNEX_API void EnqueuePrintJob(const char* printerName, const char* filePath, const char* jobTitle);

/* Closes the device and drops the queue. InitEngine may open it again. */
HARNEX_API void ShutdownEngine(void);

#ifdef __cplusplus
}
#endif
