# The panorama readers: a POI's description and its picto list, in one input
# separated by a line "=====". Seeds are the demo site's POIs (fuzz/seeds/panorama):
#   build/fuzz/fuzz/panorama_fuzz -dict=fuzz/panorama.dict -max_total_time=60 \
#     build/fuzz/corpus-panorama fuzz/seeds/panorama
vestige_fuzz(panorama_fuzz vestige_panorama vestige_headless)
