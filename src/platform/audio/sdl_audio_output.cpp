/*
 * Opens the SDL device with a fill callback that forwards each block to the mixer. The callback
 * keeps a bare pointer, so the mixer must outlive the returned output, whose destruction closes
 * the device.
 */
#include "platform/audio/sdl_audio_output.h"

#include "platform/engine/log.h"

#include <string>

namespace engine::audio {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(Mixer& mixer, int sampleRate, int channels) {
    Mixer* m = &mixer;
    auto device = desktop::AudioDevice::open(
        [m](float* out, int frames, int ch, int rate) { m->mix(out, frames, ch, rate); }, sampleRate,
        channels);
    if (!device) return nullptr;
    log::info("audio: " + std::to_string(device->sampleRate()) + " Hz, " +
              std::to_string(device->channels()) + " channels through SDL (" + device->driver() + ")");
    return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(std::move(device)));
}

}  // namespace engine::audio
