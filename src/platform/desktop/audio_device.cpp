/*
 * Runs an SDL playback device that pulls float samples through a fill callback. Opening brings up
 * SDL's audio subsystem; the destructor closes the device first, then releases the subsystem. SDL
 * holds a raw pointer to the object as callback data, so the object must stay at one address while
 * the device is open.
 */
#include "platform/desktop/audio_device.h"

#include "platform/engine/log.h"

#include <SDL.h>

#include <cstring>

namespace engine::desktop {

std::unique_ptr<AudioDevice> AudioDevice::open(Fill fill, int sampleRate, int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warning(std::string("audio: no audio output (") + SDL_GetError() + "); sound is off");
        return nullptr;
    }
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    d->fill_ = std::move(fill);
    SDL_AudioSpec want{}, have{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = 1024;
    want.callback = &AudioDevice::callback;
    want.userdata = d.get();
    // SDL converts the channel count when the device has another; the rate we
    // take as it comes, as the mixer resamples.
    d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (d->device_ == 0) {
        log::warning(std::string("audio: no audio output (") + SDL_GetError() + "); sound is off");
        // The destructor skips an unopened device, so the subsystem is released here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens a device paused, so these are stored before the unpause below lets the callback
    // read them.
    d->rate_ = have.freq;
    d->channels_ = have.channels;
    d->bufferFrames_ = have.samples;
    SDL_PauseAudioDevice(d->device_, 0);
    return d;
}

AudioDevice::~AudioDevice() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioDevice::pause(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

const char* AudioDevice::driver() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

void AudioDevice::callback(void* self, unsigned char* stream, int len) {
    auto* d = static_cast<AudioDevice*>(self);
    std::memset(stream, 0, static_cast<size_t>(len));
    // len is in bytes: 8192 bytes of stereo floats are 8192 / 4 / 2 = 1024 frames.
    const int frames = len / static_cast<int>(sizeof(float)) / (d->channels_ > 0 ? d->channels_ : 1);
    if (d->fill_) d->fill_(reinterpret_cast<float*>(stream), frames, d->channels_, d->rate_);
}

}  // namespace engine::desktop
