#include "media/register_media_types.h"

#include "content/register_content_types.h"
#include "core/register_core_types.h"
#include "media/audio_player_manager.h"
#include "media/diapo.h"
#include "media/on_click_functions.h"
#include "media/slideshow_carousel.h"
#include "platform/audio/register_audio_types.h"
#include "platform/engine/registry.h"

// One line per component type; each type binds its own fields and operations
// beside its class.
void registerMediaTypes() {
    registerCoreTypes();
    registerContentTypes();
    engine::registerAudioTypes();
    if (engine::Registry::find("AudioPlayerManager")) return;

    // Audio player.
    AudioPlayerManager::bind();

    // UI command hub.
    OnClickFunctions::bind();

    // Slideshows.
    Kovra::Diapo::bind();
    Kovra::initDiapo::bind();
    SlideshowCarousel::bind();
}
