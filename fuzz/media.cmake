# The siege sequence's document: the items chosen by the active tags, each
# with its picture, labels and video, played one after the other. Seeds are
# siege documents like the demo site's (fuzz/seeds/media):
#   build/fuzz/fuzz/media_fuzz -dict=fuzz/media.dict -max_total_time=60 \
#     build/fuzz/corpus-media fuzz/seeds/media
vestige_fuzz(media_fuzz vestige_media vestige_headless)
# The media panels' readers: a media menu document, a media document and an
# image-panel description, in one input separated by lines "=====". Seeds are
# the demo site's exhibition and image pictos (fuzz/seeds/media_panels):
#   build/fuzz/fuzz/media_panels_fuzz -dict=fuzz/media_panels.dict -max_total_time=60 \
#     build/fuzz/corpus-media fuzz/seeds/media_panels
vestige_fuzz(media_panels_fuzz vestige_media vestige_headless)
# The slideshow panel's reader: a slideshow document, then a line "=====", then
# the slide numbers to show, one a line. Seeds are the demo site's slideshows
# (fuzz/seeds/slideshow):
#   build/fuzz/fuzz/slideshow_fuzz -dict=fuzz/media/slideshow.dict -max_total_time=60 \
#     build/fuzz/corpus-slideshow fuzz/seeds/slideshow
add_executable(slideshow_fuzz media/slideshow_fuzz.cpp)
target_compile_options(slideshow_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(slideshow_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(slideshow_fuzz PRIVATE vestige_media vestige_headless)
