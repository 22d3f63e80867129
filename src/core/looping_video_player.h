#pragma once
// The engine's single looping video player, as far as the app's start-up and
// loader components need it: the clip it shows, the frame it is at and whether
// it plays. Decoding and drawing come with the video backend.

#include "platform/engine/component.h"

#include <cstdint>
#include <string>

class LoopingVideoPlayer : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    std::string clip;  // path relative to the content folder
    int frame = 0;
    bool playOnAwake = true;
    bool isLooping = true;
    bool isPlaying = false;

    void onCreate() override {
        if (playOnAwake && !clip.empty()) isPlaying = true;
    }
    void Play() { isPlaying = true; }
    void Pause() { isPlaying = false; }
    void Stop() {
        isPlaying = false;
        frame = 0;
    }
};
