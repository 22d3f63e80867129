/*
 * Makes the scene's own media record the current one at creation, provided the POI number is the
 * exhibition's.
 */
#include "media/expo_media.h"

#include "core/data360_manager.h"
#include "core/legacy_player.h"
#include "platform/engine/registry.h"

void ExpoMedia::onCreate() {
    if (Data360Manager::POInum != kExhibitionPoi) return;
    LegacyPlayer::currentPlayingMedia = media;
}

void ExpoMedia::bind() {
    engine::Registry::add<ExpoMedia>("ExpoMedia", "Behaviour")
        .record("media", &ExpoMedia::media, mediaFields());
}
