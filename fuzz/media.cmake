# The media panels' readers: a media menu document, a media document and an
# image-panel description, in one input separated by lines "=====". Seeds are
# the demo site's exhibition and image pictos (fuzz/seeds/media_panels):
#   build/fuzz/fuzz/media_panels_fuzz -dict=fuzz/media_panels.dict -max_total_time=60 \
#     build/fuzz/corpus-media fuzz/seeds/media_panels
vestige_fuzz(media_panels_fuzz vestige_media vestige_headless)
