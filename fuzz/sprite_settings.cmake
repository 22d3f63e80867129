# The sprite settings reader (`<picture>.sprite` files: border, pivot, texel
# density). Seeds are typical settings files (fuzz/seeds/sprite_settings):
#   build/fuzz/fuzz/sprite_settings_fuzz -dict=fuzz/sprite_settings.dict -max_total_time=60 \
#     build/fuzz/corpus-sprite fuzz/seeds/sprite_settings
vestige_fuzz(sprite_settings_fuzz vestige_assets)
