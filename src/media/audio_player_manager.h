#pragma once
// The audio player's loader: commentary clips come from archives in the
// content folder's "audio" folder, the archive named n holding the clip named
// n ("audio/porte" holds "porte.ogg"). It keeps the archive of the clip it
// loaded last and unloads it, with that clip, when it loads the next one. All
// commentary plays through the main audio source (core/legacy_player.h).
//
// On its first frame it starts the POI's own audio track (the POI record's
// POIAudioAsset) and opens the audio panel through the UI hub; each frame while
// the audio panel is open it keeps the player bar in step with the current
// media: the play/pause icon, the text button (the media has a text) and the
// slideshow button (it has a slideshow archive).
//
//   <object name="AudioPlayer">
//     <AudioPlayerManager boutonTexte="#texte" boutonDiapo="#diapo" playerPlayPause="#pp/Image"
//                         playImage="content:ui/play.png" pauseImage="content:ui/pause.png"/>
//   </object>

#include "platform/assets/asset_archive.h"
#include "platform/assets/audio_clip.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/ui/image.h"

#include <string>

class AudioPlayerManager : public engine::Behaviour {
public:
    // The first one created while none is live.
    static engine::Ref<AudioPlayerManager> instance;

    // The player bar's text and slideshow buttons, its play/pause icon and the
    // two pictures it shows: play while paused, pause while playing.
    engine::Ref<engine::Transform> boutonTexte;
    engine::Ref<engine::Transform> boutonDiapo;
    engine::Ref<engine::Image> playerPlayPause;
    engine::AssetRef<engine::Sprite> playImage;
    engine::AssetRef<engine::Sprite> pauseImage;

    // The archive of the clip loaded last.
    engine::AssetRef<engine::AssetArchive> currentAudio;
    // What the last load came to: "trying to read audio", "can't read
    // audiobundle", "can't load audioclip", "audio is read".
    std::string debug = "nothing";

    void onCreate() override;
    // The POI's audio track, when the current POI has one.
    void onFirstFrame() override;
    // The player bar, while the audio panel is open.
    void onFrame() override;

    // The clip `name` from the archive `name` of the "audio" folder; the
    // archive becomes `currentAudio` (the one before it is unloaded with its
    // clip) and is released at the next scene load. No clip when the archive
    // or the clip is missing: the archive library names the file in one line.
    engine::AssetRef<engine::AudioClip> getAudioFromArchive(const std::string& name);

    static void bind();
};
