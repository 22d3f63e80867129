# Video: a 1080p H.264 video drawn into the UI through libmpv's OpenGL renderer,
# on Mesa's software rasteriser; the video is made with ffmpeg at bench time.
find_program(VESTIGE_FFMPEG ffmpeg REQUIRED)
vestige_bench(video_frame_bench vestige_video_mpv vestige_video_render vestige_desktop vestige_headless)
target_compile_definitions(video_frame_bench PRIVATE VESTIGE_FFMPEG="${VESTIGE_FFMPEG}")
