# The headset menu's reader: a POI's panorama description as the menu labels
# its button from it, and the gaze pointer over the menu. Seeds are the demo
# site's descriptions (fuzz/seeds/headset):
#   build/fuzz/fuzz/headset_menu_fuzz -dict=fuzz/headset.dict -max_total_time=60 \
#     build/fuzz/corpus-headset fuzz/seeds/headset
vestige_fuzz(headset_menu_fuzz vestige_headset vestige_headless)
