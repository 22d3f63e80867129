#pragma once
// The audio player's loader: commentary clips come from archives in the
// content folder's "audio" folder, the archive named n holding the clip named
// n ("audio/porte" holds "porte.ogg"). It keeps the archive of the clip it
// loaded last and unloads it, with that clip, when it loads the next one. All
// commentary plays through the main audio source (core/legacy_player.h).
//
//   <object name="AudioPlayer"><AudioPlayerManager/></object>

#include "platform/assets/asset_archive.h"
#include "platform/assets/audio_clip.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <string>

class AudioPlayerManager : public engine::Behaviour {
public:
    // The first one created while none is live.
    static engine::Ref<AudioPlayerManager> instance;

    // The archive of the clip loaded last.
    engine::AssetRef<engine::AssetArchive> currentAudio;
    // What the last load came to: "trying to read audio", "can't read
    // audiobundle", "can't load audioclip", "audio is read".
    std::string debug = "nothing";

    void onCreate() override;

    // The clip `name` from the archive `name` of the "audio" folder; the
    // archive becomes `currentAudio` (the one before it is unloaded with its
    // clip) and is released at the next scene load. No clip when the archive
    // or the clip is missing: the archive library names the file in one line.
    engine::AssetRef<engine::AudioClip> getAudioFromArchive(const std::string& name);

    static void bind();
};
