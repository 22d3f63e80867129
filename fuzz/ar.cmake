# The image-recognition scene as it runs: a scene of camera previews and
# targets, then a line "=====" and the bytes of the picture its targets may
# name ("ar/cible.png"). Seeds are the demo site's AR scene (fuzz/seeds/ar_scene):
#   build/fuzz/fuzz/ar_scene_fuzz -dict=fuzz/ar_scene.dict -max_total_time=60 \
#     build/fuzz/corpus-ar-scene fuzz/seeds/ar_scene
vestige_fuzz(ar_scene_fuzz vestige_ar vestige_headless)
