# The games as they are played: a scene of spot-the-differences and drag-and-
# drop panels, then a line "=====" and the game document whose texts they
# show. Seeds are the demo site's game panels and documents (fuzz/seeds/games_play):
#   build/fuzz/fuzz/games_play_fuzz -dict=fuzz/games_play.dict -max_total_time=60 \
#     build/fuzz/corpus-games-play fuzz/seeds/games_play
vestige_fuzz(games_play_fuzz vestige_games vestige_headless)
