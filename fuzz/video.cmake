# The SubRip reader of the video player. Seeds are subtitle files like the
# demo site's videos have (fuzz/seeds/subtitles):
#   build/fuzz/fuzz/subtitles_fuzz -dict=fuzz/subtitles.dict -max_total_time=60 \
#     build/fuzz/corpus fuzz/seeds/subtitles
vestige_fuzz(subtitles_fuzz vestige_video)
