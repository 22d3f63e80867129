# The slideshow panel's reader: a slideshow document, then a line "=====", then
# the slide numbers to show, one a line. Seeds are the demo site's slideshows
# (fuzz/seeds/slideshow):
#   build/fuzz/fuzz/slideshow_fuzz -dict=fuzz/media/slideshow.dict -max_total_time=60 \
#     build/fuzz/corpus-slideshow fuzz/seeds/slideshow
add_executable(slideshow_fuzz media/slideshow_fuzz.cpp)
target_compile_options(slideshow_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(slideshow_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(slideshow_fuzz PRIVATE vestige_media vestige_headless)
