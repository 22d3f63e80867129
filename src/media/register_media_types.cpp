#include "media/register_media_types.h"

#include "content/register_content_types.h"
#include "core/register_core_types.h"
#include "media/audio.h"
#include "media/audio_player_manager.h"
#include "media/audio_slider.h"
#include "media/load_media.h"
#include "media/on_video_click.h"
#include "media/play_pause_button.h"
#include "media/player_video.h"
#include "media/show_image_full_screen.h"
#include "media/siege_manager.h"
#include "media/video_player_manager.h"
#include "media/video_slider.h"
#include "media/expo_media.h"
#include "media/hide_media_menu.h"
#include "media/image_panel.h"
#include "media/panel.h"
#include "media/panel_media.h"
#include "media/panel_tag.h"
#include "media/pinch_zoom_scroll_view.h"
#include "media/scale_width_on_start.h"
#include "media/text_panel.h"
#include "media/diapo.h"
#include "media/on_click_functions.h"
#include "media/slideshow_carousel.h"
#include "platform/audio/register_audio_types.h"
#include "platform/engine/registry.h"
#include "platform/video/register_video_types.h"

// One line per component type; each type binds its own fields and operations
// beside its class.
void registerMediaTypes() {
    registerCoreTypes();
    registerContentTypes();
    engine::registerAudioTypes();
    engine::registerVideoTypes();
    if (engine::Registry::find("AudioPlayerManager")) return;

    // The base of the panels built from a content element.
    Kovra::Panel::bind();

    // Audio player.
    AudioPlayerManager::bind();
    AudioSlider::bind();
    PlayPauseButton::bind();
    LoadMedia::bind();
    Kovra::Audio::bind();

    // Video player and siege sequence.
    VideoPlayerManager::bind();
    VideoSlider::bind();
    playerVideo::bind();
    OnVideoClick::bind();
    SiegeManager::bind();

    // Media panels.
    Kovra::PanelMedia::bind();
    Kovra::PanelMediaItem::bind();
    Kovra::PanelTag::bind();
    Kovra::TextPanel::bind();
    Kovra::ImagePanel::bind();
    ExpoMedia::bind();
    HideMediaMenu::bind();
    InfoViewer::bind();

    // Image viewing.
    ScaleWidthOnStart::bind();
    PinchZoomScrollView::bind();

    // UI command hub.
    OnClickFunctions::bind();

    // Slideshows.
    Kovra::Diapo::bind();
    Kovra::initDiapo::bind();
    SlideshowCarousel::bind();
    ShowImageFullScreen::bind();
}
