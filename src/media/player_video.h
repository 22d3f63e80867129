#pragma once
// A button's video: loadVideo() plays `videoName` on the video panel
// (VideoPlayerManager.playVideo).
//
//   <object name="Film"><Button><onClick><call target="#film" method="playerVideo.loadVideo"/></onClick>
//   </Button><playerVideo videoName="intro"/></object>

#include "platform/engine/component.h"

#include <string>

class playerVideo : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    std::string videoName;

    void loadVideo();
};
