#pragma once
// The exhibition's media: in the exhibition (POI 7) the record set on it in
// the scene becomes the current media when the scene starts, so the audio
// player, the slideshow and the quiz show it; anywhere else it does nothing.
//
//   <ExpoMedia><media audioName="expo_accueil" audioTitle="L'exposition" texte="..."/></ExpoMedia>

#include "core/media_record.h"
#include "platform/engine/component.h"

#include <memory>

class ExpoMedia : public engine::Behaviour {
public:
    static constexpr int kExhibitionPoi = 7;

    std::shared_ptr<Media> media = std::make_shared<Media>();

    void onCreate() override;

    static void bind();
};
