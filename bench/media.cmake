# Media: the guide's video panel (VideoPlayerManager, its times and seek bar)
# over a 1080p H.264 video through libmpv's OpenGL renderer, on Mesa's
# software rasteriser; the video is made with ffmpeg at bench time.
find_program(VESTIGE_FFMPEG ffmpeg REQUIRED)
vestige_bench(media_video_panel_bench vestige_media vestige_video_mpv vestige_video_render vestige_desktop vestige_headless)
target_compile_definitions(media_video_panel_bench PRIVATE VESTIGE_FFMPEG="${VESTIGE_FFMPEG}")
